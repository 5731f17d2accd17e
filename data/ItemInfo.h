#pragma once
// One collected item of the profile: name, variant and count.

#include <cstdint>
#include <string>

#include "engine/reflection/Reflection.h"

namespace StorageData {

class IFieldItem;
class ItemsSettings;

struct ItemInfo {
    std::string name;
    std::string variant;
    int32_t count = 0;
    /// The item's definition; not owned, not stored.
    const ItemsSettings* settings = nullptr;

    /// The item's definition; nullptr (one error line naming the item) when it has none.
    const ItemsSettings* Settings() const;

    /// A record of a field item: its name, count, sub-variant (as variant) and definition.
    static ItemInfo FromFieldItem(const IFieldItem& item);
    /// A record of the four values; a missing definition is reported as by Settings().
    static ItemInfo Make(std::string name, std::string variant, int32_t count, const ItemsSettings* settings);

    /// Authored fields, in the stored order.
    void Reflect(Engine::FieldVisitor& v) {
        v("name", name);
        v("variant", variant);
        v("count", count);
    }
};

}  // namespace StorageData
