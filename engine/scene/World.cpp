/*
 * Owns the game objects and runs their lifecycle and the frame loop. Tick advances the clock, then
 * runs starts, fixed steps, updates, coroutines, late updates and rendering, and does deferred
 * destruction and scene loads at the end. An object's activity follows from its scene, its
 * ancestors and its own flag: code that changes one of these calls RefreshActivation, which runs
 * the component hooks and fills the update lists. Destroy only marks and queues; the queue is
 * worked off after the hooks. Since hooks can call back into the world, work lists are swapped
 * out, copied or leased from a scratch stack.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"

namespace Engine {
namespace {
World* currentWorld = nullptr;

// Objects of a subtree, parents before children.
void CollectPreOrder(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    Transform& t = root.transform();
    for (int i = 0; i < t.ChildCount(); ++i) CollectPreOrder(*t.GetChild(i)->gameObject(), out);
}
}  // namespace

World::ScratchLists& World::TakeScratch() {
    // Depth counts the leases in use, and lists are kept for reuse at the same depth. Each set
    // sits behind its own unique_ptr, so references held by outer leases stay valid when scratch_
    // grows during a nested call.
    if (scratchDepth_ == scratch_.size()) scratch_.push_back(std::make_unique<ScratchLists>());
    ScratchLists& taken = *scratch_[scratchDepth_++];
    taken.subtree.clear();
    taken.activated.clear();
    taken.deactivated.clear();
    return taken;
}

World::ScratchLease::ScratchLease(World& world) : lists(world.TakeScratch()), world_(world) {}

World::ScratchLease::~ScratchLease() { --world_.scratchDepth_; }

World::World()
    : scenes_(std::make_unique<SceneManager>(*this)),
      templates_(std::make_unique<TemplateLibrary>(*this)),
      keptScene_(std::make_unique<Scene>(Scene::Kind::KeptAcrossLoads, "DontDestroyOnLoad", -1)),
      templateScene_(std::make_unique<Scene>(Scene::Kind::Templates, "Templates", -1)) {
    // Liveness decides whether objects can be active. The template scene isn't made live here, so
    // its objects get no Awake or OnEnable while they stay in it.
    keptScene_->live_ = true;
    activeSceneOwner_ = std::make_unique<Scene>(Scene::Kind::Level, "Untitled", -1);
    activeSceneOwner_->live_ = true;
    activeScene_ = activeSceneOwner_.get();
    currentWorld = this;
    // Room for the per-frame hooks and starts of a busy scene (pooled traffic starting mid-run).
    constexpr size_t kHooks = 1024;
    updates_.Reserve(kHooks);
    fixedUpdates_.Reserve(kHooks);
    lateUpdates_.Reserve(kHooks);
    pendingStarts_.reserve(kHooks / 4);
    startBatch_.reserve(kHooks / 4);
}

World::~World() {
    // Shutdown destroys the objects in live scenes with their hooks, and does nothing if it has
    // run before. The remaining objects are then freed ahead of the systems.
    Shutdown();
    // Template objects never had lifecycle calls; free them directly.
    objects_.clear();
    systems_.clear();
    if (currentWorld == this) currentWorld = nullptr;
}

World* World::Current() { return currentWorld; }
void World::MakeCurrent() { currentWorld = this; }

// --- Objects -------------------------------------------------------------------------------------

GameObject* World::CreateDetached(std::string name) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    // Remembers the slot in objects_ so FreeObject can find it without a search. The object is put
    // in no scene here, so the caller has to attach it.
    object->storageIndex_ = objects_.size();
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    return raw;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    GameObject* object = CreateDetached(std::move(name));
    if (parent) Attach(*object, *parent, false);
    else Attach(*object, *activeScene_);
    return object;
}

void World::SetSceneRecursive(GameObject& object, Scene* scene) {
    object.scene_ = scene;
    for (Transform* child : object.transform_.children_) SetSceneRecursive(*child->gameObject(), scene);
}

void World::Attach(GameObject& object, Scene& scene) {
    DetachFromParentOrScene(object);
    scene.roots_.push_back(&object);
    SetSceneRecursive(object, &scene);
    object.transform_.MarkDirty();
    RefreshActivation(object);
}

void World::Attach(GameObject& object, Transform& parent, bool worldPositionStays) {
    object.transform().SetParent(&parent, worldPositionStays);
}

// Only unlinks: scene_, the cached world placement and the activation state stay as they were, so
// callers must set the new scene, mark the transform dirty if it had a parent, and call
// RefreshActivation. A child isn't listed among its scene's roots, hence the either-or.
void World::DetachFromParentOrScene(GameObject& object) {
    Transform& t = object.transform_;
    if (t.parent_) {
        auto& siblings = t.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.parent_ = nullptr;
    } else if (object.scene_) {
        auto& roots = object.scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    }
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = object.transform().Root()->gameObject();
    if (root->scene_ == keptScene_.get()) return;
    if (root->scene_ && root->scene_->kind_ == Scene::Kind::Templates) {
        Log::Warning("DontDestroyOnLoad: '" + root->Name() + "' is a template and can't be kept");
        return;
    }
    DetachFromParentOrScene(*root);
    keptScene_->roots_.push_back(root);
    SetSceneRecursive(*root, keptScene_.get());
    RefreshActivation(*root);
}

// --- Lifecycle -----------------------------------------------------------------------------------

void World::RefreshActivation(GameObject& root) {
    // Recomputes the active flags of the subtree first and runs hooks afterwards, so a hook sees
    // the settled state of the whole subtree. An object whose flag doesn't change gets no hook
    // from here.
    const Transform* parent = root.transform_.parent_;
    const bool parentActive = parent ? parent->gameObject()->activeInHierarchy_
                                     : (root.scene_ && root.scene_->live_);
    // An OnEnable or OnDisable below may change activation again: the lists come from the
    // world's scratch stack, so enabling and disabling pooled objects allocates nothing.
    ScratchLease lease(*this);
    std::vector<GameObject*>& subtree = lease.lists.subtree;
    std::vector<GameObject*>& activated = lease.lists.activated;
    std::vector<GameObject*>& deactivated = lease.lists.deactivated;
    CollectPreOrder(root, subtree);

    for (GameObject* object : subtree) {
        const Transform* p = object->transform_.parent_;
        // Pre-order guarantees that the parent's flag is already the new one. A child with
        // activeSelf_ off stays off when the root turns on, and keeps its own children off as
        // well.
        const bool above = object == &root ? parentActive : p->gameObject()->activeInHierarchy_;
        const bool nowActive = above && object->activeSelf_ && !object->underConstruction_;
        if (nowActive == object->activeInHierarchy_) continue;
        object->activeInHierarchy_ = nowActive;
        (nowActive ? activated : deactivated).push_back(object);
    }

    // Enabling runs parents first; disabling runs children first.
    for (GameObject* object : activated) {
        // Goes by index because Awake or OnEnable may add components and grow the vector. An
        // object that an earlier hook turned off again is rejected inside ActivateComponent.
        for (size_t i = 0; i < object->components_.size(); ++i) ActivateComponent(*object->components_[i]);
    }
    for (auto it = deactivated.rbegin(); it != deactivated.rend(); ++it) {
        GameObject* object = *it;
        for (size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            DeactivateComponent(component);
            // Turning off the object also stops the component's coroutines; turning off just the
            // component through OnComponentEnabledChanged doesn't.
            coroutines_.StopAll(component);
        }
    }
}

void World::OnActiveChanged(GameObject& object) { RefreshActivation(object); }

void World::OnComponentAdded(Component& component) {
    if (component.owner_->activeInHierarchy_) ActivateComponent(component);
}

void World::OnComponentEnabledChanged(Component& component) {
    if (component.enabled_) ActivateComponent(component);
    else DeactivateComponent(component);
}

void World::OnLayerChanged(GameObject& object) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnLayerChanged(object);
}

void World::ActivateComponent(Component& component) {
    GameObject* owner = component.owner_;
    if (!owner->activeInHierarchy_ || component.destroyRequested_) return;
    // Awake runs once, on the first activation of the object, even for a component that is itself
    // disabled.
    if (!component.awoken_) {
        component.awoken_ = true;
        component.Awake();
    }
    // Awake may have disabled the component or its object, so both are checked here. enableCalled_
    // keeps OnEnable from running twice without an OnDisable in between.
    if (!component.enabled_ || component.enableCalled_ || !owner->activeInHierarchy_) return;
    component.enableCalled_ = true;
    component.OnEnable();
    if (!component.enableCalled_) return;  // disabled again from inside OnEnable
    // A component that has been started goes straight back into its per-frame lists; a new one is
    // queued once for Start and joins them afterwards, so no Update comes before Start.
    if (component.started_) {
        if (component.callbackMask_ & Component::kUpdate) updates_.Add(&component);
        if (component.callbackMask_ & Component::kFixedUpdate) fixedUpdates_.Add(&component);
        if (component.callbackMask_ & Component::kLateUpdate) lateUpdates_.Add(&component);
    } else if (!component.pendingStart_) {
        component.pendingStart_ = true;
        pendingStarts_.emplace_back(&component);
    }
}

void World::DeactivateComponent(Component& component) {
    // Pairs OnDisable with an earlier OnEnable. A queued Start stays in pendingStarts_;
    // RunPendingStarts skips it if the component is still off by then.
    if (!component.enableCalled_) return;
    component.enableCalled_ = false;
    updates_.Remove(&component);
    fixedUpdates_.Remove(&component);
    lateUpdates_.Remove(&component);
    component.OnDisable();
}

void World::RunPendingStarts() {
    // Starts may enable more components; keep going until none is waiting.
    // The batch storage is kept between calls (a Start that runs this again gets its own).
    std::vector<Ref<Component>> nested;
    std::vector<Ref<Component>>& batch = runningStarts_ ? nested : startBatch_;
    const bool outer = !runningStarts_;
    runningStarts_ = true;
    while (!pendingStarts_.empty()) {
        batch.clear();
        // Swapping empties pendingStarts_ before the Starts run, so components enabled by a Start
        // collect there for the next round and don't grow the vector being walked.
        batch.swap(pendingStarts_);
        for (const Ref<Component>& ref : batch) {
            Component* component = ref.Get();
            if (!component) continue;
            // Cleared before the checks: a component skipped because it is disabled can be queued
            // again by its next activation.
            component->pendingStart_ = false;
            if (component->started_ || !component->enableCalled_ || component->destroyRequested_) continue;
            component->started_ = true;
            component->Start();
            // Start may have disabled its own component, which then mustn't enter the lists. If it
            // was disabled and enabled again, it is in them already and Add does nothing.
            if (!component->enableCalled_) continue;
            if (component->callbackMask_ & Component::kUpdate) updates_.Add(component);
            if (component->callbackMask_ & Component::kFixedUpdate) fixedUpdates_.Add(component);
            if (component->callbackMask_ & Component::kLateUpdate) lateUpdates_.Add(component);
        }
    }
    batch.clear();
    if (outer) runningStarts_ = false;
}

// --- Destruction ---------------------------------------------------------------------------------

void World::Destroy(Object* target) {
    // A target already marked, directly or through an ancestor, is in the queue or goes with the
    // one that is, so nothing is queued twice.
    if (!target || target->destroyRequested_) return;
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        // Mark the whole subtree now, so nothing in it runs another per-frame hook this frame.
        ScratchLease lease(*this);
        std::vector<GameObject*>& subtree = lease.lists.subtree;
        CollectPreOrder(*object, subtree);
        for (GameObject* o : subtree) {
            o->destroyRequested_ = true;
            for (const auto& component : o->components_) component->destroyRequested_ = true;
        }
    }
    target->destroyRequested_ = true;
    destroyQueue_.emplace_back(target);
}

void World::Destroy(Object* target, float seconds) {
    if (!target) return;
    if (seconds <= 0.0f) {
        Destroy(target);
        return;
    }
    // The deadline is in scaled game time: 2.5 seconds asked for at time 10 falls due in the first
    // frame whose time reaches 12.5, and not at all while timeScale is 0.
    delayedDestroys_.push_back({Ref<Object>(target), time_.time + seconds});
}

void World::ProcessDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    std::vector<DelayedDestroy>& due = dueDestroys_;
    due.clear();
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
        if (!d.target) return true;
        if (d.time > time_.time) return false;
        due.push_back(d);
        return true;
    });
    for (const DelayedDestroy& d : due) Destroy(d.target.Get());
    due.clear();
}

void World::ProcessDestroyQueue() {
    // The batch storage is kept between calls (a teardown that runs this again gets its own).
    std::vector<Ref<Object>> nested;
    std::vector<Ref<Object>>& batch = destroying_ ? nested : destroyBatch_;
    const bool outer = !destroying_;
    destroying_ = true;
    while (!destroyQueue_.empty()) {
        batch.clear();
        batch.swap(destroyQueue_);
        for (const Ref<Object>& ref : batch) {
            Object* target = ref.Get();
            if (!target) continue;  // went with its parent
            if (auto* object = dynamic_cast<GameObject*>(target)) DestroyObjectNow(*object);
            else if (auto* component = dynamic_cast<Component*>(target)) DestroyComponentNow(*component);
        }
    }
    batch.clear();
    if (outer) destroying_ = false;
}

void World::DestroyObjectNow(GameObject& root) {
    ScratchLease lease(*this);
    std::vector<GameObject*>& subtree = lease.lists.subtree;
    CollectPreOrder(root, subtree);
    for (GameObject* object : subtree) {
        // The active flags are cleared before any hook, so enabling or adding a component during
        // teardown doesn't activate it.
        object->destroyRequested_ = true;
        object->activeInHierarchy_ = false;
    }
    // Children first, in reverse: disable, then destroy.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* object = *it;
        for (size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            component.destroyRequested_ = true;
            DeactivateComponent(component);
            coroutines_.StopAll(component);
        }
    }
    // A second pass, so that OnDisable has run on the whole subtree before the first OnDestroy.
    // For a root A with children B and C the order in both passes is C, B, A. Components that were
    // never awoken get no OnDestroy.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* object = *it;
        for (size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            coroutines_.StopAll(component);  // OnDisable/OnDestroy of others may have started some
            if (component.awoken_) component.OnDestroy();
        }
    }
    DetachFromParentOrScene(root);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) FreeObject(**it);
}

void World::DestroyComponentNow(Component& component) {
    component.destroyRequested_ = true;
    DeactivateComponent(component);
    coroutines_.StopAll(component);
    if (component.awoken_) component.OnDestroy();
    coroutines_.StopAll(component);
    auto& list = component.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void World::FreeObject(GameObject& object) {
    // Children were freed first; the child list only holds stale entries now.
    object.transform_.children_.clear();
    const size_t index = object.storageIndex_;
    if (index >= objects_.size() || objects_[index].get() != &object) return;
    // Fills the hole with the last object: freeing slot 1 of 4 moves the object in slot 3 there
    // and sets its storageIndex_ to 1. The object itself is released at the end, when the table is
    // consistent again for code its destructor may run.
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->storageIndex_ = index;
    }
    objects_.pop_back();
    owned.reset();
}

// --- Copies --------------------------------------------------------------------------------------

void World::CopyFields(Component& original, Component& copy, const RemapTable& remap) {
    // The first Reflect call collects the addresses of the original's fields, the second assigns
    // to the copy's. The address list carries no names, so both calls must visit the fields in the
    // same order.
    std::vector<void*> addresses;
    FieldVisitor gather = FieldVisitor::Gatherer(addresses);
    original.Reflect(gather);
    FieldVisitor assign = FieldVisitor::Copier(addresses, remap);
    copy.Reflect(assign);
}

GameObject* World::CopyHierarchy(const GameObject& original, RemapTable& remap) {
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    auto build = [&](auto& self, const GameObject& source, GameObject* parentCopy) -> GameObject* {
        GameObject* copy = CreateDetached(source.name_);
        // While this is set RefreshActivation treats the copy as inactive, so Awake and OnEnable
        // can't run on fields that aren't copied yet.
        copy->underConstruction_ = true;
        copy->tag_ = source.tag_;
        copy->layer_ = source.layer_;
        copy->activeSelf_ = source.activeSelf_;
        copy->transform_.localPosition_ = source.transform_.localPosition_;
        copy->transform_.localRotation_ = source.transform_.localRotation_;
        copy->transform_.localScale_ = source.transform_.localScale_;
        if (parentCopy) {
            copy->transform_.parent_ = &parentCopy->transform_;
            parentCopy->transform_.children_.push_back(&copy->transform_);
        }
        remap.Add(&source, copy);
        pairs.emplace_back(&source, copy);
        for (const auto& component : source.components_) {
            std::unique_ptr<Component> made = ComponentRegistry::Instance().CreateLike(*component);
            if (!made) {
                Log::Error("Instantiate: component " + component->TypeName() + " on '" + source.name_ +
                           "' is not registered and can't be copied");
                continue;
            }
            made->enabled_ = component->enabled_;
            remap.Add(component.get(), made.get());
            copy->AddComponent(std::move(made));
        }
        for (const Transform* child : source.transform_.children_) self(self, *child->gameObject(), copy);
        return copy;
    };
    GameObject* root = build(build, original, nullptr);

    // Fields second, when every copy exists, so inner references can be remapped.
    for (const auto& [source, copy] : pairs) {
        for (const auto& component : source->components_) {
            if (Object* made = remap.Find(component.get())) {
                CopyFields(*component, *static_cast<Component*>(made), remap);
            }
        }
    }
    for (const auto& pair : pairs) pair.second->underConstruction_ = false;
    // Just the root is renamed: "Car" with a child "Wheel" becomes "Car(Clone)" with a child
    // "Wheel".
    root->name_ = original.name_ + "(Clone)";
    return root;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    RemapTable remap;
    // The copy is complete before Attach, which is where its components wake up, provided the
    // parent or scene is active. This is how an inactive template yields active instances.
    GameObject* copy = CopyHierarchy(original, remap);
    if (parent) Attach(*copy, *parent, worldPositionStays);
    else Attach(*copy, *activeScene_);
    return copy;
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    RemapTable remap;
    GameObject* copy = CopyHierarchy(original, remap);
    // The copy has no parent yet, so these are stored as world values and Attach converts them.
    // Under an unrotated parent at x = 4 with scale 2, a copy of scale 1 asked to be at x = 10
    // gets local x = 3 and local scale 0.5.
    copy->transform().SetPositionAndRotation(position, rotation);
    if (parent) Attach(*copy, *parent, true);
    else Attach(*copy, *activeScene_);
    return copy;
}

// --- Finding -------------------------------------------------------------------------------------

void World::ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive) const {
    auto walk = [&](auto& self, GameObject& object) -> void {
        if (!includeInactive && !object.activeInHierarchy_) return;
        visit(object);
        for (Transform* child : object.transform_.children_) self(self, *child->gameObject());
    };
    // The roots are copied (a visit may add or remove some) into kept storage.
    ScratchLease lease(const_cast<World&>(*this));
    std::vector<GameObject*>& roots = lease.lists.activated;
    for (Scene* scene : LiveScenes()) {
        roots.assign(scene->roots_.begin(), scene->roots_.end());
        for (GameObject* root : roots) walk(walk, *root);
    }
}

namespace {

// First active object, depth-first and parents first, that `match` accepts. A search only reads
// the tree, so it walks the live lists as they are: no copy, nothing allocated.
template <class Match>
GameObject* FindFirstActive(GameObject& object, const Match& match) {
    if (!object.ActiveInHierarchy()) return nullptr;
    if (match(object)) return &object;
    const Transform& t = object.transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        if (GameObject* found = FindFirstActive(*t.GetChild(i)->gameObject(), match)) return found;
    }
    return nullptr;
}

}  // namespace

// Searches the live scenes in order and returns the first active match; objects with the same name
// further on are not reported. An object marked by Destroy still matches until it is torn down.
GameObject* World::Find(std::string_view name) const {
    for (Scene* scene : LiveScenes()) {
        for (GameObject* root : scene->roots_) {
            if (GameObject* found = FindFirstActive(*root, [name](const GameObject& o) { return o.name_ == name; })) {
                return found;
            }
        }
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (Scene* scene : LiveScenes()) {
        for (GameObject* root : scene->roots_) {
            if (GameObject* found = FindFirstActive(*root, [tag](const GameObject& o) { return o.tag_ == tag; })) {
                return found;
            }
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    ForEachObject([&](GameObject& object) {
        if (object.tag_ == tag) found.push_back(&object);
    }, false);
    return found;
}

// --- Frame loop ----------------------------------------------------------------------------------

void World::RunFixedSteps() {
    // With a step of 0.02 and an empty accumulator, a frame of 0.05 runs two steps and carries
    // about 0.01 into the next frame.
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    const double step = time_.fixedDeltaTime;
    // The small tolerance keeps rounding in the sum from putting off a step that is due. A step of
    // zero or less runs nothing.
    while (time_.fixedAccumulator >= step - 1e-9 && step > 0.0) {
        if (steps == time_.maxFixedStepsPerFrame) {
            // With a limit of 3 and a step of 0.02, a 0.1 frame runs three steps and discards the
            // remaining 0.04.
            time_.fixedAccumulator = 0.0;  // drop the backlog rather than spiral
            break;
        }
        ++steps;
        time_.fixedAccumulator -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        const float frameDelta = time_.deltaTime;
        time_.deltaTime = time_.fixedDeltaTime;
        fixedUpdates_.ForEach([](Component& c) {
            if (!c.destroyRequested_) c.FixedUpdate();
        });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPhysicsStep(*this, time_.fixedDeltaTime);
        time_.deltaTime = frameDelta;
        time_.inFixedStep = false;
        RunPendingStarts();
    }
}

void World::Tick(float unscaledDeltaTime) {
    MakeCurrent();
    ++time_.frameCount;
    time_.unscaledDeltaTime = std::max(0.0f, unscaledDeltaTime);
    time_.unscaledTime += time_.unscaledDeltaTime;
    // The cap applies before the scale: a 0.5 second hitch with a maximum of 0.1 and a timeScale
    // of 0.5 gives 0.05. unscaledTime still advances by the full 0.5.
    time_.deltaTime = std::min(time_.unscaledDeltaTime, time_.maximumDeltaTime) * std::max(0.0f, time_.timeScale);
    time_.time += time_.deltaTime;

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameStart(*this);
    RunPendingStarts();
    RunFixedSteps();
    RunPendingStarts();
    updates_.ForEach([](Component& c) {
        if (!c.destroyRequested_) c.Update();
    });
    coroutines_.RunSequencePhase();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterUpdate(*this);
    lateUpdates_.ForEach([](Component& c) {
        if (!c.destroyRequested_) c.LateUpdate();
    });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender(*this);
    coroutines_.RunEndOfFramePhase();
    ProcessDelayedDestroys();
    ProcessDestroyQueue();
    scenes_->ApplyPendingLoad();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameEnd(*this);
}

void World::SendToComponents(const std::function<void(Component&)>& call) {
    // Targets are gathered before the first call, so a callback may change the hierarchy without
    // disturbing the walk, and a target destroyed by an earlier callback is skipped.
    std::vector<Ref<Component>> targets;
    ForEachObject([&](GameObject& object) {
        for (const auto& component : object.components_) {
            if (component->IsActiveAndEnabled()) targets.emplace_back(component.get());
        }
    }, false);
    for (const Ref<Component>& ref : targets) {
        if (Component* component = ref.Get()) call(*component);
    }
}

void World::SetApplicationFocus(bool hasFocus) {
    SendToComponents([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void World::SetApplicationPause(bool paused) {
    SendToComponents([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::SwapActiveScene(std::unique_ptr<Scene> scene) {
    // The old scene is still the active one here, so objects its teardown hooks create land in it
    // and DestroyAllIn can pick them up.
    if (activeScene_) DestroyAllIn(*activeScene_);
    activeSceneOwner_ = std::move(scene);
    activeScene_ = activeSceneOwner_.get();
    // Makes the new scene's objects eligible to be active; the loop below then wakes them. It
    // walks a copy because Awake may add or move roots.
    activeScene_->live_ = true;
    const std::vector<GameObject*> roots = activeScene_->roots_;
    for (GameObject* root : roots) RefreshActivation(*root);
}

void World::Shutdown() {
    if (shutDown_) return;
    // Set first, so the destructor after an explicit Shutdown, or a call from a quit hook, doesn't
    // repeat the teardown.
    shutDown_ = true;
    SendToComponents([](Component& c) { c.OnApplicationQuit(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnShutdown(*this);
    for (Scene* scene : LiveScenes()) DestroyAllIn(*scene);
}

void World::DestroyAllIn(Scene& scene) {
    // Teardown calls may create objects in the scene that is going; a few passes take those too.
    for (int pass = 0; pass < 8 && !scene.roots_.empty(); ++pass) {
        const std::vector<Ref<GameObject>> roots(scene.roots_.begin(), scene.roots_.end());
        for (const Ref<GameObject>& root : roots) {
            if (GameObject* object = root.Get()) DestroyObjectNow(*object);
        }
        ProcessDestroyQueue();
    }
    if (!scene.roots_.empty()) {
        Log::Error("Scene '" + scene.name_ + "': objects kept being created while it was torn down; " +
                   std::to_string(scene.roots_.size()) + " left behind");
        // Take them out of play: disabled, outside every scene, freed with the world.
        const std::vector<GameObject*> left = scene.roots_;
        scene.roots_.clear();
        for (GameObject* object : left) {
            // With no scene RefreshActivation computes them as inactive, so the OnDisable of
            // enabled components runs now. The destructor frees them later from objects_.
            SetSceneRecursive(*object, nullptr);
            RefreshActivation(*object);
        }
    }
}

}  // namespace Engine
