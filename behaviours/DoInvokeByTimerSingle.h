#pragma once
// A single timer: waits `duration` seconds of game time (or the length given to StartTimer) and
// then invokes `doEvent` with its own scene object. Enabling starts it when `onEnable` is set; a new start replaces the
// running wait. The wait ends without a call when the object is deactivated or destroyed.

#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"

class DoInvokeByTimerSingle : public Engine::Component {
public:
    /// Seconds of game time of a wait started without a length.
    float duration = 0.25f;
    /// Start a wait each time the component is enabled.
    bool onEnable = true;
    /// Called when a wait ends, with the component's scene object.
    Engine::AuthoredEventOf<Engine::GameObject*> doEvent;

    /// Starts a wait of `Duration` seconds (`duration` when 0 or less), replacing the running one.
    void StartTimer(float Duration);
    /// Ends the wait without calling.
    void Stop();
    /// Ends the wait; calls `doEvent` when `withRes`.
    void OnStop(bool withRes);
    /// A wait is under way.
    bool IsRunning() const;

    void OnEnable() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    /// Runs one wait of `length` seconds and then calls Finish.
    virtual Engine::Coroutine Wait(float length);
    /// The end of a wait.
    virtual void Finish();

private:
    Engine::CoroutineHandle wait_;
};
