/*
 * Keeps the build order and carries out scene changes, either in one go or in the background.
 * LoadScene only notes an index, and LoadSceneAsync only sets up a handle; the work happens in
 * ApplyPendingLoad, which runs a noted direct load or else advances the background load by one
 * step. Both ways build a complete Scene of attached roots first and then hand it to the world to
 * swap in. At most one background load exists at a time, and a newer request of either kind
 * discards it.
 */
#include "engine/scene/SceneManager.h"

#include "engine/storage/AssetPath.h"
#include "engine/storage/JsonFile.h"
#include "engine/platform/Log.h"
#include "engine/scene/ObjectLoader.h"
#include "engine/scene/World.h"

namespace Engine {

SceneManager::SceneManager(World& world) : world_(world) {}
// Defined here because the header only forward-declares ObjectLoader and Scene, and destroying the
// unique_ptr members needs the full types.
SceneManager::~SceneManager() = default;

bool SceneManager::LoadBuildOrder(const std::filesystem::path& file) {
    const auto json = ReadJsonFile(file, file.string());
    if (!json) return false;
    if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
        Log::Error(file.string() + ": expected {\"scenes\": [\"scenes/Name.json\", ...]}");
        return false;
    }
    // Collected in a local, so one bad entry rejects the whole file and leaves the previous build
    // order in place.
    std::vector<BuildEntry> entries;
    for (const auto& item : (*json)["scenes"]) {
        const bool entryObject = item.is_object() && item.contains("path") && item["path"].is_string() &&
                                 (!item.contains("level") || item["level"].is_boolean());
        if (!item.is_string() && !entryObject) {
            Log::Error(file.string() + ": scenes: every entry must be a path string or {\"path\": \"scenes/X.json\", "
                                       "\"level\": false}, got " + item.dump());
            return false;
        }
        const std::string path = entryObject ? item["path"].get<std::string>() : item.get<std::string>();
        const bool level = entryObject ? item.value("level", true) : true;
        // The scene name is the file stem: "scenes/Level1.json" becomes "Level1", which is what
        // LoadScene matches by name.
        entries.push_back({std::filesystem::path(path).stem().string(), path, level});
    }
    SetBuildOrder(std::move(entries));
    return true;
}

void SceneManager::SetBuildOrder(std::vector<BuildEntry> entries) { build_ = std::move(entries); }

int SceneManager::ActiveSceneBuildIndex() const {
    const Scene* scene = world_.ActiveScene();
    return scene ? scene->BuildIndex() : -1;
}

std::string SceneManager::ActiveSceneName() const {
    const Scene* scene = world_.ActiveScene();
    return scene ? scene->Name() : std::string();
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error("LoadScene: build index " + std::to_string(buildIndex) + " is not in the build order (0.." +
                   std::to_string(SceneCountInBuildSettings() - 1) + ")");
        return false;
    }
    // A second request before the frame ends overwrites the first, so the last one wins.
    pendingIndex_ = buildIndex;
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    for (size_t i = 0; i < build_.size(); ++i) {
        // If two entries share a stem, the earlier one is loaded; the other can be reached by
        // index.
        if (build_[i].name == name) return LoadScene(static_cast<int>(i));
    }
    Log::Error("LoadScene: no scene named \"" + std::string(name) + "\" in the build order");
    return false;
}

std::unique_ptr<Scene> SceneManager::BuildScene(int buildIndex) {
    const BuildEntry& entry = build_[static_cast<size_t>(buildIndex)];
    std::string error;
    const auto file = ResolveAssetPath(world_.AssetsRoot(), entry.path, "", &error);
    if (!file) {
        Log::Error("Scene \"" + entry.name + "\": " + error);
        return nullptr;
    }
    const auto json = ReadJsonFile(*file, file->string());
    if (!json) return nullptr;
    auto scene = std::make_unique<Scene>(Scene::Kind::Level, entry.name, buildIndex);
    ObjectLoader loader(world_, file->string());
    for (GameObject* root : loader.LoadAll(*json)) world_.Attach(*root, *scene);
    return scene;
}

bool SceneManager::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error("LoadScene: build index " + std::to_string(buildIndex) + " is not in the build order");
        return false;
    }
    // Built in full before the swap, so a file that can't be found or parsed leaves the current
    // scene active.
    std::unique_ptr<Scene> scene = BuildScene(buildIndex);
    if (!scene) return false;
    world_.SwapActiveScene(std::move(scene));
    return true;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error("LoadSceneAsync: build index " + std::to_string(buildIndex) + " is not in the build order");
        return nullptr;
    }
    DiscardAsync();
    async_ = std::make_shared<AsyncSceneLoad>();
    async_->buildIndex_ = buildIndex;
    asyncStage_ = 0;
    return async_;
}

// Runs at most one stage per call. With 10 roots and 4 per frame, call 1 parses, calls 2 to 4
// build 4, 4 and 2 roots with progress 0.42, 0.74 and 0.9, and call 5 swaps the scene in if
// activation is allowed.
void SceneManager::StepAsync() {
    AsyncSceneLoad& load = *async_;
    const BuildEntry& entry = build_[static_cast<size_t>(load.buildIndex_)];
    if (asyncStage_ == 0) {  // read and parse
        std::string error;
        const auto file = ResolveAssetPath(world_.AssetsRoot(), entry.path, "", &error);
        std::optional<Json> json;
        if (!file) Log::Error("Scene \"" + entry.name + "\": " + error);
        else json = ReadJsonFile(*file, file->string());
        asyncLoader_ = std::make_unique<ObjectLoader>(world_, file ? file->string() : entry.path);
        if (!json || !asyncLoader_->Begin(*json)) {
            load.failed_ = true;
            // The flags are set before the reset, which may free the load if the caller kept no
            // handle. completed isn't called on this path.
            load.done_ = true;
            async_.reset();
            return;
        }
        asyncScene_ = std::make_unique<Scene>(Scene::Kind::Level, entry.name, load.buildIndex_);
        load.progress_ = 0.1f;
        asyncStage_ = 1;
        return;
    }
    if (asyncStage_ == 1) {  // build objects a few roots per frame
        bool more = true;
        // At least one root is tried per frame, even if asyncRootsPerFrame is 0 or negative, so
        // the load can't stall.
        for (int i = 0; i < std::max(1, asyncRootsPerFrame) && more; ++i) more = asyncLoader_->BuildNextRoot();
        // The minimum of 1 avoids dividing by zero for an empty "objects" list.
        const size_t total = std::max<size_t>(1, asyncLoader_->RootCount());
        load.progress_ = 0.1f + 0.8f * static_cast<float>(asyncLoader_->BuiltCount()) / static_cast<float>(total);
        if (!more) {
            for (GameObject* root : asyncLoader_->Finish()) world_.Attach(*root, *asyncScene_);
            load.progress_ = 0.9f;
            asyncStage_ = 2;
        }
        return;
    }
    if (asyncStage_ == 2 && load.allowSceneActivation) {
        world_.SwapActiveScene(std::move(asyncScene_));
        asyncLoader_.reset();
        load.progress_ = 1.0f;
        load.done_ = true;
        // Moved out before the callback, so that completed may start another background load
        // without it being cleared here, and the finished load stays alive during the call.
        std::shared_ptr<AsyncSceneLoad> finished = std::move(async_);
        if (finished->completed) finished->completed();
    }
}

void SceneManager::DiscardAsync() {
    // Objects a replaced background load already built go with this frame's destructions; their
    // scene stays until then, since they still name it.
    if (asyncLoader_) {
        for (GameObject* root : asyncLoader_->BuiltRoots()) world_.Destroy(root);
    }
    if (asyncScene_) retired_.push_back(std::move(asyncScene_));
    async_.reset();
    asyncLoader_.reset();
}

void SceneManager::ApplyPendingLoad() {
    // Must come before DiscardAsync below: a scene retired there has objects still awaiting
    // destruction, so it is kept until the next call.
    retired_.clear();  // the frame's destructions have run
    if (pendingIndex_ >= 0) {
        const int index = pendingIndex_;
        // Reset before loading, so a LoadScene request made during the swap is kept for the next
        // call.
        pendingIndex_ = -1;
        DiscardAsync();  // a direct load replaces a background one
        LoadSceneNow(index);
        return;
    }
    if (async_) StepAsync();
}

}  // namespace Engine
