#pragma once
// The flashing light bar on a police car's roof: a red and a blue lamp, each with a soft glow,
// lit in turn `flashesPerSecond` times a second. Built when the car starts, on the body's
// "LightBarMount" (CarBody makes it for police cars) or on this object when there is none.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace Engine {
class MeshRenderer;
class SpriteRenderer;
}  // namespace Engine

class LightBar : public Engine::Component {
public:
    Engine::Color red{1.0f, 0.09f, 0.27f, 1.0f};    // #ff1744
    Engine::Color blue{0.16f, 0.47f, 1.0f, 1.0f};   // #2979ff
    float flashesPerSecond = 4.0f;
    /// Width of the bar, metres.
    float width = 1.1f;

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

    /// The red lamp is lit now (false: the blue one).
    bool RedLit() const { return redLit_; }
    /// Makes the bar's lamps now, while a level loads (else its first Start does).
    void Prepare() {
        if (!built_) Build();
    }

private:
    void Build();
    void Light(bool red);

    Engine::Ref<Engine::MeshRenderer> redLamp_;
    Engine::Ref<Engine::MeshRenderer> blueLamp_;
    Engine::Ref<Engine::SpriteRenderer> redGlow_;
    Engine::Ref<Engine::SpriteRenderer> blueGlow_;
    bool built_ = false;
    bool redLit_ = false;
    int phase_ = -1;
};
