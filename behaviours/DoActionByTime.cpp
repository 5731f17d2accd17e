/*
 * Sends its three triggers, the bus event, Start and OnEnable, through Do, which starts a separate
 * coroutine for each call; a new trigger neither cancels nor delays the waits already running.
 */
#include "behaviours/DoActionByTime.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(DoActionByTime);

void DoActionByTime::Start() {
    if (doOnStart) Do(nullptr);
}

void DoActionByTime::OnEnable() {
    if (doOnEnable) Do(nullptr);
}

void DoActionByTime::Do(Utilities::GameEvent*) { StartCoroutine(WaitAndInvoke()); }

Engine::Coroutine DoActionByTime::WaitAndInvoke() {
    co_await Engine::WaitForSeconds(waitDuration);
    action.Invoke();
}

void DoActionByTime::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("waitDuration", waitDuration);
    v("doOnStart", doOnStart);
    v("doOnEnable", doOnEnable);
    v("action", action);
}
