// The levels asset: the authored file carries every field of a level record, and the operations
// the admin panel uses change what they should and nothing else.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/LevelsSettings.h"
#include "engine/storage/JsonFile.h"
#include "engine/storage/Resources.h"

using StorageData::LevelSettings;
using StorageData::LevelsSettings;

namespace {

// ROADGAME_SOURCE_DIR has to be defined by the build as a string. Starting from it makes the path
// independent of the directory the tests are run from.
const std::filesystem::path ASSETS = std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets";

TEST(LevelsSettingsAsset, EveryLevelRecordCarriesEveryField) {
    const auto json = Engine::ReadJsonFile(ASSETS / "Settings/LevelsSettings.json", "LevelsSettings.json");
    ASSERT_TRUE(json);
    std::vector<std::string> fields;
    LevelSettings record;
    // The field names come from the record's own Reflect, not from a list kept here. A field added
    // there must therefore also be written into each level of the asset, or this test fails.
    Engine::FieldVisitor lister = Engine::FieldVisitor::Lister(fields);
    record.Reflect(lister);
    const auto& levels = (*json)["levels"];
    // Without this check an empty list would pass, since the loops below would have nothing to
    // look at.
    ASSERT_GE(levels.size(), 2u);
    for (size_t i = 0; i < levels.size(); ++i) {
        for (const std::string& field : fields) {
            EXPECT_TRUE(levels[i].contains(field)) << "level " << i << " lacks " << field;
        }
    }
}

TEST(LevelsSettingsAsset, LoadsAsARecordWithPlayableValues) {
    // Forces a fresh load, so a copy cached earlier in the same process cannot stand in for the
    // file.
    Engine::Resources::ClearCache();
    const auto settings = Engine::Resources::Load<LevelsSettings>(ASSETS, "Settings/LevelsSettings");
    ASSERT_TRUE(settings);
    ASSERT_GE(settings->levels.size(), 2u);
    for (const LevelSettings& level : settings->levels) {
        SCOPED_TRACE(level.LevelName);
        EXPECT_GT(level.maxDistance, level.spawningBotsForwad);
        // Equal bounds are allowed here, which gives a fixed spacing.
        EXPECT_LE(level.spawnBoostersEveryMeters.x, level.spawnBoostersEveryMeters.y);
        // The loop below compares neighbours, so it needs two entries to check anything. Speeds
        // must rise strictly: a repeated value fails.
        ASSERT_GE(level.mergeSettings.size(), 2u);
        for (size_t i = 1; i < level.mergeSettings.size(); ++i) {
            EXPECT_GT(level.mergeSettings[i].increaseSpeed, level.mergeSettings[i - 1].increaseSpeed);
        }
        EXPECT_FALSE(level.boosterSettings.empty());
    }
}

TEST(LevelsSettingsRecord, SetDistanceRoadChangesOnlyTheFirstLevel) {
    LevelsSettings settings;
    settings.levels.resize(3);
    for (auto& level : settings.levels) level.maxDistance = 100;
    settings.SetDistanceRoad(640);
    EXPECT_EQ(settings.levels[0].maxDistance, 640);
    EXPECT_EQ(settings.levels[1].maxDistance, 100);
    EXPECT_EQ(settings.levels[2].maxDistance, 100);
}

TEST(LevelsSettingsRecord, SetEnableBoosterTouchesOnlyThatKindInEveryLevel) {
    LevelsSettings settings;
    settings.levels.resize(2);
    for (auto& level : settings.levels) {
        // Shield appears twice in one list, with another kind between, so stopping at the first
        // match would leave entry 2 enabled and fail.
        level.boosterSettings = {{true, BoosterType::Shield, 25, 2}, {true, BoosterType::GoldCar, 20, 1},
                                 {true, BoosterType::Shield, 10, 1}};
    }
    settings.SetEnableBooster(BoosterType::Shield, false);
    for (const auto& level : settings.levels) {
        EXPECT_FALSE(level.boosterSettings[0].enableInGame);
        EXPECT_TRUE(level.boosterSettings[1].enableInGame);
        EXPECT_FALSE(level.boosterSettings[2].enableInGame);
    }
}

}  // namespace
