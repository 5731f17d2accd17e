/*
 * Plays sounds through emitters borrowed from the Sound pool. The static Play overloads check the
 * policy, take an emitter, place it and hand it the setting; the member Play then loads the output
 * and starts it. Each frame Update looks for an output that has stopped and returns its emitter to
 * the pool, so callers need not do so. Emitters marked unpooled stay active when they stop.
 */
#include "services/Sound.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/reflection/Reflection.h"
#include "engine/audio/AudioClip.h"
#include "loggers/Debug.h"
#include "services/PoolManager.h"
#include "services/SoundPolicy.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(Sound);

Sound* Sound::Play(const SoundSetting* settings, Engine::Transform* target, std::string_view clip, float time) {
    // Checked before taking, so a refused request does not use up an emitter.
    if (!settings || !SoundPolicy::CanPlaySound()) return nullptr;
    Sound* sound = PoolManager::Take<Sound>();
    if (!sound) return nullptr;
    if (target) {
        // Parenting with a zero local position puts the emitter on the target and lets it move
        // along with it.
        sound->transform().SetParent(target, false);
        sound->transform().SetLocalPosition(Engine::Vector3(0.0f));
    }
    sound->InitAndPlay(settings, clip, time);
    return sound;
}

Sound* Sound::Play(const SoundSetting* settings, const Engine::Vector3& position) {
    if (!settings || !SoundPolicy::CanPlaySound()) return nullptr;
    Sound* sound = PoolManager::Take<Sound>();
    if (!sound) return nullptr;
    sound->transform().SetPosition(position);
    sound->InitAndPlay(settings);
    return sound;
}

Sound* Sound::Play(const SoundSetting* settings) { return Play(settings, Engine::Vector3(0.0f)); }

Sound* Sound::Play(PlayOn type, const Engine::Vector3& position) {
    const ::Sounds* catalogue = SoundPolicy::Catalogue();
    if (!catalogue) return nullptr;
    const SoundSetting* settings =
        type == PlayOn::ByName ? catalogue->GetSoundByName("ByName") : catalogue->GetSoundByOrName(type, {});
    if (!settings) return nullptr;
    return Play(settings, position);
}

// A non-empty clip is played as given, without checking that it is one of the setting's tracks; an
// empty one picks a random track. A setting with no tracks plays nothing even when a clip is
// named.
void Sound::InitAndPlay(const SoundSetting* settings, std::string_view clip, float time) {
    Engine::AudioSource* source = Output();
    if (!source) return;
    if (!settings || settings->tracks.empty()) {
        // Nothing to play: the stopped output sends the emitter back to the pool next frame.
        source->Stop();
        return;
    }
    const std::string_view chosen =
        clip.empty() ? std::string_view(settings->tracks[static_cast<size_t>(
                           Engine::Random::Range(0, static_cast<int32_t>(settings->tracks.size())))])
                     : clip;
    source->spatialBlend = settings->local ? 1.0f : 0.0f;
    source->maxDistance = settings->dist.y;
    source->minDistance = settings->dist.x;
    source->volume = settings->volume;
    source->priority = settings->priority;
    source->loop = settings->loop;
    Play(chosen, time);
}

void Sound::Play(std::string_view clip, float from) {
    Engine::AudioSource* source = Output();
    if (!source) return;
    source->Stop();
    // A clip that is already loaded under the same name is kept; otherwise the old one is dropped
    // before the new name is set.
    if (source->clip != clip || source->GetClip() == nullptr) {
        source->SetClip(nullptr);
        source->clip.assign(clip);
    }
    source->SetTime(WrapOffset(*source, from));
    source->Play();
}

// Wraps a start offset into the clip's length: 130 seconds into a 60-second clip starts at 10. A
// clip that is missing or has no length starts at 0.
float Sound::WrapOffset(Engine::AudioSource& source, float seconds) {
    // Written as a negation so that NaN also gives 0, along with zero and negative offsets.
    if (!(seconds > 0.0f)) return 0.0f;
    Engine::AudioClip* loaded = source.GetClip();
    const float length = loaded ? loaded->Length() : 0.0f;
    return length > 0.0f ? std::fmod(seconds, length) : 0.0f;
}

void Sound::Stop() {
    if (Engine::AudioSource* source = audioSource.Get()) source->Stop();
    // An emitter that is idle already (inactive) is not put back twice: a second idle entry
    // would hand the same emitter to two callers.
    if (unPooledSound || !gameObject()->ActiveSelf()) return;
    if (PoolManager::GetPool<Sound>()) {
        // Putting also deactivates the object, which is what the idle check above relies on.
        PoolManager::Put(this);
    } else {
        gameObject()->SetActive(false);
    }
}

bool Sound::IsPlaying() const {
    const Engine::AudioSource* source = audioSource.Get();
    return source && source->IsPlaying();
}

void Sound::Awake() {
    if (!audioSource) audioSource = gameObject()->GetComponent<Engine::AudioSource>();
    if (!audioSource) {
        Core::Loggers::Debug::LogError("Sound \"" + gameObject()->Name() +
                                       "\": no AudioSource on the object; add one so the emitter can play");
    }
}

void Sound::Update() {
    // A finished clip is noticed here; a paused or never started output counts as stopped too if
    // it reports not playing.
    if (!IsPlaying()) Stop();
}

// Removes the idle entry, so the pool's count no longer includes a destroyed emitter.
void Sound::OnDestroy() { PoolManager::RemoveFromPoolList(this); }

void Sound::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("audioSource", audioSource);
    v("unPooledSound", unPooledSound);
}

// Looks the source up again whenever the reference is empty, so playing does not depend on Awake
// having run first.
Engine::AudioSource* Sound::Output() {
    if (!audioSource) audioSource = gameObject()->GetComponent<Engine::AudioSource>();
    return audioSource.Get();
}
