/*
 * Turns presses into a gradual change of scale. The pointer handlers only flip held_; Update moves
 * current_ towards the matching target, and Apply multiplies it into the scale recorded by Awake.
 */
#include "ui/PressScale.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(PressScale);

void PressScale::Awake() { restScale_ = transform().LocalScale(); }

void PressScale::OnPointerDown(const Engine::PointerEventData&) { held_ = true; }

void PressScale::OnPointerUp(const Engine::PointerEventData&) { held_ = false; }

void PressScale::Update() {
    const float target = held_ ? pressedScale : 1.0f;
    if (current_ == target) return;
    // Defaults with a 0.016 s frame give 0.05 * 0.016 / 0.08 = 0.01, about five frames for the
    // full range; a duration of zero lands in one.
    const float step = duration > 0.0f ? (1.0f - pressedScale) * Engine::Time::UnscaledDeltaTime() / duration : 1.0f;
    // Clamping lands current_ exactly on the target, which lets the equality test above end the
    // work.
    current_ = current_ < target ? std::min(target, current_ + step) : std::max(target, current_ - step);
    Apply();
}

// Drops the hold and snaps to rest, so the control does not come back shrunk when enabled again.
void PressScale::OnDisable() {
    held_ = false;
    current_ = 1.0f;
    Apply();
}

void PressScale::Apply() { transform().SetLocalScale(restScale_ * current_); }

void PressScale::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("pressedScale", pressedScale);
    v("duration", duration);
}
