#pragma once
// Keeps the pool of shock waves (a pool field manager: items from its template) and the speed
// at which they expand.

#include "core/PoolableFieldManager.h"
#include "engine/render/Camera.h"
#include "kit/ShockWave.h"

namespace QUILLMARK {

class ShockWavesManager : public PoolableFieldManager<ShockWavesManager, ShockWave> {
public:
    /// Metres per second a wave's reach grows.
    float speedWaves = 1000.0f;
    Engine::Ref<Engine::Camera> mainCamera;

    void Awake() override;
    /// Waves are not put back when the field is cleared.
    void OnFieldClearing(GameField*) override {}
    void Reflect(Engine::FieldVisitor& v) override;
};

}  // namespace QUILLMARK
