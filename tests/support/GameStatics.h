#pragma once
// Resets the game's process-wide state between tests on the real assets: an in-memory store, no
// profile loaded, no current level, no coins carried over, no cached settings, field objects,
// pools, recorded haptics or cached resources, and analytics written to `analyticsFolder`.

#include <filesystem>
#include <memory>
#include <optional>

#include "core/GameField.h"
#include "core/GameManager.h"
#include "data/InternalMember.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/Haptics.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "services/PoolManager.h"

namespace TestSupport {

inline void ResetGameStatics(const std::filesystem::path& analyticsFolder) {
    Engine::PlayerPrefs::Use(std::make_unique<Engine::KeyValueStore>());
    InternalMember::playerInfo.reset();
    InternalMember::SetCurrentLevel(std::nullopt);
    GameManager::collectCoinsOnLevel = 0;
    GameManager::ForgetCachedSettings();
    GameField::fieldObjects.clear();
    PoolManager::ForgetAllPools();
    Engine::Haptics::ClearRecorded();
    Engine::Resources::ClearCache();
    Engine::AnalyticsLog::Configure(analyticsFolder);
}

/// Lets go of what ResetGameStatics set up; call after the world has shut down.
inline void ReleaseGameStatics() {
    Engine::AnalyticsLog::Configure({});
    Engine::PlayerPrefs::Use(nullptr);
    InternalMember::playerInfo.reset();
    GameField::fieldObjects.clear();
    GameManager::ForgetCachedSettings();
}

}  // namespace TestSupport
