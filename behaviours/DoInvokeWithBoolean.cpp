#include "behaviours/DoInvokeWithBoolean.h"

#include "engine/ComponentRegistry.h"
#include "events/EventManager.h"

ENGINE_REGISTER_COMPONENT(DoInvokeWithBoolean);

void DoInvokeWithBoolean::Awake() {
    DoBaseOnEvent::Awake();
    if (onEnableAwake) doTurn.Invoke(true);
    if (onDisableAwake) doTurn.Invoke(false);
    if (doDisableEvent.empty()) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening(doDisableEvent,
                            Utilities::GameEventHandler::Bind<&DoInvokeWithBoolean::OnDisableEvent>(this));
    }
}

// No active-in-hierarchy check: switching from an inactive object is the point.
void DoInvokeWithBoolean::OnEvent(Utilities::GameEvent& event) { Do(&event); }

void DoInvokeWithBoolean::Do(Utilities::GameEvent*) { doTurn.Invoke(true); }

void DoInvokeWithBoolean::OnDisableEvent(Utilities::GameEvent&) { doTurn.Invoke(false); }

void DoInvokeWithBoolean::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("doTurn", doTurn);
    v("doDisableEvent", doDisableEvent);
    v("onEnableAwake", onEnableAwake);
    v("onDisableAwake", onDisableAwake);
}
