#pragma once
// A placeholder that turns into one of its candidate templates a few frames after the scene
// starts: it picks a candidate (with spawnChance percent) and queues itself with the
// smooth-loading manager, which creates the instance where the spawner stands.

#include <vector>

#include "core/IAsyncInstantiatable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace QUILLMARK {

class AsyncSpawner : public Engine::Component, public IAsyncInstantiatable {
public:
    /// Candidates; one is picked at random.
    std::vector<Engine::Ref<Engine::GameObject>> prefabForInstantiateObjects;
    /// Chance in percent that a template is selected at all.
    float spawnChance = 100.0f;

    /// The selected template; selects one when none is (see spawnChance), nullptr when there is
    /// no candidate or the draw failed (a later read draws again).
    const Engine::GameObject* SelectedPrefab();
    /// Creates the selected template's instance now and places it; nullptr when nothing is selected.
    Engine::GameObject* SpawnImmidiatly();

    // IAsyncInstantiatable
    const Engine::GameObject* spawningPrefab() override { return SelectedPrefab(); }
    Engine::Transform& transform() override { return Component::transform(); }
    void RegisterForInstantiate(const Engine::GameObject* prefab) override;
    void OnAsyncInstantiateDone(Engine::GameObject*) override {}
    void Init(Engine::GameObject* instance) override;

    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::GameObject> selected_;
};

}  // namespace QUILLMARK
