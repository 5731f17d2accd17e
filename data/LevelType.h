/*
 * Fixes the numbers of the level kinds and the names reflection pairs with them.
 */
#pragma once
// Kind of a level field and of a level record.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

namespace StorageData {

// Undefine is -1, so a zeroed value reads as Basic.
enum class LevelType : int32_t { Undefine = -1, Basic = 0, MainMenu = 1, Bonus = 2, Tutorial = 3, SkinsMenu = 4, Home = 5 };

}  // namespace StorageData

template <>
struct Engine::EnumNames<StorageData::LevelType> {
    using E = StorageData::LevelType;
    // A new kind needs a row here and a larger size. Too small a size fails to compile; too large
    // a one compiles but adds a zeroed row, which is Basic with a null name.
    static constexpr std::array<std::pair<E, const char*>, 7> values{{{E::Undefine, "Undefine"},
                                                                      {E::Basic, "Basic"},
                                                                      {E::MainMenu, "MainMenu"},
                                                                      {E::Bonus, "Bonus"},
                                                                      {E::Tutorial, "Tutorial"},
                                                                      {E::SkinsMenu, "SkinsMenu"},
                                                                      {E::Home, "Home"}}};
};
