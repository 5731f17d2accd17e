/*
 * Both setters edit the records inside `levels` in place, one across the whole list and one on its
 * front record.
 */
#include "data/LevelsSettings.h"

#include "loggers/Debug.h"

namespace StorageData {

void LevelsSettings::SetEnableBooster(BoosterType booster, bool val) {
    for (LevelSettings& level : levels) level.SetEnableBooster(booster, val);
}

void LevelsSettings::SetDistanceRoad(float dist) {
    // front() on an empty vector is undefined behaviour.
    if (levels.empty()) {
        Core::Loggers::Debug::LogError("LevelsSettings [SetDistanceRoad] the level list is empty; add a level to "
                                       "Settings/LevelsSettings");
        return;
    }
    levels.front().maxDistance = dist;
}

}  // namespace StorageData
