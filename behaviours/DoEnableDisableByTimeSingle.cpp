/*
 * OnEnable checks the target list and starts WaitAndSwitch, which sleeps, switches the targets and
 * turns the component off. That last step is what lets a later enable arm the wait again.
 */
#include "behaviours/DoEnableDisableByTimeSingle.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DoEnableDisableByTimeSingle);

void DoEnableDisableByTimeSingle::OnEnable() {
    if (targets.empty()) {
        Core::Loggers::Debug::LogError("Need set targets for DoEnableDisableByTimeSingle:\"" + gameObject()->Name() +
                                       "\"");
        Core::Loggers::Debug::LogError("Error[Initialization] The list of targets is empty script disabling");
        SetEnabled(false);
        return;
    }
    StartCoroutine(WaitAndSwitch());
}

Engine::Coroutine DoEnableDisableByTimeSingle::WaitAndSwitch() {
    co_await Engine::WaitForSeconds(duration);
    // Read after the wait, so a change to doAction during the wait still counts.
    const bool active = doAction == DoAction::Enable;
    for (const Engine::Ref<Engine::GameObject>& target : targets) {
        // An unset or destroyed target is skipped, and the others are still switched.
        if (target) target->SetActive(active);
    }
    SetEnabled(false);
}

void DoEnableDisableByTimeSingle::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("duration", duration);
    v("doAction", doAction);
    v("targets", targets);
}
