/*
 * Scales and turns an object from a pose stored by Rebase, using the clock alone, so no error
 * builds up from frame to frame.
 */
#include "road/Flicker.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

using namespace Engine;

ENGINE_REGISTER_COMPONENT(Flicker);

void Flicker::Reflect(FieldVisitor& v) {
    Component::Reflect(v);
    v("speed", speed);
    v("minScale", minScale);
    v("maxScale", maxScale);
    v("phase", phase);
    v("spin", spin);
    v("sharpness", sharpness);
}

void Flicker::Awake() { Rebase(); }

void Flicker::Rebase() {
    baseScale_ = transform().LocalScale();
    baseRotation_ = transform().LocalRotation();
}

float Flicker::FactorAt(float seconds) const {
    // The sine is moved into 0..1. With phase 0 at time 0 the wave is 0.5, giving 0.95 for scales
    // 0.7 to 1.2; sharpness 2 makes it 0.25 and the factor 0.825.
    const float wave = 0.5f + 0.5f * std::sin(2.0f * Mathf::PI * (seconds * speed + phase));
    const float shaped = sharpness > 0.0f && sharpness != 1.0f ? std::pow(wave, sharpness) : wave;
    return minScale + (maxScale - minScale) * shaped;
}

void Flicker::Update() {
    const float now = Time::UnscaledTime();
    transform().SetLocalScale(baseScale_ * FactorAt(now));
    // The angle is wrapped to one turn: 50 s at 100 degrees per second is 5000, which becomes 320.
    if (spin != 0.0f) transform().SetLocalRotation(baseRotation_ * Euler(0.0f, std::fmod(now * spin, 360.0f), 0.0f));
}
