/*
 * Turns a reward bundle into field items or display text. Both paths read only coins, fruits and
 * items; skins, levels, boosters and units count in HasAnyReward but are neither scattered nor
 * listed. Apart from Reflect the methods leave the bundle unchanged, so applying an award does not
 * use it up.
 */
#include "data/RewardSettings.h"

#include "data/IFieldItemFactory.h"
#include "data/ItemsSettings.h"
#include "loggers/Debug.h"

namespace StorageData {

void RewardSettings::ApplyAward(const Engine::Vector3& from, const std::string& caption, BornType jumpType) const {
    IFieldItemFactory* factory = IFieldItemFactory::Current();
    if (!factory) {
        Core::Loggers::Debug::LogError("RewardSettings [ApplyAward] no field-item factory is installed; install one "
                                       "with IFieldItemFactory::SetCurrent before scattering rewards");
        return;
    }
    // Zero and negative amounts of the two currencies create nothing; the items below are passed
    // on with whatever count they hold.
    if (fruits > 0) factory->CreateByType(ItemsSettings::Type::Fruit, fruits, FRUIT_VARIANT, from, origin, caption, jumpType);
    if (coins > 0) factory->CreateByType(ItemsSettings::Type::Coins, coins, "", from, origin, caption, jumpType);
    for (const ItemInfo& item : items) {
        factory->CreateByName(item.name, item.count, item.variant, from, origin, caption, jumpType);
    }
}

std::vector<std::string> RewardSettings::GetCurrencyLine() const {
    std::vector<std::string> lines;
    // 5 coins and 0 fruit give a single line, the 5 followed by the money tag and a space.
    if (coins > 0) lines.push_back(std::to_string(coins) + MONEY_SPRITE + " ");
    if (fruits > 0) lines.push_back(std::to_string(fruits) + STRAWBERRY_SPRITE);
    for (const ItemInfo& item : items) {
        const ItemsSettings* definition = item.Settings();
        if (!definition) continue;
        lines.push_back(std::to_string(item.count) + "<sprite name=\"" + definition->IconID + "\">");
    }
    return lines;
}

bool RewardSettings::HasAnyReward() const {
    // A bundle with nothing but a skin counts as a reward, although GetCurrencyLine returns no
    // lines for it.
    return coins > 0 || fruits > 0 || !openedUnitSkinNames.empty() || !openedLevelNames.empty() ||
           !boosterNames.empty() || !unitName.empty() || !items.empty();
}

void RewardSettings::Reflect(Engine::FieldVisitor& v) {
    v("origin", origin);
    v("coins", coins);
    v("fruits", fruits);
    v("openedUnitSkinNames", openedUnitSkinNames);
    v("openedLevelNames", openedLevelNames);
    v("boosterNames", boosterNames);
    v("unitName", unitName);
    v("items", items);
    v("availableEveryDuration", availableEveryDuration);
}

}  // namespace StorageData
