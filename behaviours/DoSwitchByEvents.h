#pragma once
// Base of the components that switch something on with their bus event (`doOnEvent`) and off
// with a second one (`doDisableEvent`), also while their own object is inactive (switching
// inactive things is their point). When created they switch on (onEnableAwake), then off
// (onDisableAwake). A derived class says what "switch" does.

#include <string>

#include "behaviours/DoBaseOnEvent.h"

class DoSwitchByEvents : public DoBaseOnEvent {
public:
    /// Bus event that switches off; empty = none.
    std::string doDisableEvent;
    bool onEnableAwake = false;
    bool onDisableAwake = false;

    void Awake() override;
    void OnEvent(Utilities::GameEvent& event) override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    /// Turns the switched thing on or off.
    virtual void Switch(bool on) = 0;

private:
    void OnDisableEvent(Utilities::GameEvent& event);
};
