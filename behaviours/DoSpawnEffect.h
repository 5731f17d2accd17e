#pragma once
// On its bus event makes a copy of its particle-effect template at its own position and plays
// it; the copy removes itself after `lifeTime` seconds.

#include "behaviours/DoBaseOnEvent.h"
#include "engine/scene/Ref.h"
#include "engine/render/ParticleSystem.h"

class DoSpawnEffect : public DoBaseOnEvent {
public:
    /// The effect template (a template file or an inactive object of the scene).
    Engine::Ref<Engine::ParticleSystem> effectTemplate;
    /// Seconds a copy lives.
    float lifeTime = 3.0f;
    /// The last copy.
    Engine::Ref<Engine::ParticleSystem> lastSpawned;

    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;
};
