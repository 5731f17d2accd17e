#pragma once
// Scales its object every frame: the local scale at its first update times `curve` at the current
// game time (the curve's wrap mode makes it repeat).

#include "engine/animation/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/math/Math.h"

class DoScalable : public Engine::Component {
public:
    /// Scale factor by game time in seconds.
    Engine::AnimationCurve curve;

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Vector3 startScale_{1.0f};
};
