/*
 * Loads the player profile from PlayerPrefs into one process-wide holder and writes it back on
 * request. LoadData sorts the stored text into four cases (nothing stored, unreadable, another
 * version, usable), and each ends with playerInfo set; until then SavePlayerInfo just logs an
 * error. The current level is held apart from the profile, and neither loading nor saving touches
 * it.
 */
#include "data/InternalMember.h"

#include "engine/storage/PlayerPrefs.h"
#include "events/Constants.h"
#include "loggers/Debug.h"

using StorageData::PlayerInfo;

std::unique_ptr<PlayerInfo> InternalMember::playerInfo;
std::string InternalMember::prevSceneName;
std::optional<StorageData::LevelSettings> InternalMember::lastLevelSettings;
std::map<std::string, StorageData::LevelsCategorySettings> InternalMember::levelsCategories;
std::map<std::string, StorageData::LevelsCategorySettings> InternalMember::disableLevelsCategories;
std::optional<StorageData::LevelSettings> InternalMember::currentLevel_;

// Points into the static optional, so the next SetCurrentLevel may change or end the record behind
// it; fetch it again instead of keeping it across that call.
const StorageData::LevelSettings* InternalMember::CurrentLevel() { return currentLevel_ ? &*currentLevel_ : nullptr; }

void InternalMember::SetCurrentLevel(std::optional<StorageData::LevelSettings> level) {
    currentLevel_ = std::move(level);
}

namespace {

std::unique_ptr<PlayerInfo> FreshProfile() {
    auto info = std::make_unique<PlayerInfo>();
    // LoadData compares against this same constant; a saved profile carrying another version would
    // be wiped at the next load.
    info->version = PlayerInfo::currentVersion;
    return info;
}

// The first backup key that is free or already holds this very text.
std::string BackupKeyFor(const std::string& text) {
    // Stopping at a key with equal text means that loading the same damaged record twice leaves
    // one backup, not two. If "PlayerInfo.damaged" holds different text, "PlayerInfo.damaged.2" is
    // tried next, then ".3".
    std::string key = InternalMember::PLAYER_INFO_BACKUP_KEY;
    for (int n = 2; Engine::PlayerPrefs::HasKey(key) && Engine::PlayerPrefs::GetString(key) != text; ++n) {
        key = std::string(InternalMember::PLAYER_INFO_BACKUP_KEY) + "." + std::to_string(n);
    }
    return key;
}

}  // namespace

void InternalMember::LoadData() {
    const std::string text = Engine::PlayerPrefs::GetString(Utilities::Constants::PLAYER_INFO_KEY_PREFIX, "");
    if (text.empty() || text == "{}") {
        Engine::PlayerPrefs::DeleteAll();
        playerInfo = FreshProfile();
        return;
    }
    std::optional<PlayerInfo> parsed = PlayerInfo::FromJson(text);
    if (!parsed) {
        // Keep the unreadable text where a person can still recover it; the next save replaces
        // "PlayerInfo" with a sound record.
        const std::string backupKey = BackupKeyFor(text);
        Engine::PlayerPrefs::SetString(backupKey, text);
        Engine::PlayerPrefs::Save();
        Core::Loggers::Debug::LogError("InternalMember [LoadData] the stored \"PlayerInfo\" is not a JSON object (" +
                                       std::to_string(text.size()) + " bytes); kept it under \"" + backupKey +
                                       "\" and started from a new profile");
        playerInfo = FreshProfile();
        return;
    }
    if (parsed->version != PlayerInfo::currentVersion) {
        const int32_t sessionNumber = parsed->sessionNumber;
        Engine::PlayerPrefs::DeleteAll();
        playerInfo = FreshProfile();
        playerInfo->sessionNumber = sessionNumber;
        Engine::PlayerPrefs::Save();
        return;
    }
    playerInfo = std::make_unique<PlayerInfo>(std::move(*parsed));
}

void InternalMember::SavePlayerInfo() {
    if (!playerInfo) {
        Core::Loggers::Debug::LogError("InternalMember [SavePlayerInfo] no profile is loaded; call LoadData first");
        return;
    }
    playerInfo->Save();
}
