#pragma once
// One drop candidate of an inventory: a field-item template, how many it stands for and its
// chance in percent (100 or more: always dropped).

#include <cstdint>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"

namespace StorageData {

struct InventoryItems {
    /// The field-item template to drop; it carries an IFieldItem component.
    Engine::Ref<Engine::GameObject> item;
    std::string subVariant;
    int32_t count = 1;
    /// Percent; 100 or more is a sure drop, 0 or less is never dropped.
    float chance = 100.0f;

    /// Sort key: the chance.
    float SortIndex() const { return chance; }

    void Reflect(Engine::FieldVisitor& v) {
        v("item", item);
        v("subVariant", subVariant);
        v("count", count);
        v("chance", chance);
    }
};

}  // namespace StorageData
