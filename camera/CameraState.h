#pragma once
// Follow modes of the level camera. Only LookOnLeader and FlyFolowTarget move it; in the other
// states the camera stays where it is (where its parent carries it, or at a viewpoint).

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

enum class CameraState : int32_t { MainMenu = 0, LookOnLeader = 1, FlyFolowTarget = 2, DeadFly = 3, LookAround = 4 };

template <>
struct Engine::EnumNames<CameraState> {
    static constexpr std::array<std::pair<CameraState, const char*>, 5> values{{
        {CameraState::MainMenu, "MainMenu"}, {CameraState::LookOnLeader, "LookOnLeader"},
        {CameraState::FlyFolowTarget, "FlyFolowTarget"}, {CameraState::DeadFly, "DeadFly"},
        {CameraState::LookAround, "LookAround"},
    }};
};
