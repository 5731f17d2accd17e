/*
 * Lets a game object play a clip through the world's AudioSystem. Play resolves the clip with
 * GetClip, from SetClip or from a cache shared by all sources, then asks the system for a voice.
 * The system writes the voice state kept in the source (voice, playing_, playOrder_) and also
 * clears it when a sound ends or loses its voice, so playing_ can change without a call to Stop.
 */
#include "engine/audio/AudioSource.h"

#include <map>
#include <string_view>
#include <utility>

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
        // Keeps the fade range from being negative, which DistanceGain relies on.
        maxDistance = minDistance;
    }
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    // The voice still plays the old clip, so it is given up before the clip is replaced.
    Stop();
    clip_ = std::move(newClip);
    customClip_ = clip_ != nullptr;
}

namespace {
// Clips by assets folder and name. They stay loaded once used (the game's sounds are a few
// hundred kilobytes), so playing one again reads no file; a failed load is remembered as empty.
// Found by name without building a path, so a pooled emitter switching clips allocates nothing.
using Clips = std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>;
std::map<std::string, Clips, std::less<>>& ClipCache() {
    static std::map<std::string, Clips, std::less<>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<AudioClip> AudioSource::CachedClip(const std::filesystem::path& assetsRoot, std::string_view name) {
    auto& cache = ClipCache();
    const std::string& root = assetsRoot.native();
    auto folder = cache.find(root);
    if (folder == cache.end()) folder = cache.emplace(root, Clips()).first;
    auto it = folder->second.find(name);
    if (it == folder->second.end()) it = folder->second.emplace(std::string(name), AudioClip::Load(assetsRoot / name)).first;
    return it->second;
}

void AudioSource::Preload(const World& world, std::string_view name) {
    if (!name.empty()) CachedClip(world.AssetsRoot(), name);
}

AudioClip* AudioSource::GetClip() {
    if (customClip_) return clip_.get();
    if (clip.empty()) return nullptr;
    // The name is compared, not the pointer, so a file that failed to load is not looked up again
    // on every call.
    if (loadedName_ != clip) {
        loadedName_.assign(clip);
        clip_ = CachedClip(GetWorld().AssetsRoot(), clip);
    }
    return clip_.get();
}

void AudioSource::Play() {
    AudioSystem* system = GetWorld().GetSystem<AudioSystem>();
    if (!system || !IsActiveAndEnabled()) return;
    // StartVoice takes a free slot without checking whether this source already has one; without
    // this, the old slot would go on naming the source too.
    if (playing_) system->StopVoice(*this);
    if (!GetClip()) return;
    // May be refused when all voices are busy with sounds at least as important; playing_ then
    // stays false.
    system->StartVoice(*this);
}

void AudioSource::Stop() {
    // Returning here keeps a position that SetTime stored while the source was stopped.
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
    // Kept even when stopped: StartVoice begins there, limited to the clip's length.
    startOffset_ = std::max(0.0f, seconds);
    if (playing_) {
        if (AudioSystem* system = GetWorld().GetSystem<AudioSystem>()) system->SetVoiceTime(*this, startOffset_);
    }
}

float AudioSource::DistanceGain(float distance) const {
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    // With minDistance 1 and maxDistance 500, a distance of 250.5 gives 249.5 / 499 = 0.5. Equal
    // distances never get here, since one of the tests above returns first, so the divisor is not
    // zero.
    return (maxDistance - distance) / (maxDistance - minDistance);
}

}  // namespace Engine
