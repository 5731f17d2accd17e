#pragma once
// The stored profile a recording starts and ends with: every value of the key-value store in a
// data folder.

#include <filesystem>
#include <optional>
#include <string>

#include "replay/ReplayFile.h"

/// Every value stored in `directory`'s store; nothing for an empty path (no data folder).
std::optional<StoredPrefs> ReadStoredProfile(const std::filesystem::path& directory);

/// Stores `prefs` in `directory`'s store (created when missing); false with `error` set.
bool WriteStoredProfile(const std::filesystem::path& directory, const StoredPrefs& prefs, std::string& error);

/// "" when both hold the same values; else the first difference, e.g.
/// "PlayerInfo.coinsCount: recorded 120, replayed 80". Fields that hold the wall-clock time
/// (when the game last ran) are left out: they differ between any two runs.
std::string DescribeProfileDifference(const StoredPrefs& recorded, const StoredPrefs& replayed);
