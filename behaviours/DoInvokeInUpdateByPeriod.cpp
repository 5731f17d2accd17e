/*
 * Do checks for listeners and starts the Repeat coroutine, whose handle is kept so that the next
 * event can replace it.
 */
#include "behaviours/DoInvokeInUpdateByPeriod.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DoInvokeInUpdateByPeriod);

void DoInvokeInUpdateByPeriod::Do(Utilities::GameEvent*) {
    if (doEvent.AuthoredListeners().empty() && doEvent.CodeListenerCount() == 0) {
        Core::Loggers::Debug::LogError("Error [DoInvokeInUpdateByPeriod:do] callBack is null");
        return;
    }
    // Without this, two repetitions would overlap and both would call the listeners.
    StopCoroutine(running_);
    running_ = StartCoroutine(Repeat());
}

Engine::Coroutine DoInvokeInUpdateByPeriod::Repeat() {
    const double endTime = Engine::Time::State().time + periodExecute;
    // Tested before each call, so nothing is invoked at or after endTime, and a period of 0 gives
    // no call.
    while (Engine::Time::State().time < endTime) {
        doEvent.Invoke();
        co_await Engine::WaitForSeconds(frequency);
    }
}

void DoInvokeInUpdateByPeriod::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("doEvent", doEvent);
    v("periodExecute", periodExecute);
    v("frequency", frequency);
}
