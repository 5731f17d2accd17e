#pragma once
// One level's parameters: road length, traffic and booster spawning, the merge table, the police
// delay, the time limit and the level's sounds. An element of the LevelsSettings asset.

#include <cstdint>
#include <string>
#include <vector>

#include "data/BoosterParams.h"
#include "data/CarMergeParams.h"
#include "data/LevelType.h"
#include "data/SoundKinds.h"
#include "data/SoundSetting.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

namespace StorageData {

class LevelSettings {
public:
    std::string LevelName;
    bool disableForGame = false;
    LevelType type = LevelType::Basic;
    /// Length of road to the finish, metres.
    float maxDistance = 0.0f;
    /// Percent chance that a spawned car is of the player's kind.
    float probabilitySpawningNeededCar = 40.0f;
    /// How far ahead of the player traffic, boosters and the springboard are placed, metres.
    float spawningBotsForwad = 60.0f;
    /// One entry per car level.
    std::vector<CarMergeParams> mergeSettings;
    /// Distance between traffic spawns, metres.
    float spawnCarByEveryMeters = 30.0f;
    /// Range (x = min, y = max) of the distance between booster spawns, metres.
    Engine::Vector2 spawnBoostersEveryMeters{250.0f, 350.0f};
    std::vector<BoosterParams> boosterSettings;
    /// Delay before the next police car after a police crash, seconds.
    float nextPoliceAppearanceTime = 2.0f;
    /// Time limit in seconds; 0 means none.
    float completeByTime = 0.0f;
    /// Attribution event token of a finished level.
    std::string eventToken;
    EnvironmentSounds environmentSound = EnvironmentSounds::None;
    /// When set, AMD is the environment sound instead of environmentSound's catalogue entry.
    bool ovverideAMD = false;
    SoundSetting AMD;
    MusicSounds musicSound = MusicSounds::None;
    /// When set, musik is the level's music instead of musicSound's catalogue entry.
    bool ovverideMusic = false;
    SoundSetting musik;

    /// Sets enableInGame of every offer of `booster` to `val`.
    void SetEnableBooster(BoosterType booster, bool val);
    /// Always true.
    bool IsGoalDone(int32_t) const { return true; }
    /// True for Basic levels.
    bool needCalculateMonstersInCategory() const { return type == LevelType::Basic; }

    void Reflect(Engine::FieldVisitor& v);
};

}  // namespace StorageData
