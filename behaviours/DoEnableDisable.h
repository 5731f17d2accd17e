#pragma once
// Switches objects on its bus events: `doOnEvent` activates every target, `doDisableEvent`
// deactivates them, also while its own object is inactive (switching inactive objects is its
// point). When created it activates them (onEnableAwake), then deactivates them (onDisableAwake).

#include <vector>

#include "behaviours/DoSwitchByEvents.h"
#include "engine/scene/Ref.h"

class DoEnableDisable : public DoSwitchByEvents {
public:
    /// Objects to switch; the component's own object when authored empty.
    std::vector<Engine::Ref<Engine::GameObject>> targets;

    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void Switch(bool on) override;
};
