/*
 * Records the authored position, scale and glow size in Start and works out each frame from them
 * and the game clock, so no error builds up from frame to frame. One sine drives both height and
 * glow, and a cosine drives the width.
 */
#include "road/PickupMotion.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/render/SpriteRenderer.h"

ENGINE_REGISTER_COMPONENT(PickupMotion);

void PickupMotion::Start() {
    basePosition_ = transform().LocalPosition();
    baseScale_ = transform().LocalScale();
    if (Engine::SpriteRenderer* g = glow.Get()) glowSize_ = g->size;
    // Pickups placed together should not move in step.
    phase_ = std::fmod(basePosition_.x * 0.37f + transform().Position().z * 0.11f, 6.2831853f);
}

void PickupMotion::Update() {
    const float t = Engine::Time::GameTime() + phase_;
    // At the default 0.8 bobs per second a full swing takes 1.25 seconds.
    const float bob = std::sin(t * bobFrequency * 6.2831853f);
    Engine::Vector3 position = basePosition_;
    position.y += bob * bobHeight;
    transform().SetLocalPosition(position);
    // The flat icon shows its width as the cosine of its turn angle; it never fully vanishes.
    const float width = std::max(0.12f, std::fabs(std::cos(t * turnsPerSecond * 6.2831853f)));
    transform().SetLocalScale(Engine::Vector3(baseScale_.x * width, baseScale_.y, baseScale_.z));
    // With glowPulse 0.12 the size swings between 0.88 and 1.12 times glowSize_.
    if (Engine::SpriteRenderer* g = glow.Get()) g->size = glowSize_ * (1.0f + glowPulse * bob);
}

void PickupMotion::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("bobHeight", bobHeight);
    v("bobFrequency", bobFrequency);
    v("turnsPerSecond", turnsPerSecond);
    v("glow", glow);
    v("glowPulse", glowPulse);
}
