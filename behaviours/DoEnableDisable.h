#pragma once
// Switches objects on its bus events: `doOnEvent` activates every target, `doDisableEvent`
// deactivates them, also while its own object is inactive (switching inactive objects is its
// point). When created it activates them (onEnableAwake), then deactivates them (onDisableAwake).

#include <string>
#include <vector>

#include "behaviours/DoBaseOnEvent.h"
#include "engine/Ref.h"

class DoEnableDisable : public DoBaseOnEvent {
public:
    /// Objects to switch; the component's own object when authored empty.
    std::vector<Engine::Ref<Engine::GameObject>> targets;
    /// Bus event that deactivates the targets; empty = none.
    std::string doDisableEvent;
    bool onEnableAwake = false;
    bool onDisableAwake = false;

    void Awake() override;
    void OnEvent(Utilities::GameEvent& event) override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void OnDisableEvent(Utilities::GameEvent& event);
    void SetTargetsActive(bool active);
};
