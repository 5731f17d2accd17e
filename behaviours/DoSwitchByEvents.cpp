/*
 * Routes two bus events into the subclass's Switch: the base's event arrives through OnEvent and
 * Do as on, the second one through OnDisableEvent as off. Event contents are ignored.
 */
#include "behaviours/DoSwitchByEvents.h"

#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"

void DoSwitchByEvents::Awake() {
    DoBaseOnEvent::Awake();
    // With both flags set, Switch is called twice and the thing ends up off.
    if (onEnableAwake) Switch(true);
    if (onDisableAwake) Switch(false);
    // Anything added below this return would be skipped for components without an off event.
    if (doDisableEvent.empty()) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening(doDisableEvent,
                            Utilities::GameEventHandler::Bind<&DoSwitchByEvents::OnDisableEvent>(this));
    }
}

// No active-in-hierarchy check: switching from an inactive object is the point.
void DoSwitchByEvents::OnEvent(Utilities::GameEvent& event) { Do(&event); }

void DoSwitchByEvents::Do(Utilities::GameEvent*) { Switch(true); }

void DoSwitchByEvents::OnDisableEvent(Utilities::GameEvent&) { Switch(false); }

void DoSwitchByEvents::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("doDisableEvent", doDisableEvent);
    v("onEnableAwake", onEnableAwake);
    v("onDisableAwake", onDisableAwake);
}
