#pragma once
// A way point of a camera route: how long the flight to it takes, the curve that maps the time
// fraction of that flight to its progress, an extra offset per axis by progress, and the
// callbacks raised when a flight to it starts and ends.

#include "engine/animation/AnimationCurve.h"
#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

class FlyPoint : public Engine::Component {
public:
    /// Three curves, one per axis, giving an extra offset (metres) by flight progress 0..1.
    struct ShiftCurves {
        Engine::AnimationCurve x;
        Engine::AnimationCurve y;
        Engine::AnimationCurve z;
        void Reflect(Engine::FieldVisitor& v) {
            v("x", x);
            v("y", y);
            v("z", z);
        }
    };

    /// Seconds a flight to this point takes when the flight gives no duration of its own.
    float durationFlyTo = 1.0f;
    /// Time fraction → progress; used only when it has keys (linear otherwise).
    Engine::AnimationCurve flyCurve;
    ShiftCurves flyShift;
    Engine::AuthoredEvent onFlyStart;
    Engine::AuthoredEvent onFlyDone;
    /// Euler angles, degrees; writing Rotate also turns this object (local rotation).
    Engine::Vector3 rotate{0.0f};
    Engine::Vector3 prevRotate{0.0f};

    const Engine::Vector3& Rotate() const { return rotate; }
    void SetRotate(const Engine::Vector3& degrees);
    /// Gives `t` this point's world position and rotation.
    void SetIn(Engine::Transform& t) const;

    void Reflect(Engine::FieldVisitor& v) override;
};
