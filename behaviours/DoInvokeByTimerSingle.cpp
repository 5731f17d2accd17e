/*
 * StartTimer, Stop and IsRunning all work on the one handle wait_, and a wait that runs out ends
 * in Finish, which subclasses can override.
 */
#include "behaviours/DoInvokeByTimerSingle.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/CoroutineScheduler.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"

ENGINE_REGISTER_COMPONENT(DoInvokeByTimerSingle);

void DoInvokeByTimerSingle::OnEnable() {
    if (onEnable) StartTimer(0.0f);
}

void DoInvokeByTimerSingle::StartTimer(float Duration) {
    Stop();
    // OnEnable passes 0, which selects the authored duration, 0.25 s by default.
    wait_ = StartCoroutine(Wait(Duration > 0.0f ? Duration : duration));
}

void DoInvokeByTimerSingle::Stop() {
    if (IsRunning()) StopCoroutine(wait_);
    wait_ = {};
}

void DoInvokeByTimerSingle::OnStop(bool withRes) {
    Stop();
    // Invokes doEvent directly, so an overridden Finish does not run on this path.
    if (withRes) doEvent.Invoke(gameObject());
}

// The handle stays set after a wait has run out, so the scheduler has to be asked too.
bool DoInvokeByTimerSingle::IsRunning() const { return wait_ && GetWorld().Coroutines().IsRunning(wait_); }

Engine::Coroutine DoInvokeByTimerSingle::Wait(float length) {
    co_await Engine::WaitForSeconds(length);
    Finish();
}

void DoInvokeByTimerSingle::Finish() { doEvent.Invoke(gameObject()); }

void DoInvokeByTimerSingle::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("duration", duration);
    v("onEnable", onEnable);
    v("doEvent", doEvent);
}
