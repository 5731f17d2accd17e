#pragma once
// Sound output with OpenAL Soft. Start-up tries the default device; without one it mixes into
// a loopback device (the output is rendered each frame and discarded, so sources still finish)
// and logs one line. With a capture file the mixed output is written there as a WAV file.
// Without mixing (a headless run nobody hears) no sound library is used at all: each voice's
// place in its clip is moved on as the loopback mixer moves it, sample for sample, so sources
// start, finish, loop and take voices on the same frames as when mixed.
// Sound never blocks or fails the game: without OpenAL every call does nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/scene/EngineSystem.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace Engine {

class AudioSource;
class World;

struct AudioOptions {
    /// Write the mixed output (stereo, 16-bit) here; forces the loopback device.
    std::filesystem::path captureFile;
    /// Try the system's default device first; false goes straight to the loopback device.
    bool preferDevice = true;
    /// Sources that can sound at once.
    int maxVoices = 32;
    /// Rate of the loopback mix.
    int sampleRate = 44100;
    /// false: no output and no device; voices are only followed in time (a capture file
    /// overrides it: its sound has to be mixed).
    bool mix = true;
};

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Sources can play: a device (real or loopback) is open, or voices are followed unmixed.
    bool Ok() const { return context_ != nullptr || !mixing_; }
    bool UsingLoopback() const { return loopback_; }
    /// Samples are worked out (false: voices are only followed in time).
    bool Mixing() const { return mixing_; }
    int SampleRate() const { return options_.sampleRate; }
    int MaxVoices() const { return options_.maxVoices; }

    /// Global volume 0..1.
    float masterVolume = 1.0f;

    /// Brings every playing source's gain, panning and state up to date (done each frame).
    void UpdateSources(World& world);
    /// Loopback only: mixes `frames` stereo frames into `out` (interleaved left, right). Without
    /// mixing the voices move on by that much and `out` is silence.
    void RenderSamples(int frames, std::vector<float>& out);

    /// Sets the frame's listener, updates the sources and, on loopback, mixes the frame.
    void OnFrameEnd(World& world) override;
    void OnShutdown(World& world) override;

    // Used by AudioSource.
    /// Gives the source a voice, taking one from a less important source when all are busy;
    /// false when every voice plays something at least as important.
    bool StartVoice(AudioSource& source);
    void StopVoice(AudioSource& source);
    float VoiceTime(const AudioSource& source) const;
    void SetVoiceTime(AudioSource& source, float seconds);
    /// Number of the device the clips' buffers belong to (changes with each new device).
    static uint32_t DeviceNumber();

private:
    // A voice followed without mixing: where the mixer would be in its clip, in sample frames
    // with FRACTION_BITS of fraction, and the step it moves by per output frame.
    struct FollowedVoice {
        uint64_t position = 0;
        uint64_t frames = 0;
        uint32_t step = 0;
        int clipRate = 1;
        bool loop = false;
        bool playing = false;
    };
    static constexpr int FRACTION_BITS = 12;

    void OpenLoopback();
    void UpdateListener(World& world);
    void Apply(AudioSource& source);
    /// Stops voice `index` and marks it free.
    void ReleaseVoice(size_t index);
    /// Whether voice `index` still plays (false once its clip ran out).
    bool VoicePlaying(size_t index) const;
    /// Moves every followed voice on by `frames` output frames, as a mix of that length would.
    void FollowVoices(int frames);
    /// The step of a followed voice at the source's pitch.
    uint32_t FollowStep(const AudioSource& source, int clipRate) const;
    /// Sample position (with fraction) of `seconds` into a clip of `rate`; false past its end.
    static bool FollowOffset(float seconds, int rate, uint64_t frames, uint64_t& position);

    AudioOptions options_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    bool loopback_ = false;
    bool mixing_ = true;
    void* capture_ = nullptr;  // SNDFILE
    std::vector<uint32_t> voices_;
    // Per voice: an OpenAL source was given a clip and not yet stopped (a freed source's voice
    // is silenced once, free voices are left alone).
    std::vector<char> loaded_;
    std::vector<FollowedVoice> followed_;
    // Per voice; empty = free. Weak, because a source may be freed without being disabled (at
    // world teardown, for one) and the voice table must never point at a freed source.
    std::vector<Ref<AudioSource>> owners_;
    std::vector<float> scratch_;
    double pendingFrames_ = 0.0;
    uint64_t playCounter_ = 0;
    Vector3 listenerPosition_{0.0f};
    Quaternion listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Engine
