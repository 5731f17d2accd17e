#pragma once
// An environment (ambient) definition of the catalogue: a sound definition with its key.

#include "data/SoundKinds.h"
#include "data/SoundSetting.h"

struct EnvironmentSetting : SoundSetting {
    EnvironmentSounds environmentType = EnvironmentSounds::None;

    void Reflect(Engine::FieldVisitor& v) {
        SoundSetting::Reflect(v);
        v("environmentType", environmentType);
    }
};
