/*
 * Sorts a category's levels by name into a playable and a disabled map. Init rebuilds both from
 * the levels list, so it has to run again after that list changes.
 */
#include "data/LevelsCategorySettings.h"

#include "loggers/Debug.h"

namespace StorageData {

bool LevelsCategorySettings::Init() {
    // Without clearing, a second Init would report its own earlier entries as duplicates.
    levelsSettings.clear();
    disablesLevelsSettings.clear();
    for (const LevelSettings& level : levels) {
        if (level.LevelName.empty()) continue;
        // Both maps are checked, so a disabled "A" after an enabled "A" is also rejected.
        if (levelsSettings.contains(level.LevelName) || disablesLevelsSettings.contains(level.LevelName)) {
            // Names must be unique within a category; keep the first record rather than let a
            // later one silently replace it.
            Core::Loggers::Debug::LogError("LevelsCategorySettings [Init] category \"" + name + "\" lists level \"" +
                                           level.LevelName + "\" twice; the first record is kept, rename the other");
            continue;
        }
        auto& target = level.disableForGame ? disablesLevelsSettings : levelsSettings;
        target.emplace(level.LevelName, level);
    }
    return true;
}

// The two maps are not visited; they follow from levels once Init runs.
void LevelsCategorySettings::Reflect(Engine::FieldVisitor& v) {
    v("name", name);
    v("nextCategoryName", nextCategoryName);
    v("isOpen", isOpen);
    v("disableForGame", disableForGame);
    v("type", type);
    v("needStartForOpen", needStartForOpen);
    v("levels", levels);
}

}  // namespace StorageData
