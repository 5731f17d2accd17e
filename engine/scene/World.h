#pragma once
// One running game: its objects and scenes, the lifecycle calls, the frame loop, the timed
// sequences and the engine systems (input, physics, tweens, rendering, audio).
//
// Frame order (Tick):
//   systems' frame start (input) → Start of new components → physics steps (FixedUpdate, then
//   the step and its contact calls) → Update → timed sequences → systems' after-update (tweens)
//   → LateUpdate → render → end-of-frame waits → destruction → scene change.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/CoroutineScheduler.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Scene.h"
#include "engine/time/TimeState.h"
#include "engine/scene/UpdateList.h"

namespace Engine {

class SceneManager;
class TemplateLibrary;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that static helpers (Time, Object::Instantiate, Find...) use: the newest one
    /// made current, or the newest constructed.
    static World* Current();
    void MakeCurrent();

    TimeState& Time() { return time_; }
    const TimeState& Time() const { return time_; }

    /// Folder that scene, template and settings files are read from.
    const std::filesystem::path& AssetsRoot() const { return assetsRoot_; }
    void SetAssetsRoot(std::filesystem::path root) { assetsRoot_ = std::move(root); }

    // --- Objects ---------------------------------------------------------------------------------

    /// New active object, a root of the active scene or a child of `parent`.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    /// Requests destruction of an object (with its children) or of a single component. It keeps
    /// working until the end of the frame; then it gets its disabled and destroyed calls and every
    /// Ref to it reads as empty.
    void Destroy(Object* target);
    /// Destroys after `seconds` of game time.
    void Destroy(Object* target, float seconds);

    /// Copies a hierarchy with every component's authored fields. References into the copied
    /// hierarchy point at the copies; references outside stay. The copy is named "name(Clone)".
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    /// Copies the object a component sits on; returns the matching component of the copy.
    template <class T>
    T* Instantiate(const T& component, Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const T& component, const Vector3& position, const Quaternion& rotation,
                   Transform* parent = nullptr);

    /// First object (depth-first through the live scenes) with the name; nullptr if none.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// Calls `visit` for every object of the live scenes, depth-first, parents first.
    void ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive = true) const;

    /// Moves a root object into the scene that survives loads.
    void DontDestroyOnLoad(GameObject& object);

    // --- Frame loop ------------------------------------------------------------------------------

    /// Runs one frame that lasted `unscaledDeltaTime` real seconds.
    void Tick(float unscaledDeltaTime);

    void SetApplicationFocus(bool hasFocus);
    void SetApplicationPause(bool paused);
    /// Asks the application to end after this frame.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    /// Sends the quit call to every component, then destroys every object. Idempotent.
    void Shutdown();

    CoroutineScheduler& Coroutines() { return coroutines_; }
    SceneManager& Scenes() { return *scenes_; }
    TemplateLibrary& Templates() { return *templates_; }

    /// Adds a system; it lives as long as the world. Safe during a frame, also from inside another
    /// system's call: the new system takes part from the next phase on.
    template <class S>
    S* AddSystem(std::unique_ptr<S> system);
    /// The system of type S, or nullptr.
    template <class S>
    S* GetSystem() const;
    const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return systems_; }

    // --- Engine internals used by GameObject, Component, SceneManager and the loaders ------------

    /// Object built outside every scene, inactive, with no lifecycle calls until it is attached.
    GameObject* CreateDetached(std::string name);
    /// Places a detached object as a root of `scene` (or under `parent`) and runs the calls.
    void Attach(GameObject& object, Scene& scene);
    void Attach(GameObject& object, Transform& parent, bool worldPositionStays);
    void OnActiveChanged(GameObject& object);
    void OnComponentAdded(Component& component);
    void OnComponentEnabledChanged(Component& component);
    void OnLayerChanged(GameObject& object);
    /// Builds a detached copy of a hierarchy and fills `remap` with original → copy.
    GameObject* CopyHierarchy(const GameObject& original, RemapTable& remap);
    /// Copies one component's authored fields (used by Instantiate and scene template overrides).
    static void CopyFields(Component& original, Component& copy, const RemapTable& remap);
    /// Scenes in walk order: the active level scene, then the one kept across loads.
    std::array<Scene*, 2> LiveScenes() const { return {activeScene_, keptScene_.get()}; }
    Scene* ActiveScene() const { return activeScene_; }
    Scene& KeptScene() { return *keptScene_; }
    Scene& TemplateScene() { return *templateScene_; }
    /// Makes `scene` the active level scene, destroying the old one's objects (kept objects stay).
    void SwapActiveScene(std::unique_ptr<Scene> scene);
    /// Destroys everything that was requested, until nothing more is.
    void ProcessDestroyQueue();

private:
    friend class Transform;

    struct DelayedDestroy {
        Ref<Object> target;
        double time;
    };

    void RefreshActivation(GameObject& root);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void RunPendingStarts();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void DetachFromParentOrScene(GameObject& object);
    void FreeObject(GameObject& object);
    void SetSceneRecursive(GameObject& object, Scene* scene);
    void SendToComponents(const std::function<void(Component&)>& call);
    void RunFixedSteps();
    void ProcessDelayedDestroys();
    void DestroyAllIn(Scene& scene);

    TimeState time_;
    std::filesystem::path assetsRoot_;
    CoroutineScheduler coroutines_{time_};
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<TemplateLibrary> templates_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, in no particular order
    std::unique_ptr<Scene> activeSceneOwner_;
    Scene* activeScene_ = nullptr;
    std::unique_ptr<Scene> keptScene_;
    std::unique_ptr<Scene> templateScene_;

    UpdateList updates_{&Component::updateSlot_};
    UpdateList fixedUpdates_{&Component::fixedUpdateSlot_};
    UpdateList lateUpdates_{&Component::lateUpdateSlot_};
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> startBatch_;  // storage of the starts being run
    bool runningStarts_ = false;
    // Object lists of activation and destruction walks, kept from call to call. The walks call
    // into components that may start another walk, so each nesting depth has its own lists.
    struct ScratchLists {
        std::vector<GameObject*> subtree;
        std::vector<GameObject*> activated;
        std::vector<GameObject*> deactivated;
    };
    class ScratchLease {
    public:
        explicit ScratchLease(World& world);
        ~ScratchLease();
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        ScratchLists& lists;

    private:
        World& world_;
    };
    ScratchLists& TakeScratch();
    std::vector<std::unique_ptr<ScratchLists>> scratch_;
    size_t scratchDepth_ = 0;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<DelayedDestroy> dueDestroys_;  // storage of ProcessDelayedDestroys
    std::vector<Ref<Object>> destroyBatch_;    // storage of the destroys being run
    bool destroying_ = false;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

}  // namespace Engine

#include "engine/scene/World.inl"
