#pragma once
// Device performance classes; the admin panel applies a preset of update rates and effects per class.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

enum class GamingPerformance : int32_t {
    Horrible = 10,
    VeryLow = 20,
    Low = 30,
    Normal = 40,
    Hight = 50,
    Max = 60,
};

template <>
struct Engine::EnumNames<GamingPerformance> {
    static constexpr std::array<std::pair<GamingPerformance, const char*>, 6> values{
        {{GamingPerformance::Horrible, "Horrible"},
         {GamingPerformance::VeryLow, "VeryLow"},
         {GamingPerformance::Low, "Low"},
         {GamingPerformance::Normal, "Normal"},
         {GamingPerformance::Hight, "Hight"},
         {GamingPerformance::Max, "Max"}}};
};
