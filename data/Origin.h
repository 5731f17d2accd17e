/*
 * Ties each reward source to a fixed number and a text name; RewardSettings holds one and passes
 * it to the field-item factory.
 */
#pragma once
// Where a reward came from; travels with the field items a reward scatters.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/Reflection.h"

namespace StorageData {

// Undefine is 8, not 0, so a zero-initialised Origin reads as CollectOnField; a holder without a
// source must set Undefine itself.
enum class Origin : int32_t {
    CollectOnField = 0,
    CollectOnFieldFromChest = 1,
    CollectOnFieldFishing = 2,
    BuildingReward = 3,
    BuildingBuild = 4,
    BuySkin = 5,
    MalukiCount = 6,
    PlatinumStarBonus = 7,
    Undefine = 8
};

}  // namespace StorageData

template <>
struct Engine::EnumNames<StorageData::Origin> {
    using E = StorageData::Origin;
    // A pair left out would leave a last slot with a null name.
    static constexpr std::array<std::pair<E, const char*>, 9> values{{
        {E::CollectOnField, "CollectOnField"}, {E::CollectOnFieldFromChest, "CollectOnFieldFromChest"},
        {E::CollectOnFieldFishing, "CollectOnFieldFishing"}, {E::BuildingReward, "BuildingReward"},
        {E::BuildingBuild, "BuildingBuild"}, {E::BuySkin, "BuySkin"}, {E::MalukiCount, "MalukiCount"},
        {E::PlatinumStarBonus, "PlatinumStarBonus"}, {E::Undefine, "Undefine"},
    }};
};
