#pragma once
// How a field item appears when it is created on the field.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

namespace StorageData {

enum class BornType : int32_t { ScaleFromZero = 0, ScaleFromZeroAndJumpForward_7m = 1, LongJumpForward_15m = 2 };

}  // namespace StorageData

template <>
struct Engine::EnumNames<StorageData::BornType> {
    using E = StorageData::BornType;
    static constexpr std::array<std::pair<E, const char*>, 3> values{{
        {E::ScaleFromZero, "ScaleFromZero"},
        {E::ScaleFromZeroAndJumpForward_7m, "ScaleFromZeroAndJumpForward_7m"},
        {E::LongJumpForward_15m, "LongJumpForward_15m"},
    }};
};
