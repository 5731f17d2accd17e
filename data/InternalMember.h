#pragma once
// Static holder of the loaded player profile: every part of the game reads and writes the profile
// through it and asks it to load or save. Lives for the whole process.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/LevelSettings.h"
#include "data/LevelsCategorySettings.h"
#include "data/PlayerInfo.h"

class GameField;

class InternalMember {
public:
    /// Where stored profile text that can't be read is kept (".2", ".3", ... when taken).
    static constexpr const char* PLAYER_INFO_BACKUP_KEY = "PlayerInfo.damaged";

    /// The loaded profile; nullptr until the first LoadData.
    static std::unique_ptr<StorageData::PlayerInfo> playerInfo;
    /// Name of the scene whose level field started last; "" at start.
    static std::string prevSceneName;
    /// Not filled by the road game.
    static std::optional<StorageData::LevelSettings> lastLevelSettings;
    /// Level categories by name, open and disabled ones; not filled by the road game.
    static std::map<std::string, StorageData::LevelsCategorySettings> levelsCategories;
    static std::map<std::string, StorageData::LevelsCategorySettings> disableLevelsCategories;

    /// The current level record, or nullptr while none is set.
    static const StorageData::LevelSettings* CurrentLevel();
    static void SetCurrentLevel(std::optional<StorageData::LevelSettings> level);

    /// Reads the profile from the store and replaces playerInfo (unsaved changes are lost):
    /// - nothing stored, or "{}": every key of the store is erased and the defaults are used;
    /// - another format version: every key is erased (and the erasure flushed), the defaults are
    ///   used with the stored sessionNumber;
    /// - text that is not a JSON object: it is kept under PLAYER_INFO_BACKUP_KEY (flushed), one
    ///   error line is logged and the defaults are used; nothing else is erased.
    static void LoadData();
    /// playerInfo->Save(); one error line when no profile is loaded.
    static void SavePlayerInfo();

    static void SaveLevel(GameField*) {}
    static void CheckOnAllNeedLevelsDoneForOpenSomeLevels() {}
    static void OnGameFieldContinueAndWin(GameField*) {}
    static bool CheckAndApplyIsOpenNextLevel(const StorageData::LevelSettings&) { return false; }

private:
    static std::optional<StorageData::LevelSettings> currentLevel_;
};
