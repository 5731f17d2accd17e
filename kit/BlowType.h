#pragma once
// How the pieces of a blow scatter.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

namespace QUILLMARK {

enum class BlowType : int32_t { Default = 0, Circle = 1 };

}  // namespace QUILLMARK

template <>
struct Engine::EnumNames<QUILLMARK::BlowType> {
    static constexpr std::array<std::pair<QUILLMARK::BlowType, const char*>, 2> values{
        {{QUILLMARK::BlowType::Default, "Default"}, {QUILLMARK::BlowType::Circle, "Circle"}}};
};
