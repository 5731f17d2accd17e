/*
 * Sets the animator's trigger on each event and starts a coroutine that clears it after the delay.
 */
#include "behaviours/DoAnimationTriggerOnEvent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DoAnimationTriggerOnEvent);

void DoAnimationTriggerOnEvent::Do(Utilities::GameEvent*) {
    Engine::Animator* a = animator.Get();
    if (!a || triggerName.empty()) {
        // Missing setup is logged once per component, so a frequent event does not flood the log.
        if (!reported_) {
            reported_ = true;
            Core::Loggers::Debug::LogError("DoAnimationTriggerOnEvent \"" + gameObject()->Name() +
                                           "\": set animator and triggerName; the event is ignored");
        }
        return;
    }
    a->SetTrigger(triggerName);
    StartCoroutine(ResetLater(triggerName));
}

// The name is taken by value, so the trigger that was set is the one reset, even if triggerName
// changes during the wait.
Engine::Coroutine DoAnimationTriggerOnEvent::ResetLater(std::string trigger) {
    co_await Engine::WaitForSeconds(resetThisTriggerByDuration);
    if (Engine::Animator* a = animator.Get()) a->ResetTrigger(trigger);
}

void DoAnimationTriggerOnEvent::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("animator", animator);
    v("triggerName", triggerName);
    v("resetThisTriggerByDuration", resetThisTriggerByDuration);
}
