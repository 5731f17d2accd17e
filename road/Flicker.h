#pragma once
// Makes its object pulse: the scale swings between minScale and maxScale times the scale it had
// when created, `speed` times a second, and the object may spin about its up axis. Exhaust
// flames flicker with it and the gold car's sparkles twinkle. Runs on unscaled time so it keeps
// going in a paused slow-motion moment.
//
//   {"type": "Flicker", "speed": 8, "minScale": 0.7, "maxScale": 1.2, "phase": 0.3}

#include "engine/scene/Component.h"
#include "engine/math/Math.h"

class Flicker : public Engine::Component {
public:
    /// Pulses per second.
    float speed = 6.0f;
    /// Scale factors at the low and high point of a pulse.
    float minScale = 0.7f;
    float maxScale = 1.2f;
    /// Offset within a pulse, 0..1, so neighbours do not pulse together.
    float phase = 0.0f;
    /// Turn about the local up axis, degrees per second.
    float spin = 0.0f;
    /// Higher values give short bright peaks (a twinkle) instead of an even swing.
    float sharpness = 1.0f;

    void Reflect(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    /// Takes the object's present scale and rotation as the ones it pulses around (after code
    /// placed the object anew; a copy may carry a scale caught mid-pulse).
    void Rebase();
    /// Scale factor at a time in seconds.
    float FactorAt(float seconds) const;

private:
    Engine::Vector3 baseScale_{1.0f};
    Engine::Quaternion baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
