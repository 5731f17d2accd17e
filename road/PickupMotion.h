#pragma once
// Makes a pickup's icon float: it bobs up and down around its authored height and turns about
// its vertical axis (the flat icon narrows and widens like a spinning coin). Its glow pulses.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace Engine {
class SpriteRenderer;
}

class PickupMotion : public Engine::Component {
public:
    /// Height of the bobbing, metres, and bobs per second.
    float bobHeight = 0.15f;
    float bobFrequency = 0.8f;
    /// Turns per second.
    float turnsPerSecond = 0.5f;
    /// A glow sprite whose size pulses with the bobbing (optional).
    Engine::Ref<Engine::SpriteRenderer> glow;
    float glowPulse = 0.12f;

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Vector3 basePosition_{0.0f};
    Engine::Vector3 baseScale_{1.0f};
    float glowSize_ = 1.0f;
    float phase_ = 0.0f;
};
