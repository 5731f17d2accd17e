#pragma once
// A pooled sound emitter: one audio output that plays one catalogue definition and goes back to
// the Sound pool by itself once its output stops. Every static play is gated by the game
// manager's sound permission (sound on in the profile, not the main menu) and returns the
// emitter, or nullptr when nothing plays (no permission, no definition, no pool). Emitters belong to the pool while idle; a taken emitter
// stays the caller's only until it stops. Main thread only.

#include <string>
#include <string_view>

#include "data/SoundKinds.h"
#include "data/SoundSetting.h"
#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/audio/AudioSource.h"

class Sound : public Engine::Component {
public:
    /// The object's audio output; found on the same object when not authored.
    Engine::Ref<Engine::AudioSource> audioSource;
    /// Not returned to the pool when it stops; set on emitters that don't come from the pool
    /// (the music emitter).
    bool unPooledSound = false;

    /// Attached play: the emitter becomes a child of `target` at local position zero and follows
    /// it. An empty `clip` picks a random track; `time` is the start offset in seconds.
    static Sound* Play(const SoundSetting* settings, Engine::Transform* target, std::string_view clip, float time);
    /// Play at a fixed world position.
    static Sound* Play(const SoundSetting* settings, const Engine::Vector3& position);
    /// Play at the world origin.
    static Sound* Play(const SoundSetting* settings);
    /// Play the catalogue's first game sound of `type` (ByName: the one named "ByName").
    static Sound* Play(PlayOn type, const Engine::Vector3& position);

    /// Applies `settings` to the output and plays `clip` (empty: a random track) from `time`
    /// seconds (wrapped to the clip's length). No settings or no tracks: stops the output.
    void InitAndPlay(const SoundSetting* settings, std::string_view clip = {}, float time = 0.0f);
    /// Puts `clip` (a sound file under assets/) on the output and plays it from `from` seconds,
    /// keeping the output's current settings.
    void Play(std::string_view clip, float from);
    /// Stops the output and, unless unPooledSound, hands the emitter back to the Sound pool.
    void Stop();
    /// The output is playing.
    bool IsPlaying() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::AudioSource* Output();
    static float WrapOffset(Engine::AudioSource& source, float seconds);
};
