#pragma once
// Invokes an authored callback on its bus event.

#include "behaviours/DoBaseOnEvent.h"
#include "engine/reflection/AuthoredEvent.h"

class DoInvokeByEvent : public DoBaseOnEvent {
public:
    /// Called on the event.
    Engine::AuthoredEvent doInvokeOnEvent;

    /// The callback, for code that adds or replaces listeners.
    Engine::AuthoredEvent& DoInvokeOnEvent() { return doInvokeOnEvent; }

    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;
};
