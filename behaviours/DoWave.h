#pragma once
// Fires shock waves on its bus event (Blow): countSpawn waves, durationSpawn seconds apart, from
// its own position with its power, reach (dist) and damageCoef, its owner as author (spared from
// the wave's damage list), on physics layer waveLayerIndex; a damage dealer on a wave is given the
// emitter's faction. The particle effect plays once per blow and the catalogue sound per wave.

#include "behaviours/DoBaseOnEvent.h"
#include "data/SoundKinds.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "core/Fractional.h"

struct SoundSetting;

class DoWave : public DoBaseOnEvent {
public:
    float power = 0.0f;
    /// Reach of each wave, metres.
    float dist = 0.0f;
    float damageCoef = 0.0f;
    Engine::Ref<Engine::GameObject> owner;
    Engine::Ref<QUILLMARK::Fractional> fraction;
    int countSpawn = 1;
    /// Seconds between two waves of one blow.
    float durationSpawn = 0.15f;
    int waveLayerIndex = 11;
    Engine::Ref<Engine::ParticleSystem> effect;
    PlayOn audioType = PlayOn::None;
    const SoundSetting* sound = nullptr;

    /// Fires a blow.
    void Blow();
    /// Waves spawned so far.
    int WavesSpawned() const { return spawned_; }

    void Start() override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine Emission();
    int spawned_ = 0;
};
