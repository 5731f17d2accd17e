/*
 * Keeps one process-wide key-value store, opened on first use from the configured folder and held
 * until closed or replaced.
 */
#include "engine/storage/PlayerPrefs.h"

namespace Engine {

namespace {

struct PrefsState {
    std::filesystem::path directory;
    std::unique_ptr<KeyValueStore> store;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

}  // namespace

void PlayerPrefs::Configure(const std::filesystem::path& directory) {
    State().directory = directory;
    // The store's destructor doesn't flush, so changes still pending here are lost.
    State().store.reset();
}

void PlayerPrefs::Use(std::unique_ptr<KeyValueStore> store) {
    // With no folder set, Store() after Close() gives an empty in-memory store.
    State().directory.clear();
    State().store = std::move(store);
}

KeyValueStore& PlayerPrefs::Store() {
    PrefsState& state = State();
    if (!state.store) {
        state.store = state.directory.empty() ? std::make_unique<KeyValueStore>()
                                              : KeyValueStore::OpenInDirectory(state.directory);
    }
    return *state.store;
}

void PlayerPrefs::Close() {
    PrefsState& state = State();
    if (!state.store) return;
    state.store->Flush();
    // The next Store() call opens the store again.
    state.store.reset();
}

}  // namespace Engine
