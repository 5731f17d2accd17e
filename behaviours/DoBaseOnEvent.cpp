/*
 * Connects a component to its named bus event and hands arriving events to the derived class's Do.
 */
#include "behaviours/DoBaseOnEvent.h"

#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"

using Utilities::EventManager;
using Utilities::GameEventHandler;

void DoBaseOnEvent::Awake() {
    // Derived classes with a default event name must fill it in before calling this Awake; an
    // empty name subscribes to nothing.
    if (doOnEvent.empty()) return;
    EventManager* bus = EventManager::Instance();
    if (!bus) return;
    bus->StartListening(doOnEvent, GameEventHandler::Bind<&DoBaseOnEvent::OnBusEvent>(this));
    isInit = true;
}

void DoBaseOnEvent::OnEvent(Utilities::GameEvent& event) {
    if (gameObject()->ActiveInHierarchy()) Do(&event);
}

void DoBaseOnEvent::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("doOnEvent", doOnEvent);
    v("isInit", isInit);
}
