#pragma once
// The game's key-value store, called statically from game code (the player's profile, the admin
// panel's values). One store per process; see KeyValueStore for what it guarantees.
//
// The application points it at a data directory once at start-up (Configure); the file there is
// opened, and created when missing, on first use. Without a configured directory (tests, tools)
// the store lives in memory. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/KeyValueStore.h"

namespace Engine {

class PlayerPrefs {
public:
    /// Uses `<directory>/prefs.sqlite` from the next call on; an empty path means in memory.
    /// Closes the store used so far without flushing it.
    static void Configure(const std::filesystem::path& directory);
    /// Uses `store` from now on (tests); nullptr returns to the unconfigured in-memory store.
    static void Use(std::unique_ptr<KeyValueStore> store);
    /// The store, opened on first use.
    static KeyValueStore& Store();
    /// Flushes pending changes if a store was opened (as the platform does when the application
    /// quits), then closes it; the next call opens it again.
    static void Close();

    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    /// The stored value, or `defaultValue` when the key is absent or holds another type.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Store().GetInt(key, defaultValue); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    /// Writes every change to disk now and waits until it is durable; false (with an error line)
    /// when it failed, the changes then stay pending.
    static bool Save() { return Store().Flush(); }
};

}  // namespace Engine
