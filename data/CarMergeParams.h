#pragma once
// One car level of a level's merge table (index = the car level).

#include <cstdint>

#include "engine/reflection/Reflection.h"

struct CarMergeParams {
    /// Merges needed at this car level to reach the next one.
    int32_t mergeForNextLevel = 0;
    /// The player car's speed at this level as a multiple of its native speed.
    float increaseSpeed = 1.0f;
    /// Coins paid per dispensing tick at this level.
    int32_t coinsPerSec = 0;

    void Reflect(Engine::FieldVisitor& v) {
        v("mergeForNextLevel", mergeForNextLevel);
        v("increaseSpeed", increaseSpeed);
        v("coinsPerSec", coinsPerSec);
    }
};
