#pragma once
// Sound output with OpenAL Soft. Start-up tries the default device; without one it mixes into
// a loopback device (the output is rendered each frame and discarded, so sources still finish)
// and logs one line. With a capture file the mixed output is written there as a WAV file.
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
};

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// A device (real or loopback) is open.
    bool Ok() const { return context_ != nullptr; }
    bool UsingLoopback() const { return loopback_; }
    int SampleRate() const { return options_.sampleRate; }
    int MaxVoices() const { return options_.maxVoices; }

    /// Global volume 0..1.
    float masterVolume = 1.0f;

    /// Brings every playing source's gain, panning and state up to date (done each frame).
    void UpdateSources(World& world);
    /// Loopback only: mixes `frames` stereo frames into `out` (interleaved left, right).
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
    void OpenLoopback();
    void UpdateListener(World& world);
    void Apply(AudioSource& source);
    /// Stops voice `index` and marks it free.
    void ReleaseVoice(size_t index);

    AudioOptions options_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    bool loopback_ = false;
    void* capture_ = nullptr;  // SNDFILE
    std::vector<uint32_t> voices_;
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
