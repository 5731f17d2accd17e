#pragma once
// The sound catalogue, a settings asset ("Settings/SoundsSettings"): game sounds looked up by
// PlayOn key or by name, music by MusicSounds key and environment sounds by their key. Lookups
// return pointers into the record, valid while the record lives; nullptr means "no such sound".

#include <string_view>
#include <vector>

#include "data/EnvironmentSetting.h"
#include "data/MusicSoundSetting.h"
#include "data/SoundKinds.h"
#include "data/SoundSetting.h"
#include "engine/reflection/Reflection.h"

class Sounds {
public:
    static constexpr const char* TYPE_NAME = "Sounds";

    std::vector<SoundSetting> activateSounds;
    std::vector<EnvironmentSetting> environmentSounds;
    std::vector<MusicSoundSetting> music;

    /// ByName: GetSoundByName(name); otherwise the first game sound whose type is `type`.
    const SoundSetting* GetSoundByOrName(PlayOn type, std::string_view name) const;
    /// The first game sound called `name`; nullptr for an empty name.
    const SoundSetting* GetSoundByName(std::string_view name) const;
    /// None: nullptr; ByName: GetSoundByName(name) (among the game sounds); otherwise the first
    /// music definition of that key.
    const SoundSetting* GetMusic(MusicSounds musicSound, std::string_view name) const;
    /// The same over the environment sounds (ByName searches the game sounds, as for music).
    const SoundSetting* GetEnvironmentSounds(EnvironmentSounds environmentSound, std::string_view name) const;

    /// Names every keyed definition after its key ("CrashCar"), so a name finds keyed sounds too.
    /// Run once after loading.
    void AssignKeyNames();

    void Reflect(Engine::FieldVisitor& v) {
        v("activateSounds", activateSounds);
        v("environmentSounds", environmentSounds);
        v("music", music);
    }
};
