#pragma once
// One collected item of the profile: name, variant and count.

#include <cstdint>
#include <string>

class ItemsSettings;

namespace StorageData {

struct ItemInfo {
    std::string name;
    std::string variant;
    int32_t count = 0;
    /// The item's definition; not owned, not stored.
    const ItemsSettings* settings = nullptr;
};

}  // namespace StorageData
