/*
 * Defines three families of sound keys with fixed 32-bit numbers, each with a table that pairs its
 * values with text names for reflection. Enum and table are separate lists, so an added or renamed
 * key has to be changed in both.
 */
#pragma once
// Catalogue keys of sounds, music and environment sounds. Level records name them, so they live
// with the records; the audio services use the same enumerations.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

// Here 0 is ByName and None is 1, the reverse of the two enums below. A zero-initialised PlayOn
// therefore means ByName, which is also SoundSetting's default.
enum class PlayOn : int32_t {
    ByName = 0, None = 1, Default = 2, ActivateTreeJog = 3, UiSound = 4, TimerAlarm = 5, OnWin = 6, OnLose = 7,
    MonsterDie = 8, MiniMapTeleport = 9, ThrowProjectile = 10, CollectSpecialItem3 = 11, CrashCar = 12,
    PoliceRadio = 13, MergePop = 14, Finish = 15, PoliceSiren = 16
};

// None is 0, so a zero-initialised key names no music.
enum class MusicSounds : int32_t { None = 0, ByName = 1, MainMenuTheme = 2, ChinaAttack = 3, MonstersSymphony = 4 };

// None and ByName share their numbers with MusicSounds, but scoped enums do not convert into each
// other, so mixing the two kinds fails to compile.
enum class EnvironmentSounds : int32_t { None = 0, ByName = 1, Forest = 2, Desert = 3, Ice = 4 };

template <>
struct Engine::EnumNames<PlayOn> {
    // Values 0 to 16 need 17 pairs. An eighteenth does not compile until the size is raised.
    static constexpr std::array<std::pair<PlayOn, const char*>, 17> values{{
        {PlayOn::ByName, "ByName"}, {PlayOn::None, "None"}, {PlayOn::Default, "Default"},
        {PlayOn::ActivateTreeJog, "ActivateTreeJog"}, {PlayOn::UiSound, "UiSound"}, {PlayOn::TimerAlarm, "TimerAlarm"},
        {PlayOn::OnWin, "OnWin"}, {PlayOn::OnLose, "OnLose"}, {PlayOn::MonsterDie, "MonsterDie"},
        {PlayOn::MiniMapTeleport, "MiniMapTeleport"}, {PlayOn::ThrowProjectile, "ThrowProjectile"},
        {PlayOn::CollectSpecialItem3, "CollectSpecialItem3"}, {PlayOn::CrashCar, "CrashCar"},
        {PlayOn::PoliceRadio, "PoliceRadio"}, {PlayOn::MergePop, "MergePop"}, {PlayOn::Finish, "Finish"},
        {PlayOn::PoliceSiren, "PoliceSiren"},
    }};
};

template <>
struct Engine::EnumNames<MusicSounds> {
    // With a pair missing, the last slot would be filled with None and a null name.
    static constexpr std::array<std::pair<MusicSounds, const char*>, 5> values{{
        {MusicSounds::None, "None"}, {MusicSounds::ByName, "ByName"}, {MusicSounds::MainMenuTheme, "MainMenuTheme"},
        {MusicSounds::ChinaAttack, "ChinaAttack"}, {MusicSounds::MonstersSymphony, "MonstersSymphony"},
    }};
};

template <>
struct Engine::EnumNames<EnvironmentSounds> {
    static constexpr std::array<std::pair<EnvironmentSounds, const char*>, 5> values{{
        {EnvironmentSounds::None, "None"}, {EnvironmentSounds::ByName, "ByName"}, {EnvironmentSounds::Forest, "Forest"},
        {EnvironmentSounds::Desert, "Desert"}, {EnvironmentSounds::Ice, "Ice"},
    }};
};
