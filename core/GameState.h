/*
 * Lists the states the game can be in and gives the engine's enum reflection a text name for each.
 */
#pragma once
// The global game state held by the game manager.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

enum class GameState : int32_t {
    Loading = 0, MainMenu = 1, Lobby = 2, WaitForTouch = 3, PlayLevel = 4, Pause = 5, LevelResult = 6,
    WaitForExitUnits = 7, Tutorial = 8
};

template <>
struct Engine::EnumNames<GameState> {
    // Nothing ties this table to the enum: a new state needs its own pair and a larger array size,
    // now 9 for values 0 to 8.
    static constexpr std::array<std::pair<GameState, const char*>, 9> values{{
        {GameState::Loading, "Loading"}, {GameState::MainMenu, "MainMenu"}, {GameState::Lobby, "Lobby"},
        {GameState::WaitForTouch, "WaitForTouch"}, {GameState::PlayLevel, "PlayLevel"}, {GameState::Pause, "Pause"},
        {GameState::LevelResult, "LevelResult"}, {GameState::WaitForExitUnits, "WaitForExitUnits"},
        {GameState::Tutorial, "Tutorial"},
    }};
};
