#pragma once
// A reward bundle: coins, fruit, opened skins and levels, boosters, units and items. It can list
// itself as rich-text lines and scatter itself on the level field as field items.

#include <cstdint>
#include <string>
#include <vector>

#include "data/BornType.h"
#include "data/ItemInfo.h"
#include "data/Origin.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

namespace StorageData {

class RewardSettings {
public:
    /// Sprite tags of the two currencies in rich text.
    static constexpr const char* MONEY_SPRITE = "<sprite name=\"money\">";
    static constexpr const char* STRAWBERRY_SPRITE = "<sprite name=\"strawberry\">";
    /// Variant of the fruit item a reward scatters.
    static constexpr const char* FRUIT_VARIANT = "Strawberry";

    Origin origin = Origin::Undefine;
    int32_t coins = 0;
    int32_t fruits = 0;
    std::vector<std::string> openedUnitSkinNames;
    std::vector<std::string> openedLevelNames;
    std::vector<std::string> boosterNames;
    std::vector<std::string> unitName;
    std::vector<ItemInfo> items;
    /// Seconds between two grants of a repeatable reward.
    float availableEveryDuration = 0.0f;

    /// Creates the bundle's field items at `from` through the installed field-item factory: the
    /// fruit first, then the coins, then each item in order. Without a factory one error line is
    /// logged and nothing is created.
    void ApplyAward(const Engine::Vector3& from, const std::string& caption, BornType jumpType) const;
    /// Rich-text lines: coins (with a trailing space), fruit, then each item's count and icon.
    /// An item without a definition is reported and left out.
    std::vector<std::string> GetCurrencyLine() const;
    /// The same as GetCurrencyLine.
    std::vector<std::string> GetFullReward() const { return GetCurrencyLine(); }
    /// Coins or fruit above 0, or any of the five lists not empty.
    bool HasAnyReward() const;

    void Reflect(Engine::FieldVisitor& v);
};

}  // namespace StorageData
