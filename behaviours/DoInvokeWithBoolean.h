#pragma once
// Invokes an authored bool callback: with true on its bus event and with false on
// `doDisableEvent`, also while its own object is inactive (it exists to switch things). When
// created it invokes with true (onEnableAwake), then with false (onDisableAwake).

#include <string>

#include "behaviours/DoBaseOnEvent.h"
#include "engine/AuthoredEvent.h"

class DoInvokeWithBoolean : public DoBaseOnEvent {
public:
    /// Called with true on `doOnEvent`, with false on `doDisableEvent`.
    Engine::AuthoredEventOf<bool> doTurn;
    /// Bus event that invokes with false; empty = none.
    std::string doDisableEvent;
    bool onEnableAwake = false;
    bool onDisableAwake = false;

    void Awake() override;
    void OnEvent(Utilities::GameEvent& event) override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void OnDisableEvent(Utilities::GameEvent& event);
};
