#pragma once
// Pulses its object's local scale on its bus event: for (last key time × cycleCount) seconds of
// game time the scale is the scale it was created with times the curve at the time since the
// pulse began (the curve's wrap mode repeats it for several cycles). A new event restarts the
// pulse from that native scale, so pulses never accumulate. An empty curve pulses nothing.

#include "behaviours/DoBaseOnEvent.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/time/Coroutine.h"
#include "engine/math/Math.h"

class DoScalableByEvent : public DoBaseOnEvent {
public:
    /// Scale factor per second since the pulse began.
    Engine::AnimationCurve curve;
    int cycleCount = 1;

    /// Local scale when the component was created.
    const Engine::Vector3& NativeScale() const { return nativeScale_; }
    /// A pulse is under way.
    bool IsPulsing() const;

    void Awake() override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine Pulse();
    Engine::Vector3 nativeScale_{1.0f};
    Engine::CoroutineHandle pulse_;
};
