#pragma once
// The scene's music player, reached through the static Instance: it owns the music emitter (an
// unpooled Sound) and an optional playlist of tracks (sound files under assets/). It starts a
// track when created and, once something played, a watcher moves on to the next track every time
// the music output has stopped. In layered mode each play also starts further playlist tracks on
// pooled emitters, using them up. Main thread only.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"

class Sound;

class AudioManager : public Engine::Component {
public:
    /// The newest live manager, or nullptr.
    static AudioManager* Instance() { return instance_.Get(); }

    /// Start with a random track.
    bool PlayRandomAudioClip = true;
    /// Same effect as PlayRandomAudioClip at start.
    bool PlayFromRandomAudioClip = true;
    /// Layered playlist mode.
    bool multiplicity = false;
    /// The playlist track that counts as current; empty = none.
    std::string currentAudioClip;
    /// The playlist: sound files under assets/.
    std::vector<std::string> tracks;
    /// Start offset in seconds per playlist track, same order and length as tracks.
    std::vector<float> startPlayFrom;
    /// The music emitter; must have unPooledSound set.
    Engine::Ref<Sound> musicSound;

    /// Picks the first (or a random) track as current and plays it; returns it, or "" when there
    /// is no track.
    std::string StartPlay();
    /// Plays `clip` on the music emitter when sound may play (see the header comment for layers).
    void Play(const std::string& clip);
    /// Makes the track after the current one current, plays it and returns it (the current track).
    const std::string& PlayNextTrack();
    /// The track after the one at `fromIndex` (negative: after the current one), wrapping; "" for
    /// an empty playlist. The names are the playlist's own, not copies: moving on to the next
    /// track every few minutes allocates nothing.
    const std::string& GetNextClip(int fromIndex) const;
    /// A random track other than `withOut`; "" when there is none.
    const std::string& GetRandomClip(const std::string& withOut) const;
    /// Stops every active emitter of the scene; the music emitter too when `andMusic`.
    static void StopAllSounds(bool andMusic);

    void Awake() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine WatchPlaylist();
    int IndexOf(const std::string& clip) const;

    static Engine::Ref<AudioManager> instance_;
    bool watcherStarted_ = false;
};
