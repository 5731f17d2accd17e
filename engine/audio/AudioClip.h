#pragma once
// Sound data: 16-bit samples read from a WAV/OGG/FLAC file (libsndfile) or made in code.
// The OpenAL buffer is made on first play. Clips are shared between sources.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    AudioClip(std::vector<int16_t> samples, int channels, int sampleRate, std::string name);
    ~AudioClip();

    /// Reads a sound file; nullptr (after an error line naming the file) when it can't.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
    /// Clip from mono samples in −1..1.
    static std::shared_ptr<AudioClip> FromSamples(const std::vector<float>& mono, int sampleRate, std::string name);

    const std::string& Name() const { return name_; }
    /// Length in seconds.
    float Length() const;
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    /// Sample frames (one sample per channel each).
    size_t Frames() const { return samples_.size() / static_cast<size_t>(channels_); }

    /// OpenAL buffer for the current device, made on first use; 0 when there is no device.
    uint32_t Buffer();

private:
    std::vector<int16_t> samples_;
    int channels_;
    int sampleRate_;
    std::string name_;
    uint32_t buffer_ = 0;
    uint32_t bufferDevice_ = 0;
};

}  // namespace Engine
