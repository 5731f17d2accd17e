#pragma once
// Spreads the creation of queued objects over frames: one instance per step, a step per frame or
// per frequentInstantiate seconds. The queue is emptied when a scene load starts
// ("OnStartLoadScene"). Main thread only.

#include <vector>

#include "core/IAsyncInstantiatable.h"
#include "engine/scene/Component.h"
#include "engine/time/CoroutineScheduler.h"
#include "engine/scene/Ref.h"
#include "events/GameEvent.h"

namespace QUILLMARK {

class SmoothLoadingManager : public Engine::Component {
public:
    /// The manager created most recently, or nullptr.
    static SmoothLoadingManager* Instance() { return instance_.Get(); }
    /// Queues `obj` (a component) with the live manager and starts the creation sequence if none
    /// runs; without a manager, or for a requester that is not a component, the request is
    /// reported and dropped.
    static void RegisterNewObject(IAsyncInstantiatable* obj);

    /// Pause between two creations, seconds; 0 or less = one creation per frame.
    float frequentInstantiate = -1.0f;
    /// The queue, first in first out: the requesting components, held weakly.
    std::vector<Engine::Ref<Engine::Component>> asyncInstantiateObjects;

    /// Starts the creation sequence unless it runs already.
    void StartInstantiate();
    /// Forgets every queued request.
    void ClearQueue() { asyncInstantiateObjects.clear(); }
    bool IsRunning() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void OnStartLoadScene(Utilities::GameEvent&) { ClearQueue(); }
    Engine::Coroutine InstantiateSequence();

    static Engine::Ref<SmoothLoadingManager> instance_;
    Engine::CoroutineHandle running_;
    bool listening_ = false;
};

}  // namespace QUILLMARK
