#include "behaviours/DoEnableDisable.h"

#include "engine/ComponentRegistry.h"
#include "engine/Reflection.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DoEnableDisable);

void DoEnableDisable::Awake() {
    if (targets.empty()) targets.emplace_back(gameObject());
    DoBaseOnEvent::Awake();
    if (onEnableAwake) SetTargetsActive(true);
    if (onDisableAwake) SetTargetsActive(false);
    if (doDisableEvent.empty()) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening(doDisableEvent,
                            Utilities::GameEventHandler::Bind<&DoEnableDisable::OnDisableEvent>(this));
    }
}

void DoEnableDisable::OnEvent(Utilities::GameEvent& event) { Do(&event); }

void DoEnableDisable::Do(Utilities::GameEvent*) { SetTargetsActive(true); }

void DoEnableDisable::OnDisableEvent(Utilities::GameEvent&) { SetTargetsActive(false); }

void DoEnableDisable::SetTargetsActive(bool active) {
    for (const Engine::Ref<Engine::GameObject>& target : targets) {
        if (Engine::GameObject* object = target.Get()) {
            object->SetActive(active);
        } else {
            Core::Loggers::Debug::LogError("DoEnableDisable in \"" + gameObject()->Name() + "\" not exist");
        }
    }
}

void DoEnableDisable::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("targets", targets);
    v("doDisableEvent", doDisableEvent);
    v("onEnableAwake", onEnableAwake);
    v("onDisableAwake", onDisableAwake);
}
