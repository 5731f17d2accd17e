#pragma once
// A sound emitter. 2D sounds (spatialBlend 0) play at full volume in both ears; 3D sounds
// (spatialBlend 1) are panned by their direction from the listener and fade linearly from
// minDistance to silence at maxDistance; values between blend the two. When more sources play
// than there are voices, the least important (highest priority number) are dropped.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace Engine {

class AudioClip;

class AudioSource : public Component {
public:
    /// Room for a clip's name, so an output changing clips (a pooled emitter) doesn't allocate.
    AudioSource() {
        clip.reserve(64);
        loadedName_.reserve(64);
    }
    /// Sound file under assets/ ("sounds/coin.wav"); ignored once SetClip gave a clip.
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    /// 0 = most important … 256 = least; sources with a lower number keep their voice.
    int priority = 128;
    bool loop = false;
    /// 0 = 2D, 1 = 3D.
    float spatialBlend = 0.0f;
    /// Full volume up to minDistance metres, silent from maxDistance on (3D part).
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool playOnAwake = false;
    bool mute = false;

    void Reflect(FieldVisitor& v) override;
    void OnValidate() override;
    void Start() override;
    void OnDisable() override;

    void SetClip(std::shared_ptr<AudioClip> clip);
    /// The clip played: the one set in code, else the file named in `clip` (loaded once).
    AudioClip* GetClip();
    /// Loads the clip of a file name under the world's assets now (while a level loads), so its
    /// first play reads no file.
    static void Preload(const World& world, std::string_view name);

    /// Starts from the beginning (or from the position set while stopped).
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Playback position in seconds.
    float Time() const;
    void SetTime(float seconds);

    /// Gain and panning the source would get for a listener at `listenerPosition` with the
    /// given right, up and forward axes; used by the audio system each frame.
    float DistanceGain(float distance) const;

    // Voice state, managed by the audio system.
    int voice = -1;
    bool playing_ = false;
    float startOffset_ = 0.0f;
    uint64_t playOrder_ = 0;

private:
    static std::shared_ptr<AudioClip> CachedClip(const std::filesystem::path& assetsRoot, std::string_view name);
    std::shared_ptr<AudioClip> clip_;
    std::string loadedName_;
    bool customClip_ = false;
};

/// Where sounds are heard from; put it on the camera. Without one the main camera's object is
/// the listener, else the origin.
class AudioListener : public Component {
public:
    void Reflect(FieldVisitor&) override {}
};

}  // namespace Engine
