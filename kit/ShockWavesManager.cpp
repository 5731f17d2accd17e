/*
 * Picks the manager's camera as it wakes and exposes the expansion speed, by which
 * ShockWave::Begin divides the reach to get a wave's duration.
 */
#include "kit/ShockWavesManager.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(ShockWavesManager);

void ShockWavesManager::Awake() {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) camera = GetWorld().FindObjectOfType<Engine::Camera>();
    mainCamera = camera;
}

void ShockWavesManager::Reflect(Engine::FieldVisitor& v) {
    PoolableFieldManager::Reflect(v);
    v("speedWaves", speedWaves);
}

}  // namespace QUILLMARK
