/*
 * Plays a list of music tracks through musicSound and moves on when the output falls silent. Awake
 * picks the first track through StartPlay; the first Play that the sound policy allows also starts
 * WatchPlaylist, which checks once a second and calls PlayNextTrack. currentAudioClip is the
 * playlist's position, found again by name in tracks. With multiplicity on, Play also consumes
 * entries of tracks, so the list shrinks as it plays.
 */
#include "services/AudioManager.h"

#include <algorithm>

#include "data/InternalMember.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "loggers/Debug.h"
#include "services/Sound.h"
#include "services/SoundPolicy.h"

ENGINE_REGISTER_COMPONENT(AudioManager);

Engine::Ref<AudioManager> AudioManager::instance_;

namespace {

const std::string& NoTrack() {
    static const std::string none;
    return none;
}

}  // namespace

void AudioManager::Awake() {
    instance_ = this;
    // Room for the longest track name, so making another track current copies in place.
    size_t longest = 0;
    for (const std::string& track : tracks) longest = std::max(longest, track.size());
    currentAudioClip.reserve(longest);
    // A mismatch is only logged; Play checks the index before it reads an offset.
    if (startPlayFrom.size() != tracks.size()) {
        Core::Loggers::Debug::LogError("[ AudioManager ] : Lenght of tracks list != tracks list");
    }
    StartPlay();
}

void AudioManager::OnDestroy() {
    StopAllCoroutines();
    // Leaves the reference alone when a newer manager has already taken it.
    if (instance_.Get() == this) instance_.Reset();
}

std::string AudioManager::StartPlay() {
    if (PlayRandomAudioClip || PlayFromRandomAudioClip) {
        // The current clip is excluded, so a list holding only that clip yields an empty name and
        // nothing starts.
        currentAudioClip = GetRandomClip(currentAudioClip);
    } else {
        currentAudioClip = tracks.empty() ? std::string() : tracks.front();
    }
    if (currentAudioClip.empty()) return {};
    Play(currentAudioClip);
    return currentAudioClip;
}

void AudioManager::Play(const std::string& clip) {
    if (!SoundPolicy::CanPlaySound()) return;
    Sound* music = musicSound.Get();
    if (music) music->Play(clip, 0.0f);
    // PlayNextTrack, called by the watcher, comes back through here; the flag prevents a second
    // watcher.
    if (!watcherStarted_ && IsActiveAndEnabled()) {
        watcherStarted_ = true;
        StartCoroutine(WatchPlaylist());
    }
    if (multiplicity) {
        // clip must not refer to an element of tracks, since erasing shifts the elements under the
        // reference. The callers here pass currentAudioClip, which is separate storage.
        std::erase(tracks, clip);
        const int layers = tracks.empty() ? 0 : Engine::Random::Range(0, static_cast<int32_t>(tracks.size()));
        const StorageData::LevelSettings* level = InternalMember::CurrentLevel();
        // Each pass removes one track and draws its index below k, or 0 when k is 0, so the index
        // stays inside the shrinking list. With three layers the passes use k = 2, 1 and 0.
        for (int k = layers - 1; k >= 0; --k) {
            const int a = k == 0 ? 0 : Engine::Random::Range(0, k);
            // A copy, because the entry is erased at the end of the pass. It is erased even when
            // there is no level to play it on.
            const std::string layer = tracks[static_cast<size_t>(a)];
            if (level) {
                if (Sound* emitter = Sound::Play(&level->musik)) emitter->Play(layer, 0.0f);
            }
            tracks.erase(tracks.begin() + a);
        }
        return;
    }
    if (!music || currentAudioClip.empty() || startPlayFrom.empty()) return;
    // Starts the track a second time, now from its own offset: with offsets 0 and 12.5, the second
    // track begins at 12.5. If the name is not in tracks, the start from 0 above stands.
    const int index = IndexOf(currentAudioClip);
    // A track without an offset entry (the list is shorter) starts from the beginning.
    if (index >= 0 && static_cast<size_t>(index) < startPlayFrom.size()) {
        music->Play(currentAudioClip, startPlayFrom[static_cast<size_t>(index)]);
    }
}

const std::string& AudioManager::PlayNextTrack() {
    currentAudioClip = GetNextClip(-1);
    Play(currentAudioClip);
    return currentAudioClip;
}

const std::string& AudioManager::GetNextClip(int fromIndex) const {
    if (tracks.empty()) return NoTrack();
    // A negative index means "after the current clip". A current clip missing from the list gives
    // -1 again, so next becomes 0; after the last track the list wraps to the first.
    if (fromIndex < 0) {
        if (currentAudioClip.empty()) return tracks.front();
        fromIndex = IndexOf(currentAudioClip);
    }
    const size_t next = static_cast<size_t>(fromIndex + 1);
    return next < tracks.size() ? tracks[next] : tracks.front();
}

const std::string& AudioManager::GetRandomClip(const std::string& withOut) const {
    if (tracks.empty()) return NoTrack();
    if (tracks.size() == 1) return tracks.front() == withOut ? NoTrack() : tracks.front();
    size_t index = static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(tracks.size())));
    // Steps to the neighbour instead of drawing again: of three tracks, an excluded index 2
    // becomes 0. If the neighbour has the same name, the excluded clip can still be returned.
    if (tracks[index] == withOut) index = (index + 1) % tracks.size();
    return tracks[index];
}

void AudioManager::StopAllSounds(bool andMusic) {
    // Routine: shown only with --verbose.
    Engine::Log::Debug("AudioManager [StopAllSounds] stop sounds");
    Engine::World* world = Engine::World::Current();
    if (!world) return;
    const AudioManager* manager = Instance();
    const Sound* music = manager ? manager->musicSound.Get() : nullptr;
    for (Sound* sound : world->FindObjectsOfType<Sound>()) {
        // Without a manager music is null, so nothing is spared. If the music is stopped too, a
        // running WatchPlaylist moves to the next track at its next check.
        if (!andMusic && sound == music) continue;
        sound->Stop();
    }
}

Engine::Coroutine AudioManager::WatchPlaylist() {
    co_await Engine::WaitForSeconds(1.0f);
    // Has no exit of its own; OnDestroy ends it by stopping all coroutines.
    while (true) {
        // A stopped output (the track ended or was stopped) moves the playlist on. Asking whether
        // it plays, rather than for position 0, keeps a track that has only just begun.
        const Sound* music = musicSound.Get();
        if (!music || !music->IsPlaying()) PlayNextTrack();
        co_await Engine::WaitForSeconds(1.0f);
    }
}

int AudioManager::IndexOf(const std::string& clip) const {
    // Returns the first match, so a name listed twice resolves to its earlier place.
    const auto it = std::find(tracks.begin(), tracks.end(), clip);
    return it == tracks.end() ? -1 : static_cast<int>(it - tracks.begin());
}

void AudioManager::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("PlayRandomAudioClip", PlayRandomAudioClip);
    v("PlayFromRandomAudioClip", PlayFromRandomAudioClip);
    v("multiplicity", multiplicity);
    v("currentAudioClip", currentAudioClip);
    v("tracks", tracks);
    v("startPlayFrom", startPlayFrom);
    v("musicSound", musicSound);
}
