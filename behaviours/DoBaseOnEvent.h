#pragma once
// Base of the authored components that act on a named bus event. When created it subscribes to
// `doOnEvent` (empty = none) on the scene's bus; the subscription stays while the component is
// disabled and ends with the bus or the component. Events that arrive while the object is
// inactive in the hierarchy are ignored. Main thread only.

#include <string>

#include "engine/scene/Component.h"
#include "events/GameEvent.h"

class DoBaseOnEvent : public Engine::Component {
public:
    /// Name of the bus event that triggers the component; empty = none.
    std::string doOnEvent;
    /// Set once the component has subscribed.
    bool isInit = false;

    /// Subscribes (see the header comment).
    void Awake() override;
    /// The bus listener: Do(&event) while the object is active in the hierarchy.
    virtual void OnEvent(Utilities::GameEvent& event);
    /// The component's action; `event` is nullptr when something other than the bus starts it.
    virtual void Do(Utilities::GameEvent* event) = 0;

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    // Bus thunks: the handler identity is this component plus the function, so they can be
    // removed again by name.
    void OnBusEvent(Utilities::GameEvent& event) { OnEvent(event); }
    void OnBusDo(Utilities::GameEvent& event) { Do(&event); }
};
