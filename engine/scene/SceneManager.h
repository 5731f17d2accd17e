#pragma once
// The build order (assets/build.json) and scene changes. A load takes effect at the end of the
// frame it was asked for: the old scene's objects get their disabled and destroyed calls, objects
// kept across loads stay, and the new scene's objects are created and enabled.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ObjectLoader;
class Scene;
class World;

/// A background load: progress over several frames, completion reported once.
class AsyncSceneLoad {
public:
    /// 0..1; reaches 0.9 when the scene is built and waits for activation, 1 when it is active.
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    /// When false, the loaded scene waits at 0.9 until this is set.
    bool allowSceneActivation = true;
    /// Called once, at the end of the frame in which the scene became active.
    std::function<void()> completed;
    int BuildIndex() const { return buildIndex_; }

private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    int buildIndex_ = -1;
};

class SceneManager {
public:
    struct BuildEntry {
        std::string name;  // file stem: "Level1"
        std::string path;  // relative to the assets folder: "scenes/Level1.json"
        /// Part of the played level sequence; false for scenes reached only by index (sandboxes).
        bool level = true;
    };

    explicit SceneManager(World& world);
    ~SceneManager();

    /// Reads {"scenes": ["scenes/Boot.json", ...]}; false with an error line when it can't. An
    /// entry may also be {"path": "scenes/X.json", "level": false}: a scene outside the level
    /// sequence, loaded only by index or name.
    bool LoadBuildOrder(const std::filesystem::path& file);
    void SetBuildOrder(std::vector<BuildEntry> entries);
    const std::vector<BuildEntry>& BuildOrder() const { return build_; }
    int SceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }

    /// Build index of the active scene (-1 before any scene was loaded).
    int ActiveSceneBuildIndex() const;
    std::string ActiveSceneName() const;

    /// Asks for a scene change at the end of this frame; false (with an error line) for an
    /// index or name that is not in the build order.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    /// Loads over the following frames; nullptr for an unknown index.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int buildIndex);
    /// Loads a scene at once, outside the frame loop (start-up and tests).
    bool LoadSceneNow(int buildIndex);

    /// Called by the world at the end of every frame.
    void ApplyPendingLoad();

    /// Objects created per frame by a background load.
    int asyncRootsPerFrame = 4;

private:
    std::unique_ptr<Scene> BuildScene(int buildIndex);
    void StepAsync();
    void DiscardAsync();

    World& world_;
    std::vector<BuildEntry> build_;
    int pendingIndex_ = -1;
    std::shared_ptr<AsyncSceneLoad> async_;
    std::unique_ptr<ObjectLoader> asyncLoader_;
    std::unique_ptr<Scene> asyncScene_;
    std::vector<std::unique_ptr<Scene>> retired_;
    int asyncStage_ = 0;
};

}  // namespace Engine
