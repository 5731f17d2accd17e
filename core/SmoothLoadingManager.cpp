/*
 * Works off a queue of instantiation requests in a coroutine, one entry per step.
 * RegisterNewObject appends to the live manager's queue and wakes the sequence, which takes the
 * front entry, creates its prefab and hands the instance back to the requester. Awake publishes
 * the manager through a static handle, so requests are refused while no manager has woken. A
 * scene-load event empties the queue, and the sequence then ends at its next check.
 */
#include "core/SmoothLoadingManager.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"
#include "loggers/Debug.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(SmoothLoadingManager);

Engine::Ref<SmoothLoadingManager> SmoothLoadingManager::instance_;

void SmoothLoadingManager::RegisterNewObject(IAsyncInstantiatable* obj) {
    SmoothLoadingManager* manager = instance_.Get();
    if (!manager) {
        Core::Loggers::Debug::LogError(
            "SmoothLoadingManager [RegisterNewObject] no smooth-loading manager in the scene; add one to create "
            "queued objects");
        return;
    }
    // The queue holds Component handles and the interface does not derive from Component, hence
    // the cross-cast.
    auto* component = dynamic_cast<Engine::Component*>(obj);
    if (!component) {
        Core::Loggers::Debug::LogError("SmoothLoadingManager [RegisterNewObject] the requester is not a scene component; "
                                       "derive it from Component");
        return;
    }
    manager->asyncInstantiateObjects.emplace_back(component);
    manager->StartInstantiate();
}

// The handle alone is no proof: a coroutine stopped from outside never reaches the line that
// resets it.
bool SmoothLoadingManager::IsRunning() const { return running_ && GetWorld().Coroutines().IsRunning(running_); }

void SmoothLoadingManager::StartInstantiate() {
    // Requests made while the object is inactive stay queued until a later call finds it active.
    if (IsRunning() || !gameObject()->ActiveInHierarchy()) return;
    running_ = StartCoroutine(InstantiateSequence());
}

Engine::Coroutine SmoothLoadingManager::InstantiateSequence() {
    while (gameObject()->ActiveInHierarchy() && !asyncInstantiateObjects.empty()) {
        auto* entry = dynamic_cast<IAsyncInstantiatable*>(asyncInstantiateObjects.front().Get());
        // Removed before the callbacks run, because Init or OnAsyncInstantiateDone may queue the
        // requester again or clear the list.
        asyncInstantiateObjects.erase(asyncInstantiateObjects.begin());
        if (entry) {
            if (const Engine::GameObject* prefab = entry->spawningPrefab()) {
                Engine::GameObject* instance = GetWorld().Instantiate(*prefab);
                entry->Init(instance);
                entry->OnAsyncInstantiateDone(instance);
            }
        }
        // The pause follows dropped entries and the last one too, so a request arriving during it
        // is served by this same loop.
        if (frequentInstantiate > 0.0f) {
            co_await Engine::WaitForSeconds(frequentInstantiate);
        } else {
            co_await Engine::EndOfFrame();
        }
    }
    running_ = {};
}

void SmoothLoadingManager::Awake() { instance_ = this; }

void SmoothLoadingManager::Start() {
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening(Utilities::Constants::ON_START_LOAD_SCENE,
                            Utilities::GameEventHandler::Bind<&SmoothLoadingManager::OnStartLoadScene>(this));
        listening_ = true;
    }
    StartInstantiate();
}

void SmoothLoadingManager::OnDestroy() {
    StopAllCoroutines();
    if (listening_) {
        if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
            bus->StopListening(Utilities::Constants::ON_START_LOAD_SCENE,
                               Utilities::GameEventHandler::Bind<&SmoothLoadingManager::OnStartLoadScene>(this));
        }
    }
    // A manager that woke later may own the handle by now and must keep it.
    if (instance_.Get() == this) instance_ = nullptr;
}

void SmoothLoadingManager::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("frequentInstantiate", frequentInstantiate);
}

}  // namespace QUILLMARK
