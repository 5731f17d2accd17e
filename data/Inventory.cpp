/*
 * Draws entries from a drop table and has the installed factory create them on the field. Control
 * runs from SelectAndDropItem through SelectDropItems to SelectItemsByConstCount, which sorts the
 * usable entries into sure and weighted ones and leaves the picking to WeightedDraw. The selection
 * consists of entry copies, while the templates they refer to are shared.
 */
#include "data/Inventory.h"

#include <utility>

#include "data/IFieldItem.h"
#include "data/IFieldItemFactory.h"
#include "data/WeightedDraw.h"
#include "engine/math/Random.h"
#include "loggers/Debug.h"

namespace StorageData {

void Inventory::SortItems() {
    // Written as i + 1 < size() because size() - 1 would wrap to a huge number on an empty list.
    // Chances 50, 10, 30 become 10, 50, 30 after the first pass and 10, 30, 50 after the second.
    for (size_t i = 0; i + 1 < inventoryItems.size(); ++i) {
        size_t smallest = i;
        for (size_t j = i + 1; j < inventoryItems.size(); ++j) {
            if (inventoryItems[j].SortIndex() < inventoryItems[smallest].SortIndex()) smallest = j;
        }
        if (smallest != i) std::swap(inventoryItems[i], inventoryItems[smallest]);
    }
}

std::vector<InventoryItems> Inventory::SelectDropItems() {
    if (inventoryItems.empty()) return {};
    if (countDroppedItems <= 0) {
        Core::Loggers::Debug::LogError("[SelectDropItems] from inventory with countDroppedItems <= 0 not implemented!");
    }
    return SelectItemsByConstCount(countDroppedItems);
}

std::vector<InventoryItems> Inventory::SelectItemsByConstCount(int32_t countRewards) {
    std::vector<InventoryItems> sure;
    std::vector<InventoryItems> weighted;
    float total = 0.0f;
    for (size_t i = 0; i < inventoryItems.size(); ++i) {
        const InventoryItems& entry = inventoryItems[i];
        Engine::GameObject* itemTemplate = entry.item.Get();
        const IFieldItem* fieldItem = itemTemplate ? itemTemplate->GetComponent<IFieldItem>() : nullptr;
        if (!fieldItem) {
            Core::Loggers::Debug::LogError("Inventory [SelectItemsByConstCount] entry " + std::to_string(i) +
                                           " has no field-item template; set its item to a template with a field "
                                           "item, or remove the entry");
            continue;
        }
        if (!fieldItem->EnabledInGame() || entry.count == 0) continue;
        // With chances 100, 30, 10 and 0, the first entry is sure, the next two are weighted with
        // a total of 40, and the last lands in neither list. The total must cover exactly the
        // weighted entries, so sure ones add nothing to it.
        if (entry.chance >= 100.0f) {
            sure.push_back(entry);
        } else if (entry.chance > 0.0f) {
            weighted.push_back(entry);
            total += entry.chance;
        }
    }

    // The last lambda writes the count to the template itself, not to the entry; each entry keeps
    // its own count, which SelectAndDropItem passes to the factory.
    return WeightedDraw::Select(
        std::move(sure), std::move(weighted), total, countRewards, [](const InventoryItems& e) { return e.chance; },
        [](const InventoryItems& entry) {
            if (Engine::GameObject* itemTemplate = entry.item.Get()) {
                if (IFieldItem* fieldItem = itemTemplate->GetComponent<IFieldItem>()) fieldItem->SetCount(entry.count);
            }
        });
}

bool Inventory::SelectAndDropItem(const Engine::Vector3& fromPosition) {
    std::vector<InventoryItems> selection = SelectDropItems();
    if (selection.empty()) return false;
    IFieldItemFactory* factory = IFieldItemFactory::Current();
    // The draw has already run by now, so a missing factory still costs the random picks and any
    // counts written to templates.
    if (!factory) {
        Core::Loggers::Debug::LogError("Inventory [SelectAndDropItem] no field-item factory is installed; install one "
                                       "with IFieldItemFactory::SetCurrent before dropping items");
        return false;
    }
    for (const InventoryItems& entry : selection) {
        // The selection holds only entries whose template was there a moment ago.
        if (Engine::GameObject* itemTemplate = entry.item.Get()) {
            factory->CreateFromTemplate(*itemTemplate, entry.count, entry.subVariant, fromPosition,
                                        Origin::CollectOnFieldFromChest, "", BornType::ScaleFromZeroAndJumpForward_7m);
        }
    }
    // True says that something was selected and a factory was there; an entry whose template no
    // longer resolves is passed over without changing the result.
    return true;
}

}  // namespace StorageData
