#pragma once
// Kinds of booster pickups. Lives with the level records because every level's booster offer
// names them; the booster component uses the same enumeration.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

enum class BoosterType : int32_t { None = 0, Immortality = 1, DoubleCollect = 2, CarLevelUp = 3, GoldCar = 4, Shield = 5 };

template <>
struct Engine::EnumNames<BoosterType> {
    static constexpr std::array<std::pair<BoosterType, const char*>, 6> values{{{BoosterType::None, "None"},
                                                                                {BoosterType::Immortality, "Immortality"},
                                                                                {BoosterType::DoubleCollect, "DoubleCollect"},
                                                                                {BoosterType::CarLevelUp, "CarLevelUp"},
                                                                                {BoosterType::GoldCar, "GoldCar"},
                                                                                {BoosterType::Shield, "Shield"}}};
};
