#pragma once
// The settings asset listing every level's record ("Settings/LevelsSettings"). A level field
// picks its record by index.

#include <vector>

#include "data/LevelSettings.h"
#include "engine/reflection/Reflection.h"

namespace StorageData {

class LevelsSettings {
public:
    /// Record type named in the resource file.
    static constexpr const char* TYPE_NAME = "LevelsSettings";

    std::vector<LevelSettings> levels;

    /// LevelSettings::SetEnableBooster on every level.
    void SetEnableBooster(BoosterType booster, bool val);
    /// Sets maxDistance of the first level; an empty list is reported and left alone.
    void SetDistanceRoad(float dist);

    void Reflect(Engine::FieldVisitor& v) { v("levels", levels); }
};

}  // namespace StorageData
