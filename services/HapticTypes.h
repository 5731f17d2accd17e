/*
 * Defines the haptic kinds and the text name that reflection gives each of them.
 */
#pragma once
// Kinds of haptic feedback.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

enum class HapticTypes : int32_t {
    Selection = 0, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, None
};

template <>
struct Engine::EnumNames<HapticTypes> {
    // A new kind needs an entry here and a larger array size. Texts can differ from the
    // enumerators: LightImpact reads "ImpactLight".
    static constexpr std::array<std::pair<HapticTypes, const char*>, 8> values{{
        {HapticTypes::Selection, "SelectionChange"}, {HapticTypes::Success, "Success"},
        {HapticTypes::Warning, "Warning"}, {HapticTypes::Failure, "Failure"},
        {HapticTypes::LightImpact, "ImpactLight"}, {HapticTypes::MediumImpact, "ImpactMedium"},
        {HapticTypes::HeavyImpact, "ImpactHeavy"}, {HapticTypes::None, "None"},
    }};
};
