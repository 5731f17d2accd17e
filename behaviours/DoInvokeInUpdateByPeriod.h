#pragma once
// On its bus event, invokes an authored callback every `frequency` seconds of game time for
// `periodExecute` seconds (first call at once); a new event restarts the repetition. The
// repetition ends when the object is deactivated or destroyed.

#include "behaviours/DoBaseOnEvent.h"
#include "engine/reflection/AuthoredEvent.h"
#include "engine/time/Coroutine.h"

class DoInvokeInUpdateByPeriod : public DoBaseOnEvent {
public:
    /// Called on each repetition. With no listener at all the event is reported and ignored.
    Engine::AuthoredEvent doEvent;
    /// Length of the repetition, seconds.
    float periodExecute = 2.0f;
    /// Seconds between calls.
    float frequency = 0.1f;

    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine Repeat();
    Engine::CoroutineHandle running_;
};
