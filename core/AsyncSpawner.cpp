/*
 * Draws one candidate template and keeps it in selected_, so later reads return the same one.
 * Awake draws and then queues the spawner whether or not the draw succeeded, while SpawnImmidiatly
 * creates the instance directly. Init gives an instance the spawner's parent and pose.
 */
#include "core/AsyncSpawner.h"

#include "core/SmoothLoadingManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(AsyncSpawner);

const Engine::GameObject* AsyncSpawner::SelectedPrefab() {
    if (selected_) return selected_.Get();
    if (prefabForInstantiateObjects.empty()) return nullptr;
    // The strict comparison makes a chance of 0 fail; 100 or more skips the draw.
    if (spawnChance < 100.0f && !(Engine::Random::Range(0.0f, 100.0f) < spawnChance)) return nullptr;
    const int count = static_cast<int>(prefabForInstantiateObjects.size());
    // Integer bounds give a whole index, and `count` itself must stay excluded.
    selected_ = prefabForInstantiateObjects[static_cast<size_t>(Engine::Random::Range(0, count))];
    return selected_.Get();
}

Engine::GameObject* AsyncSpawner::SpawnImmidiatly() {
    const Engine::GameObject* prefab = SelectedPrefab();
    if (!prefab) return nullptr;
    Engine::GameObject* instance = GetWorld().Instantiate(*prefab);
    Init(instance);
    OnAsyncInstantiateDone(instance);
    return instance;
}

void AsyncSpawner::RegisterForInstantiate(const Engine::GameObject*) { SmoothLoadingManager::RegisterNewObject(this); }

void AsyncSpawner::Init(Engine::GameObject* instance) {
    if (!instance) return;
    Engine::Transform& self = Component::transform();
    // The parent comes first, so the world pose written next holds under it.
    instance->transform().SetParent(self.Parent(), false);
    instance->transform().SetPositionAndRotation(self.Position(), self.Rotation());
}

void AsyncSpawner::Awake() {
    SelectedPrefab();
    RegisterForInstantiate(nullptr);
}

void AsyncSpawner::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("prefabForInstantiateObjects", prefabForInstantiateObjects);
    v("spawnChance", spawnChance);
}

}  // namespace QUILLMARK
