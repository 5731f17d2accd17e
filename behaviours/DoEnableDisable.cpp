/*
 * Supplies the target list and the switching itself for the event handling in DoSwitchByEvents.
 */
#include "behaviours/DoEnableDisable.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DoEnableDisable);

void DoEnableDisable::Awake() {
    // The default target goes in before the base Awake, so that switching at creation already
    // finds it.
    if (targets.empty()) targets.emplace_back(gameObject());
    DoSwitchByEvents::Awake();
}

void DoEnableDisable::Switch(bool on) {
    for (const Engine::Ref<Engine::GameObject>& target : targets) {
        // A missing target is logged and the remaining ones are still switched.
        if (Engine::GameObject* object = target.Get()) {
            object->SetActive(on);
        } else {
            Core::Loggers::Debug::LogError("DoEnableDisable in \"" + gameObject()->Name() + "\" not exist");
        }
    }
}

void DoEnableDisable::Reflect(Engine::FieldVisitor& v) {
    DoSwitchByEvents::Reflect(v);
    v("targets", targets);
}
