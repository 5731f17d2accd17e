#pragma once
// An item definition: its key, caption, kind, look and the sprite used for it in rich text.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "data/ItemInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"

namespace StorageData {

class ItemsSettings {
public:
    /// Kind of item. The last two are 10004 and 10005 in stored data, not 1004 and 1005.
    enum class Type : int32_t {
        None = 0,
        Coins = 1,
        CoinsMore10 = 5,
        Fruit = 100,
        UnitSkin = 200,
        Booster = 300,
        BluePrint = 500,
        Weapon = 700,
        AltarPart_Klikas = 1001,
        AltarPart_Piatnistiy = 1002,
        AltarPart_Gorilas = 1003,
        AltarPart_Puzzan = 10004,
        AltarPart_Yasher = 10005
    };

    /// Key of the item.
    std::string name;
    std::string caption;
    /// Show the caption in the world.
    bool view3DCaption = false;
    Type type = Type::None;
    /// Look of the item; a template object.
    Engine::Ref<Engine::GameObject> VisualPrefab;
    /// Sprite name used in rich text (`<sprite name="...">`).
    std::string IconID;
    /// May be activated when a game starts.
    bool canActivateOnStargGame = false;
    /// Bus event raised when the item is collected.
    std::string onCollectEvent = "CollectItemContant";
    /// An owned-item record this definition belongs to; not owned, not stored.
    const ItemInfo* info = nullptr;

    /// Sort key: the type as a number.
    float SortIndex() const { return static_cast<float>(type); }

    void Reflect(Engine::FieldVisitor& v);
};

}  // namespace StorageData

template <>
struct Engine::EnumNames<StorageData::ItemsSettings::Type> {
    using E = StorageData::ItemsSettings::Type;
    static constexpr std::array<std::pair<E, const char*>, 13> values{{
        {E::None, "None"}, {E::Coins, "Coins"}, {E::CoinsMore10, "CoinsMore10"}, {E::Fruit, "Fruit"},
        {E::UnitSkin, "UnitSkin"}, {E::Booster, "Booster"}, {E::BluePrint, "BluePrint"}, {E::Weapon, "Weapon"},
        {E::AltarPart_Klikas, "AltarPart_Klikas"}, {E::AltarPart_Piatnistiy, "AltarPart_Piatnistiy"},
        {E::AltarPart_Gorilas, "AltarPart_Gorilas"}, {E::AltarPart_Puzzan, "AltarPart_Puzzan"},
        {E::AltarPart_Yasher, "AltarPart_Yasher"},
    }};
};
