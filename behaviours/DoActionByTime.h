#pragma once
// Invokes an authored callback `waitDuration` seconds of game time after each trigger: its bus
// event, its first update (doOnStart) and each enable (doOnEnable). Every trigger starts its own
// wait, so both flags give two calls after the first enable. Waits end when the object is
// deactivated or destroyed.

#include "behaviours/DoBaseOnEvent.h"
#include "engine/reflection/AuthoredEvent.h"
#include "engine/time/Coroutine.h"

class DoActionByTime : public DoBaseOnEvent {
public:
    /// Seconds of game time between a trigger and the call.
    float waitDuration = 1.0f;
    bool doOnStart = false;
    bool doOnEnable = false;
    /// Called after each wait.
    Engine::AuthoredEvent action;

    /// The callback, for code that adds or replaces listeners.
    Engine::AuthoredEvent& Action() { return action; }

    void Start() override;
    void OnEnable() override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine WaitAndInvoke();
};
