#include "behaviours/DoPlaySound.h"

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "loggers/Debug.h"
#include "services/Sound.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(DoPlaySound);

void DoPlaySound::Init() {
    sounds_ = GameManager::SoundsAsset();
    soundSetting_ = sounds_ ? sounds_->GetSoundByOrName(audioType, audioName) : nullptr;
}

void DoPlaySound::PlaySound() {
    Sound* played = Sound::Play(soundSetting_, transform().Position());
    sound = played;
    // A definition that should play but found no emitter (no pool, no template) is a fault of
    // the scene; sound switched off or no definition is not.
    if (!played && soundSetting_ && GameManager::CanPlaySound()) {
        Core::Loggers::Debug::LogError("Fail plaing sound\"" + std::string(Engine::EnumToString(audioType)) +
                                       "\" in:\"" + gameObject()->Name() + "\"");
    }
}

void DoPlaySound::StopSound() {
    if (Sound* playing = sound.Get()) playing->Stop();
}

void DoPlaySound::Do(Utilities::GameEvent*) { PlaySound(); }

void DoPlaySound::OnEnable() {
    if (!playOnEnable) return;
    Init();
    PlaySound();
}

void DoPlaySound::Start() {
    Init();
    if (playOnStart) PlaySound();
}

void DoPlaySound::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("audioType", audioType);
    v("audioName", audioName);
    v("playOnStart", playOnStart);
    v("playOnEnable", playOnEnable);
}
