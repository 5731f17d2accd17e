/*
 * Works out where a UI element lies, first in canvas units and then in viewport pixels. ScreenRect
 * collects the elements below the nearest canvas and runs LayoutIn and then MappingIn on each from
 * the outermost inwards, because both need the parent's result. Size divides that pixel rectangle
 * by the canvas scale.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(RectTransform);

void RectTransform::Reflect(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
}

UiRect RectTransform::LayoutIn(const UiRect& parent) const {
    const Vector2 origin(parent.x, parent.y), size(parent.width, parent.height);
    const Vector2 low = origin + size * anchorMin, high = origin + size * anchorMax;
    // Anchors 0 to 1 in a 1000-unit-wide parent with sizeDelta -40 give 960; with pivot 0.5 the
    // left edge is 500 - 480 = 20.
    const Vector2 own = (high - low) + sizeDelta;
    const Vector2 anchorPoint = low + (high - low) * pivot;
    const Vector2 corner = anchorPoint + anchoredPosition - own * pivot;
    return {corner.x, corner.y, own.x, own.y};
}

UiMapping RectTransform::MappingIn(const UiMapping& parent, const UiRect& rect) const {
    const Vector3 scale3 = transform().LocalScale();
    const Vector2 k(scale3.x, scale3.y);
    const Vector2 q(rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y);
    // The offset keeps the pivot q at the same screen point whatever k is; only the distances from
    // it scale.
    return {parent.origin + parent.scale * q - parent.scale * k * q, parent.scale * k};
}

Vector2 RectTransform::Size() const {
    const UiRect screen = ScreenRect();
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!canvas) return {screen.width, screen.height};
    const Vector2 pixels = UiSystem::ScreenSizeOf(GetWorld());
    const float s = canvas->ScaleFactor(pixels.x, pixels.y);
    // Local scales stay in the result, since only the canvas factor is divided out.
    return {screen.width / s, screen.height / s};
}

UiRect RectTransform::ScreenRect() const {
    // Chain from this element up to (not including) the canvas object.
    std::vector<const RectTransform*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        // Tested before RectTransform so that the canvas object's own rectangle never joins the
        // chain; called on the canvas object itself, this yields the whole screen.
        if ((canvas = t->gameObject()->GetComponent<Canvas>())) break;
        if (const auto* rect = t->gameObject()->GetComponent<RectTransform>()) chain.push_back(rect);
    }
    UiRect rect;
    UiMapping mapping;
    if (canvas) {
        const Vector2 pixels = UiSystem::ScreenSizeOf(GetWorld());
        const float s = canvas->ScaleFactor(pixels.x, pixels.y);
        rect = {0, 0, pixels.x / s, pixels.y / s};
        mapping = {{0, 0}, {s, s}};
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        rect = (*it)->LayoutIn(rect);
        mapping = (*it)->MappingIn(mapping, rect);
    }
    return mapping.Apply(rect);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

}  // namespace Engine
