#pragma once
// Writes a player profile into a data folder the way the game stores it, for tests that start
// the real binary from a given profile (most often one that has seen the start tutorial).

#include <filesystem>

#include "data/PlayerInfo.h"
#include "engine/storage/KeyValueStore.h"
#include "events/Constants.h"

namespace TestSupport {

/// A fresh profile past the start tutorial, so a level starts at once.
inline StorageData::PlayerInfo TutorialSeenProfile() {
    StorageData::PlayerInfo info;
    info.version = StorageData::PlayerInfo::currentVersion;
    info.tutorialStartTipWasShow = true;
    return info;
}

/// Stores `info` in the data folder `folder`; false when the store can't be written.
inline bool StoreProfile(const std::filesystem::path& folder, const StorageData::PlayerInfo& info) {
    auto store = Engine::KeyValueStore::OpenInDirectory(folder);
    store->SetString(Utilities::Constants::PLAYER_INFO_KEY_PREFIX, info.ToJson());
    return store->Flush();
}

}  // namespace TestSupport
