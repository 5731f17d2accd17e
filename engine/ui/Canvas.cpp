/*
 * Keeps a canvas listed with the world's UiSystem while it is enabled, if that system exists, and
 * works out how many pixels one canvas unit takes.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Canvas);
ENGINE_REGISTER_COMPONENT(CanvasGroup);

void Canvas::Reflect(FieldVisitor& v) {
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("sortOrder", sortOrder);
}

void Canvas::OnEnable() {
    if (auto* ui = GetWorld().GetSystem<UiSystem>()) ui->Add(this);
}

void Canvas::OnDisable() {
    if (auto* ui = GetWorld().GetSystem<UiSystem>()) ui->Remove(this);
}

float Canvas::ScaleFactor(float screenWidth, float screenHeight) const {
    if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Averaging in log2 lets opposite ratios cancel: twice the reference width and half its height
    // give w = 1 and h = -1, so a match of 0.5 yields 2^0 = 1.
    const float w = std::log2(screenWidth / referenceResolution.x);
    const float h = std::log2(screenHeight / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(w, h, Mathf::Clamp01(matchWidthOrHeight)));
}

void CanvasGroup::Reflect(FieldVisitor& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
}

}  // namespace Engine
