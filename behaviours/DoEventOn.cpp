/*
 * The lifecycle overrides in the header each pass their own event name to Raise, which filters out
 * empty names.
 */
#include "behaviours/DoEventOn.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"

ENGINE_REGISTER_COMPONENT(DoEventOn);

void DoEventOn::Raise(const std::string& eventName) {
    if (eventName.empty()) return;
    // The bus is looked up on each raise, so one that appears or goes away between callbacks is
    // handled.
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) bus->TriggerEvent(eventName, {gameObject()});
}

void DoEventOn::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("onAwake", onAwake);
    v("onStart", onStart);
    v("onDestroy", onDestroy);
    v("onEnable", onEnable);
    v("onDisable", onDisable);
}
