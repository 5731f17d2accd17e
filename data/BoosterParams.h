#pragma once
// One booster kind offered on a level: whether it may appear, its chance and its limit.

#include <cstdint>

#include "data/BoosterType.h"
#include "engine/reflection/Reflection.h"

struct BoosterParams {
    bool enableInGame = true;
    BoosterType boosterType = BoosterType::None;
    /// Percent; 100 or more means always offered.
    float chance = 0.0f;
    /// 0 disables the entry.
    int32_t limit = 0;

    /// Sort key of the offer lists: the chance.
    float SortIndex() const { return chance; }

    void Reflect(Engine::FieldVisitor& v) {
        v("enableInGame", enableInGame);
        v("boosterType", boosterType);
        v("chance", chance);
        v("limit", limit);
    }
};
