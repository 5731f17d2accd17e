#pragma once
// State of a car (and of the kit's crowd units). The road game uses Default (driving on the
// road), Stunned (standing still), Dying (result pending), FreeImpulseFly (off the road as a free
// physics body) and FreeWinImpulseFly (in the air after leaving the springboard).

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

enum class UnitState : int32_t {
    Default = 0, Emotion = 1, RunToPoint = 2, Stunned = 3, Dying = 4, WaitOnPoint = 5, FreeImpulseFly = 6,
    FreeWinImpulseFly = 7
};

template <>
struct Engine::EnumNames<UnitState> {
    static constexpr std::array<std::pair<UnitState, const char*>, 8> values{{
        {UnitState::Default, "Default"}, {UnitState::Emotion, "Emotion"}, {UnitState::RunToPoint, "RunToPoint"},
        {UnitState::Stunned, "Stunned"}, {UnitState::Dying, "Dying"}, {UnitState::WaitOnPoint, "WaitOnPoint"},
        {UnitState::FreeImpulseFly, "FreeImpulseFly"}, {UnitState::FreeWinImpulseFly, "FreeWinImpulseFly"},
    }};
};
