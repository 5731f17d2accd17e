/*
 * Turns a trigger contact into a bus event, looking up the bus on each contact and doing nothing
 * while there is none.
 */
#include "behaviours/DoEventOnTriggerEvent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/physics/Collider.h"
#include "events/EventManager.h"

ENGINE_REGISTER_COMPONENT(DoEventOnTriggerEvent);

void DoEventOnTriggerEvent::OnTriggerEnter(Engine::Collider& other) {
    if (eventName.empty()) return;
    // Listeners receive the collider's address, not a copy.
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) bus->TriggerEvent(eventName, {&other});
}

void DoEventOnTriggerEvent::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("eventName", eventName);
}
