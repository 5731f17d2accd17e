#pragma once
// What the item records need of a field item (a pickup of the crowd-unit kit): its name, count,
// sub-variant and definition, and whether it may be dropped in the game.

#include <cstdint>
#include <string>

namespace StorageData {

class ItemsSettings;

class IFieldItem {
public:
    virtual ~IFieldItem() = default;
    /// Item key (the definition's name for a defined item).
    virtual std::string ItemName() const = 0;
    virtual int32_t Count() const = 0;
    /// Sets how many the item stands for (a drop sets its template's count before creating it).
    virtual void SetCount(int32_t count) = 0;
    /// Variant within the item's kind ("" for none).
    virtual std::string SubVariant() const = 0;
    /// The item's definition, or nullptr.
    virtual const ItemsSettings* Definition() const = 0;
    /// May be dropped or used in the game.
    virtual bool EnabledInGame() const = 0;
};

}  // namespace StorageData
