/*
 * Stacks children by rewriting the pivot, anchors and position in their RectTransform while a
 * running offset y moves down; inactive children and those without a RectTransform take no space.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup);

void VerticalLayoutGroup::Reflect(FieldVisitor& v) {
    v("spacing", spacing);
    v("paddingLeft", paddingLeft);
    v("paddingRight", paddingRight);
    v("paddingTop", paddingTop);
    v("controlChildWidth", controlChildWidth);
}

void VerticalLayoutGroup::Apply() {
    float y = paddingTop;
    const Transform& parent = transform();
    for (int i = 0; i < parent.ChildCount(); ++i) {
        GameObject* child = parent.GetChild(i)->gameObject();
        if (!child->ActiveSelf()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        rect->pivot = {0.5f, 1.0f};
        if (controlChildWidth) {
            rect->anchorMin = {0.0f, 1.0f};
            rect->anchorMax = {1.0f, 1.0f};
            // The anchors span the parent, so a negative delta narrows the child: paddings of 20
            // and 10 in a width of 300 leave 270.
            rect->sizeDelta.x = -(paddingLeft + paddingRight);
        } else {
            rect->anchorMin = {0.5f, 1.0f};
            rect->anchorMax = {0.5f, 1.0f};
        }
        rect->anchoredPosition = {(paddingLeft - paddingRight) * 0.5f, -y};
        // With paddingTop 10, spacing 5 and a first height of 40, the first two tops are at -10
        // and -55.
        y += rect->sizeDelta.y + spacing;
    }
}

}  // namespace Engine
