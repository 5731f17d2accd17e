#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"

namespace Engine {

namespace {
uint32_t deviceNumber = 0;  // 0 = no device open
uint32_t deviceCounter = 0;

LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT loopbackSupported = nullptr;
LPALCRENDERSAMPLESSOFT loopbackRender = nullptr;

// Whether this machine may have a sound output at all: a sound server the player's desktop runs,
// or a card the kernel lists. Asking OpenAL to open a device without one makes the sound
// libraries print their own failures (nine lines from ALSA and OpenAL) before ours.
bool MayHaveSoundOutput() {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("ALSOFT_DRIVERS") || set("PULSE_SERVER")) return true;  // chosen by the player
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        if (fs::exists(fs::path(runtime) / "pulse" / "native", ec) || fs::exists(fs::path(runtime) / "pipewire-0", ec)) {
            return true;
        }
    }
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (cards && std::getline(cards, first) && !first.empty() && first.find("no soundcards") == std::string::npos) {
        return true;
    }
    return fs::exists("/dev/dsp", ec);
}

// OpenAL Soft reads these once, at its first call. Its own log lines show only with --verbose;
// without a device to open (headless runs, no sound output) it starts no backend at all, so it
// never loads the desktop sound server's client library. Values the player set are kept.
void PrepareOpenAl(bool openingDevice) {
    auto setDefault = [](const char* name, const char* value) {
        const char* current = std::getenv(name);
        if (!current || !*current) setenv(name, value, 1);
    };
    if (Log::MinimumSeverity() > LogSeverity::Debug) setDefault("ALSOFT_LOGLEVEL", "0");
    if (!openingDevice) setDefault("ALSOFT_DRIVERS", "null");
}

}  // namespace

uint32_t AudioSystem::DeviceNumber() { return deviceNumber; }

AudioSystem::AudioSystem(AudioOptions options) : options_(std::move(options)) {
    options_.maxVoices = std::max(1, options_.maxVoices);
    if (!options_.mix && options_.captureFile.empty()) {
        // Nobody hears this run: voices are followed in time, nothing is opened or mixed.
        mixing_ = false;
        owners_.assign(static_cast<size_t>(options_.maxVoices), Ref<AudioSource>());
        followed_.assign(owners_.size(), FollowedVoice());
        return;
    }
    const bool wantDevice = options_.preferDevice && options_.captureFile.empty();
    const bool mayOpen = wantDevice && MayHaveSoundOutput();
    PrepareOpenAl(mayOpen);
    if (wantDevice && !mayOpen) {
        Log::Info("audio: no sound device; sounds are mixed to a loopback device and discarded");
    } else if (wantDevice) {
        if (ALCdevice* device = alcOpenDevice(nullptr)) {
            device_ = device;
            context_ = alcCreateContext(device, nullptr);
            if (!context_) {
                alcCloseDevice(device);
                device_ = nullptr;
            }
        }
        if (!context_) Log::Info("audio: no sound device; sounds are mixed to a loopback device and discarded");
    }
    if (!context_) OpenLoopback();
    if (!context_) return;
    alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
    deviceNumber = ++deviceCounter;
    // Distances are applied by this system (linear fade to maxDistance), not by OpenAL.
    alDistanceModel(AL_NONE);
    voices_.resize(static_cast<size_t>(options_.maxVoices));
    owners_.assign(voices_.size(), Ref<AudioSource>());
    loaded_.assign(voices_.size(), 0);
    alGenSources(static_cast<ALsizei>(voices_.size()), voices_.data());
    for (uint32_t voice : voices_) alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    if (alGetError() != AL_NO_ERROR) Log::Warning("audio: could not make all " + std::to_string(voices_.size()) + " voices");

    if (!options_.captureFile.empty() && loopback_) {
        SF_INFO info{};
        info.samplerate = options_.sampleRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        capture_ = sf_open(options_.captureFile.c_str(), SFM_WRITE, &info);
        if (!capture_) {
            Log::Error("--audio-capture: can't write " + options_.captureFile.string() + ": " + sf_strerror(nullptr));
        }
    }
}

void AudioSystem::OpenLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Warning("audio: OpenAL has no loopback device; the game runs without sound");
        return;
    }
    loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    loopbackSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    loopbackRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!loopbackOpen || !loopbackRender) return;
    ALCdevice* device = loopbackOpen(nullptr);
    if (!device) {
        Log::Warning("audio: the loopback device does not open; the game runs without sound");
        return;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, options_.sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        Log::Warning("audio: the loopback device refuses stereo float output; the game runs without sound");
        return;
    }
    device_ = device;
    context_ = context;
    loopback_ = true;
}

AudioSystem::~AudioSystem() {
    if (capture_) sf_close(static_cast<SNDFILE*>(capture_));
    for (const Ref<AudioSource>& owner : owners_) {
        if (owner) {
            owner->voice = -1;
            owner->playing_ = false;
        }
    }
    if (!context_) return;
    alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    deviceNumber = 0;
}

bool AudioSystem::StartVoice(AudioSource& source) {
    if (!Ok()) return false;
    AudioClip* clip = source.GetClip();
    if (!clip) return false;
    const uint32_t buffer = mixing_ ? clip->Buffer() : 0;
    if (mixing_ && buffer == 0) return false;
    int slot = -1;
    for (size_t i = 0; i < owners_.size(); ++i) {
        if (!owners_[i]) {
            slot = static_cast<int>(i);
            break;
        }
    }
    if (slot < 0) {
        // All voices busy: take the one of the least important sound (the oldest among equals),
        // if it is less important than the new one.
        int worst = 0;
        for (size_t i = 1; i < owners_.size(); ++i) {
            const AudioSource* a = owners_[i].Get();
            const AudioSource* b = owners_[static_cast<size_t>(worst)].Get();
            if (a->priority > b->priority || (a->priority == b->priority && a->playOrder_ < b->playOrder_)) {
                worst = static_cast<int>(i);
            }
        }
        AudioSource* victim = owners_[static_cast<size_t>(worst)].Get();
        if (victim->priority <= source.priority) return false;
        StopVoice(*victim);
        slot = worst;
    }
    owners_[static_cast<size_t>(slot)] = &source;
    source.voice = slot;
    source.playing_ = true;
    source.playOrder_ = ++playCounter_;
    if (!mixing_) {
        FollowedVoice& followed = followed_[static_cast<size_t>(slot)];
        followed.frames = clip->Frames();
        followed.clipRate = clip->SampleRate();
        followed.loop = source.loop;
        followed.step = FollowStep(source, followed.clipRate);
        // An offset at or past the end plays from the start, as OpenAL does.
        followed.position = 0;
        FollowOffset(std::min(source.startOffset_, clip->Length()), followed.clipRate, followed.frames,
                     followed.position);
        // OpenAL stops a source with nothing to play as it starts.
        followed.playing = followed.frames > 0;
        return true;
    }
    const uint32_t voice = voices_[static_cast<size_t>(slot)];
    loaded_[static_cast<size_t>(slot)] = 1;
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(source);
    alSourcef(voice, AL_SEC_OFFSET, std::min(source.startOffset_, clip->Length()));
    alSourcePlay(voice);
    return true;
}

void AudioSystem::StopVoice(AudioSource& source) {
    if (source.voice >= 0 && static_cast<size_t>(source.voice) < owners_.size() &&
        owners_[static_cast<size_t>(source.voice)] == &source) {
        ReleaseVoice(static_cast<size_t>(source.voice));
    }
    source.voice = -1;
    source.playing_ = false;
}

void AudioSystem::ReleaseVoice(size_t index) {
    if (!mixing_) {
        followed_[index] = FollowedVoice();
    } else if (loaded_[index]) {
        alSourceStop(voices_[index]);
        alSourcei(voices_[index], AL_BUFFER, 0);
        loaded_[index] = 0;
    }
    owners_[index].Reset();
}

bool AudioSystem::VoicePlaying(size_t index) const {
    if (!mixing_) return followed_[index].playing;
    ALint state = AL_STOPPED;
    alGetSourcei(voices_[index], AL_SOURCE_STATE, &state);
    return state != AL_STOPPED;
}

// The mixer's fixed-point stepping: the pitch scaled by the clip's rate over the output rate,
// rounded to 1/4096 of a sample frame, at least one such step, at most 255 frames.
uint32_t AudioSystem::FollowStep(const AudioSource& source, int clipRate) const {
    constexpr float MAX_PITCH = 255.0f;
    const float pitch = static_cast<float>(clipRate) / static_cast<float>(options_.sampleRate) *
                        std::clamp(source.pitch, 0.01f, 4.0f);
    if (pitch > MAX_PITCH) return 255u << FRACTION_BITS;
    return static_cast<uint32_t>(std::max(std::lrint(pitch * static_cast<float>(1 << FRACTION_BITS)), 1L));
}

bool AudioSystem::FollowOffset(float seconds, int rate, uint64_t frames, uint64_t& position) {
    if (!(seconds >= 0.0f)) return false;
    const double at = static_cast<double>(seconds) * static_cast<double>(rate);
    const auto whole = static_cast<uint64_t>(at);
    if (whole >= frames) return false;
    constexpr double ONE = 1 << FRACTION_BITS;
    const double fraction = std::min((at - std::floor(at)) * ONE, ONE - 1.0);
    position = whole << FRACTION_BITS | static_cast<uint64_t>(fraction);
    return true;
}

void AudioSystem::FollowVoices(int frames) {
    if (frames <= 0) return;
    constexpr uint64_t FRACTION_MASK = (uint64_t{1} << FRACTION_BITS) - 1;
    for (FollowedVoice& voice : followed_) {
        if (!voice.playing) continue;
        voice.position += static_cast<uint64_t>(voice.step) * static_cast<uint64_t>(frames);
        const uint64_t whole = voice.position >> FRACTION_BITS;
        if (whole < voice.frames) continue;
        if (voice.loop && voice.frames > 0) {
            voice.position = (whole % voice.frames) << FRACTION_BITS | (voice.position & FRACTION_MASK);
        } else {
            // Ran out of its clip: the mixer drops the voice and its place reads as 0.
            voice.playing = false;
            voice.position = 0;
        }
    }
}

float AudioSystem::VoiceTime(const AudioSource& source) const {
    if (source.voice < 0) return 0.0f;
    if (!mixing_) {
        const FollowedVoice& voice = followed_[static_cast<size_t>(source.voice)];
        if (!voice.playing) return 0.0f;
        return static_cast<float>(static_cast<double>(voice.position) / static_cast<double>(1 << FRACTION_BITS) /
                                  static_cast<double>(voice.clipRate));
    }
    float seconds = 0.0f;
    alGetSourcef(voices_[static_cast<size_t>(source.voice)], AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSystem::SetVoiceTime(AudioSource& source, float seconds) {
    if (source.voice >= 0 && !mixing_) {
        // A place past the end is refused and the voice plays on, as OpenAL does.
        FollowedVoice& voice = followed_[static_cast<size_t>(source.voice)];
        if (voice.playing) FollowOffset(seconds, voice.clipRate, voice.frames, voice.position);
        return;
    }
    if (source.voice >= 0) alSourcef(voices_[static_cast<size_t>(source.voice)], AL_SEC_OFFSET, seconds);
}

void AudioSystem::UpdateListener(World& world) {
    Transform* listener = nullptr;
    if (auto* component = world.FindObjectOfType<AudioListener>()) {
        listener = &component->transform();
    } else if (Camera* camera = Camera::Main()) {
        listener = &camera->transform();
    }
    if (listener) {
        listenerPosition_ = listener->Position();
        listenerRotation_ = listener->Rotation();
    } else {
        listenerPosition_ = Vector3(0.0f);
        listenerRotation_ = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

void AudioSystem::Apply(AudioSource& source) {
    const uint32_t voice = voices_[static_cast<size_t>(source.voice)];
    const float blend = Mathf::Clamp01(source.spatialBlend);
    // Direction in the listener's axes; OpenAL's listener looks down -Z, ours down +Z.
    const Vector3 offset = glm::inverse(listenerRotation_) * (source.transform().Position() - listenerPosition_);
    const float distance = glm::length(offset);
    const Vector3 direction = distance > 1e-4f ? offset / distance : Vector3(0, 0, 1);
    const Vector3 heading = Normalized(glm::mix(Vector3(0, 0, 1), direction, blend));
    const Vector3 alPosition = glm::length(heading) > 0.0f ? heading : Vector3(0, 0, 1);
    alSource3f(voice, AL_POSITION, alPosition.x, alPosition.y, -alPosition.z);
    const float gain3d = source.DistanceGain(distance);
    const float gain = source.mute ? 0.0f : source.volume * masterVolume * Mathf::LerpUnclamped(1.0f, gain3d, blend);
    alSourcef(voice, AL_GAIN, std::max(0.0f, gain));
    alSourcef(voice, AL_PITCH, std::clamp(source.pitch, 0.01f, 4.0f));
    alSourcei(voice, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
}

void AudioSystem::UpdateSources(World& world) {
    if (!Ok()) return;
    // Unmixed, gains and panning are never heard: the listener is not looked up.
    if (mixing_) UpdateListener(world);
    for (size_t i = 0; i < owners_.size(); ++i) {
        AudioSource* source = owners_[i].Get();
        if (!source) {
            // Its source was freed while playing: silence the voice and free it.
            ReleaseVoice(i);
            continue;
        }
        if (!VoicePlaying(i)) {
            StopVoice(*source);
            source->startOffset_ = 0.0f;
            continue;
        }
        if (mixing_) {
            Apply(*source);
        } else {
            FollowedVoice& voice = followed_[i];
            voice.step = FollowStep(*source, voice.clipRate);
            voice.loop = source->loop;
        }
    }
}

void AudioSystem::RenderSamples(int frames, std::vector<float>& out) {
    out.assign(static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
    if (!mixing_) FollowVoices(frames);
    if (!loopback_ || frames <= 0) return;
    loopbackRender(static_cast<ALCdevice*>(device_), out.data(), frames);
}

void AudioSystem::OnFrameEnd(World& world) {
    if (!Ok()) return;
    UpdateSources(world);
    if (mixing_ && !loopback_) return;
    // Mix as much sound as the frame lasted (real time), carrying the fraction to the next frame.
    pendingFrames_ += static_cast<double>(world.Time().unscaledDeltaTime) * options_.sampleRate;
    const int frames = static_cast<int>(pendingFrames_);
    pendingFrames_ -= frames;
    if (frames <= 0) return;
    if (!mixing_) {
        FollowVoices(frames);
        return;
    }
    if (scratch_.size() < static_cast<size_t>(frames) * 2) scratch_.resize(static_cast<size_t>(frames) * 2);
    loopbackRender(static_cast<ALCdevice*>(device_), scratch_.data(), frames);
    if (capture_) sf_writef_float(static_cast<SNDFILE*>(capture_), scratch_.data(), frames);
}

void AudioSystem::OnShutdown(World&) {
    for (size_t i = 0; i < owners_.size(); ++i) {
        if (AudioSource* source = owners_[i].Get()) StopVoice(*source);
    }
}

}  // namespace Engine
