#pragma once
// After `duration` seconds of game time from each enable, activates or deactivates every target
// and then disables itself; enabling it again starts a new wait.

#include <array>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Ref.h"

class DoEnableDisableByTimeSingle : public Engine::Component {
public:
    enum class DoAction { Enable = 0, Disable = 1 };

    /// Seconds of game time between the enable and the switch.
    float duration = 10.0f;
    DoAction doAction = DoAction::Disable;
    /// Objects to switch.
    std::vector<Engine::Ref<Engine::GameObject>> targets;

    void OnEnable() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine WaitAndSwitch();
};

template <>
struct Engine::EnumNames<DoEnableDisableByTimeSingle::DoAction> {
    static constexpr std::array<std::pair<DoEnableDisableByTimeSingle::DoAction, const char*>, 2> values{
        {{DoEnableDisableByTimeSingle::DoAction::Enable, "Enable"},
         {DoEnableDisableByTimeSingle::DoAction::Disable, "Disable"}}};
};
