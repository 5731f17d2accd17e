#include "engine/audio/AudioSource.h"

#include <map>

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(AudioSource);
ENGINE_REGISTER_COMPONENT(AudioListener);

void AudioSource::Reflect(FieldVisitor& v) {
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("priority", priority);
    v("loop", loop);
    v("spatialBlend", spatialBlend);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
    v("playOnAwake", playOnAwake);
    v("mute", mute);
}

void AudioSource::OnValidate() {
    volume = Mathf::Clamp01(volume);
    spatialBlend = Mathf::Clamp01(spatialBlend);
    priority = std::clamp(priority, 0, 256);
    if (maxDistance < minDistance) {
        Log::Error("AudioSource on '" + gameObject()->Name() + "': maxDistance " + std::to_string(maxDistance) +
                   " is below minDistance " + std::to_string(minDistance) + "; raised to it");
        maxDistance = minDistance;
    }
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    Stop();
    clip_ = std::move(newClip);
    customClip_ = clip_ != nullptr;
}

AudioClip* AudioSource::GetClip() {
    if (customClip_) return clip_.get();
    if (clip.empty()) return nullptr;
    if (loadedName_ != clip) {
        loadedName_ = clip;
        // Clips are shared by file, loaded on first use; a failed load is remembered as empty.
        static std::map<std::filesystem::path, std::weak_ptr<AudioClip>> cache;
        const std::filesystem::path file = GetWorld().AssetsRoot() / clip;
        clip_ = cache[file].lock();
        if (!clip_) {
            clip_ = AudioClip::Load(file);
            cache[file] = clip_;
        }
    }
    return clip_.get();
}

void AudioSource::Play() {
    AudioSystem* system = GetWorld().GetSystem<AudioSystem>();
    if (!system || !IsActiveAndEnabled()) return;
    if (playing_) system->StopVoice(*this);
    if (!GetClip()) return;
    system->StartVoice(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    if (AudioSystem* system = GetWorld().GetSystem<AudioSystem>()) system->StopVoice(*this);
    playing_ = false;
    startOffset_ = 0.0f;
}

float AudioSource::Time() const {
    if (!playing_) return startOffset_;
    if (AudioSystem* system = GetWorld().GetSystem<AudioSystem>()) return system->VoiceTime(*this);
    return 0.0f;
}

void AudioSource::SetTime(float seconds) {
    startOffset_ = std::max(0.0f, seconds);
    if (playing_) {
        if (AudioSystem* system = GetWorld().GetSystem<AudioSystem>()) system->SetVoiceTime(*this, startOffset_);
    }
}

float AudioSource::DistanceGain(float distance) const {
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    return (maxDistance - distance) / (maxDistance - minDistance);
}

}  // namespace Engine
