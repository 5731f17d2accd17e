#pragma once
// A weighted drop table (a chest's, for example): a fixed number of entries is drawn, sure
// entries first, then weighted ones without repeats, and created on the field.

#include <cstdint>
#include <vector>

#include "data/InventoryItems.h"
#include "data/RewardSettings.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

namespace StorageData {

class Inventory {
public:
    /// Entries drawn per drop.
    int32_t countDroppedItems = 2;
    std::vector<InventoryItems> inventoryItems;

    /// Nothing is taken from a reward.
    void InitByReward(const RewardSettings&) {}
    /// Sorts inventoryItems by chance, ascending (a selection sort that swaps only on a strictly
    /// smaller chance).
    void SortItems();
    /// Draws the selection and creates each entry's item at `fromPosition` through the installed
    /// field-item factory (origin CollectOnFieldFromChest, no caption, a 7 m jump); false when
    /// nothing was selected or no factory is installed.
    bool SelectAndDropItem(const Engine::Vector3& fromPosition);
    /// SelectItemsByConstCount(countDroppedItems); empty without entries. A count of 0 or less is
    /// reported.
    std::vector<InventoryItems> SelectDropItems();
    /// Up to `countRewards` entries: sure ones (chance >= 100) in random order first, then
    /// weighted draws (0 < chance < 100) with the chosen entry removed each time. Entries whose
    /// template is missing, disabled for the game, or whose count is 0 take no part. A weighted
    /// draw sets its template's count to the entry's count. Uses the game's random source.
    std::vector<InventoryItems> SelectItemsByConstCount(int32_t countRewards);

    void Reflect(Engine::FieldVisitor& v) {
        v("countDroppedItems", countDroppedItems);
        v("inventoryItems", inventoryItems);
    }
};

}  // namespace StorageData
