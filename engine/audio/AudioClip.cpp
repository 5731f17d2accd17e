/*
 * Keeps a sound's samples in memory and hands them to OpenAL on demand. Load and FromSamples both
 * produce 16-bit samples and pass them to the constructor. AudioSystem calls Buffer when it starts
 * a mixed voice; the upload is reused until the device number changes, and the samples are kept so
 * that a later device can be given them again.
 */
#include "engine/audio/AudioClip.h"

#include <AL/al.h>
#include <sndfile.h>

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/audio/AudioSystem.h"

namespace Engine {

// Channels and rate are at least 1 because Frames() and Length() divide by them.
AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int sampleRate, std::string name)
    : samples_(std::move(samples)), channels_(std::max(channels, 1)), sampleRate_(std::max(sampleRate, 1)),
      name_(std::move(name)) {}

AudioClip::~AudioClip() {
    // A buffer id means something only on the device that made it. Once AudioSystem has closed its
    // device the number is 0, so a clip that outlives it makes no OpenAL call here.
    if (buffer_ != 0 && bufferDevice_ == AudioSystem::DeviceNumber() && alGetError() == AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer_);
    }
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (!sound) {
        Log::Error("audio: can't read " + file.string() + ": " + sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.frames <= 0) {
        Log::Error("audio: " + file.string() + " has " + std::to_string(info.channels) +
                   " channels; give a mono or stereo file");
        sf_close(sound);
        return nullptr;
    }
    std::vector<int16_t> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t read = sf_readf_short(sound, samples.data(), info.frames);
    sf_close(sound);
    // The read may give fewer frames than the header promised; cutting the rest keeps Length() to
    // real sound.
    samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
    return std::make_shared<AudioClip>(std::move(samples), info.channels, info.samplerate, file.stem().string());
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::vector<float>& mono, int sampleRate, std::string name) {
    std::vector<int16_t> samples(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        // Clamping first keeps the result within 16 bits: 0.5 becomes 16384, and 3.0 becomes 32767
        // like 1.0.
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f));
    }
    return std::make_shared<AudioClip>(std::move(samples), 1, sampleRate, std::move(name));
}

float AudioClip::Length() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate_); }

uint32_t AudioClip::Buffer() {
    const uint32_t device = AudioSystem::DeviceNumber();
    if (device == 0) return 0;
    if (buffer_ != 0 && bufferDevice_ == device) return buffer_;
    // A buffer of an earlier device is gone with it; make a new one.
    buffer_ = 0;
    alGenBuffers(1, &buffer_);
    alBufferData(buffer_, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples_.data(),
                 static_cast<ALsizei>(samples_.size() * sizeof(int16_t)), sampleRate_);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("audio: clip " + name_ + " could not be uploaded");
        // With 0 kept here, the next call tries the upload again.
        buffer_ = 0;
    }
    bufferDevice_ = device;
    return buffer_;
}

}  // namespace Engine
