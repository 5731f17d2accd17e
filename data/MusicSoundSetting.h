#pragma once
// A music definition of the catalogue: a sound definition with the music key it answers to.

#include "data/SoundKinds.h"
#include "data/SoundSetting.h"

struct MusicSoundSetting : SoundSetting {
    MusicSounds musicType = MusicSounds::None;

    void Reflect(Engine::FieldVisitor& v) {
        SoundSetting::Reflect(v);
        v("musicType", musicType);
    }
};
