/*
 * Blow starts the Emission coroutine and plays the effect, whether called by the bus event or by
 * its registered method name. Emission reads the position and settings afresh for every wave, so
 * changes made during a blow affect its remaining waves.
 */
#include "behaviours/DoWave.h"

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "kit/Damaging.h"
#include "kit/ShockWave.h"
#include "services/Sound.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(DoWave);
ENGINE_REGISTER_METHOD(DoWave, Blow);

void DoWave::Start() {
    const ::Sounds* catalogue = ::GameManager::Sounds();
    // Stays null without a catalogue or with audioType None, and the waves are then silent.
    sound = catalogue && audioType != PlayOn::None ? catalogue->GetSoundByOrName(audioType, "") : nullptr;
}

void DoWave::Do(Utilities::GameEvent*) { Blow(); }

void DoWave::Blow() {
    // Does not stop an earlier emission, so blows in quick succession overlap.
    StartCoroutine(Emission());
    if (Engine::ParticleSystem* e = effect.Get()) e->Play();
}

Engine::Coroutine DoWave::Emission() {
    for (int i = 0; i < countSpawn; ++i) {
        QUILLMARK::ShockWave* wave = QUILLMARK::ShockWave::Spawn(transform().Position(), power, dist, owner.Get(),
                                                                 waveLayerIndex, damageCoef, {owner.Get()});
        // Without a wave the count stays as it is, but the sound and the delay still follow.
        if (wave) {
            ++spawned_;
            if (auto* dealer = wave->gameObject()->GetComponent<QUILLMARK::Damaging>()) dealer->myFraction = fraction;
        }
        if (sound) Sound::Play(sound, transform().Position());
        // Three waves at 0.15 s start at about 0, 0.15 and 0.30 s; nothing is waited for after the
        // last.
        if (i + 1 < countSpawn) co_await Engine::WaitForSeconds(durationSpawn);
    }
}

void DoWave::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("power", power);
    v("dist", dist);
    v("damageCoef", damageCoef);
    v("owner", owner);
    v("fraction", fraction);
    v("countSpawn", countSpawn);
    v("durationSpawn", durationSpawn);
    v("waveLayerIndex", waveLayerIndex);
    v("effect", effect);
    v("audioType", audioType);
}
