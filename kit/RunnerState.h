#pragma once
// What a runner character is doing; the animation controller receives it as the integer "State".

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

namespace QUILLMARK {

enum class RunnerState : int32_t { Stay = 0, Run = 1, Sprint = 2, ShoulderBump = 3, PickUp = 4 };

}  // namespace QUILLMARK

template <>
struct Engine::EnumNames<QUILLMARK::RunnerState> {
    static constexpr std::array<std::pair<QUILLMARK::RunnerState, const char*>, 5> values{
        {{QUILLMARK::RunnerState::Stay, "Stay"},
         {QUILLMARK::RunnerState::Run, "Run"},
         {QUILLMARK::RunnerState::Sprint, "Sprint"},
         {QUILLMARK::RunnerState::ShoulderBump, "ShoulderBump"},
         {QUILLMARK::RunnerState::PickUp, "PickUp"}}};
};
