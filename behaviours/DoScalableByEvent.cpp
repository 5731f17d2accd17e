/*
 * Runs one pulse coroutine at a time around a scale stored in Awake. Do cancels a running pulse
 * before starting the next, and Pulse samples the curve once a frame until its time is up.
 */
#include "behaviours/DoScalableByEvent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/CoroutineScheduler.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"

ENGINE_REGISTER_COMPONENT(DoScalableByEvent);

void DoScalableByEvent::Awake() {
    // Before subscribing, so an event raised during creation pulses around the authored scale.
    nativeScale_ = transform().LocalScale();
    DoBaseOnEvent::Awake();
}

bool DoScalableByEvent::IsPulsing() const { return pulse_ && GetWorld().Coroutines().IsRunning(pulse_); }

void DoScalableByEvent::Do(Utilities::GameEvent*) {
    if (IsPulsing()) {
        StopCoroutine(pulse_);
        // Needed when the curve has no keys: the return below would otherwise leave the object at
        // its mid-pulse scale.
        transform().SetLocalScale(nativeScale_);
    }
    // A curve without keys reads 0 everywhere: pulsing it would shrink the object to nothing.
    if (curve.Empty()) return;
    pulse_ = StartCoroutine(Pulse());
}

Engine::Coroutine DoScalableByEvent::Pulse() {
    const double begin = Engine::Time::State().time;
    // A last key at 0.5 s with cycleCount 3 gives a pulse of 1.5 s.
    const double end = begin + static_cast<double>(curve.Keys().back().time) * cycleCount;
    while (Engine::Time::State().time <= end) {
        const float elapsed = static_cast<float>(Engine::Time::State().time - begin);
        transform().SetLocalScale(nativeScale_ * curve.Evaluate(elapsed));
        co_await Engine::NextFrame();
    }
    // IsPulsing stays true for one more frame after the last scale is written.
    co_await Engine::NextFrame();
}

void DoScalableByEvent::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("curve", curve);
    v("cycleCount", cycleCount);
}
