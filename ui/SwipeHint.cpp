/*
 * Sways an element sideways by a phase that runs from 0 to 1. OnEnable records the resting
 * position and restarts the phase, Update places the element by the sine of the phase, and
 * OnDisable puts it back.
 */
#include "ui/SwipeHint.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(SwipeHint);

void SwipeHint::OnEnable() {
    Engine::RectTransform* rect = gameObject()->GetComponent<Engine::RectTransform>();
    // Recorded once only, so later enables keep the same centre.
    if (rect && !haveRest_) {
        rest_ = rect->anchoredPosition;
        haveRest_ = true;
    }
    phase_ = 0.0f;
}

void SwipeHint::Update() {
    Engine::RectTransform* rect = gameObject()->GetComponent<Engine::RectTransform>();
    if (!rect || period <= 0.0f) return;
    phase_ = std::fmod(phase_ + Engine::Time::UnscaledDeltaTime() / period, 1.0f);
    const float angle = phase_ * 2.0f * Engine::Mathf::PI;
    // Offset from rest_ rather than from the last position, so no drift builds up. With a reach of
    // 220, phases 0.25, 0.5 and 0.75 give +220, 0 and -220.
    rect->anchoredPosition = rest_ + Engine::Vector2(std::sin(angle) * reach, 0.0f);
}

void SwipeHint::OnDisable() {
    if (Engine::RectTransform* rect = gameObject()->GetComponent<Engine::RectTransform>(); rect && haveRest_) {
        rect->anchoredPosition = rest_;
    }
}

void SwipeHint::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("reach", reach);
    v("period", period);
}
