#pragma once
// Grows its object from zero to its own local scale over `duration` seconds of game time each
// time it is enabled, then calls `onDone` when set. Disabled half-way, it puts the full scale
// back, so the next enable grows to the same size again.

#include <functional>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/animation/Tween.h"

class DoScaleFromZero : public Engine::Component {
public:
    /// Seconds of game time of the growth.
    float duration = 0.0f;
    /// Called when a growth completes; set by code.
    std::function<void()> onDone;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Vector3 fullScale_{1.0f};
    Engine::Tween tween_;
};
