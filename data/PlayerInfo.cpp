/*
 * Turns the player's progress into JSON text and back, and keeps the list of collected items.
 * ToJson and FromJson spell out the same keys by hand, so a stored field needs a line in both; one
 * missing from either comes back as its default. The Read helpers assign a field only when the
 * value is usable, which lets the defaults of a fresh PlayerInfo show through. HasItem and
 * SaveCollectItem scan the item list by name and variant.
 */
#include "data/PlayerInfo.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "data/IFieldItem.h"
#include "data/ItemsSettings.h"
#include "engine/storage/PlayerPrefs.h"
#include "events/Constants.h"
#include "loggers/Debug.h"

namespace StorageData {

namespace {

using OrderedJson = nlohmann::ordered_json;

// A missing key and a non-string value, null included, both leave `field` untouched, so the caller
// must have put the default there beforehand.
void ReadString(const nlohmann::json& j, const char* key, std::string& field) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) field = it->get<std::string>();
}

void ReadBool(const nlohmann::json& j, const char* key, bool& field) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) field = it->get<bool>();
}

void ReadInt(const nlohmann::json& j, const char* key, int32_t& field) {
    auto it = j.find(key);
    // Only integers pass: 3.0 is a floating-point number to the parser, so it is ignored just like
    // "3" in quotes.
    if (it == j.end() || !it->is_number_integer()) return;
    // Values outside 32 bits would wrap; they keep the default like any other unusable value.
    if (it->is_number_unsigned()) {
        // The parser stores non-negative integers as unsigned, so 3000000000 arrives here, exceeds
        // 2147483647 and is dropped. Reading it as uint64_t keeps even the largest values from
        // turning negative before the comparison.
        const auto value = it->get<uint64_t>();
        if (value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) field = static_cast<int32_t>(value);
        return;
    }
    // Parsed negative numbers come this way: -5 is taken, -3000000000 lies below the 32-bit
    // minimum and is dropped.
    const auto value = it->get<int64_t>();
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
        field = static_cast<int32_t>(value);
    }
}

}  // namespace

// The keys are set here and are not part of the JSON, so a record built by FromJson can be saved
// like a new one.
PlayerInfo::PlayerInfo()
    : playerInfoKey(Utilities::Constants::PLAYER_INFO_KEY_PREFIX),
      levelsCategoryInfoKey(Utilities::Constants::LEVELS_CATEGORY_INFO_KEY_PREFIX) {}

std::string PlayerInfo::ToJson() const {
    // ordered_json keeps the keys in insertion order, where plain nlohmann::json would sort them
    // by name. The order of these assignments is therefore the order of the stored text.
    OrderedJson j;
    j["name"] = name;
    j["version"] = version;
    j["sessionNumber"] = sessionNumber;
    j["currentLevel"] = currentLevel;
    j["AttemptNumPassLevel"] = AttemptNumPassLevel;
    j["coinsCount"] = coinsCount;
    j["fruitsCount"] = fruitsCount;
    j["openedBonusLevelsCount"] = openedBonusLevelsCount;
    j["lastApplicationWorkTime"] = lastApplicationWorkTime;
    j["numberMaxPassedLevel"] = numberMaxPassedLevel;
    j["quenbyUserId"] = quenbyUserId;
    j["autorunOn"] = autorunOn;
    j["soundsOn"] = soundsOn;
    j["musicOn"] = musicOn;
    OrderedJson list = OrderedJson::array();
    // Only name, variant and count are stored; the definition that SaveCollectItem puts into an
    // entry is not.
    for (const ItemInfo& item : items) {
        OrderedJson entry;
        entry["name"] = item.name;
        entry["variant"] = item.variant;
        entry["count"] = item.count;
        list.push_back(std::move(entry));
    }
    j["items"] = std::move(list);
    j["wasFirstLaunch"] = wasFirstLaunch;
    j["wasFirstNonTutorialBuildingBuild"] = wasFirstNonTutorialBuildingBuild;
    j["tutorialStartTipWasShow"] = tutorialStartTipWasShow;
    j["firstSkinNotificationWasShow"] = firstSkinNotificationWasShow;
    j["FernhollowTipWasShow"] = FernhollowTipWasShow;
    j["FernhollowTutorialContinue"] = FernhollowTutorialContinue;
    j["firstSkinsMenuWasOpen"] = firstSkinsMenuWasOpen;
    j["currentLevelCategoryName"] = currentLevelCategoryName;
    // Invalid UTF-8 in a name must not stop the save: such bytes become U+FFFD.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PlayerInfo> PlayerInfo::FromJson(std::string_view text) {
    // The `false` turns parser exceptions off; malformed or empty text gives a discarded value,
    // tested on the next line.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    PlayerInfo info;
    ReadString(j, "name", info.name);
    // The version is read but not judged here; a caller has to ask IsActualVersion before relying
    // on the record.
    ReadInt(j, "version", info.version);
    ReadInt(j, "sessionNumber", info.sessionNumber);
    ReadInt(j, "currentLevel", info.currentLevel);
    ReadInt(j, "AttemptNumPassLevel", info.AttemptNumPassLevel);
    ReadInt(j, "coinsCount", info.coinsCount);
    ReadInt(j, "fruitsCount", info.fruitsCount);
    ReadInt(j, "openedBonusLevelsCount", info.openedBonusLevelsCount);
    ReadInt(j, "lastApplicationWorkTime", info.lastApplicationWorkTime);
    ReadString(j, "numberMaxPassedLevel", info.numberMaxPassedLevel);
    ReadString(j, "quenbyUserId", info.quenbyUserId);
    ReadBool(j, "autorunOn", info.autorunOn);
    ReadBool(j, "soundsOn", info.soundsOn);
    ReadBool(j, "musicOn", info.musicOn);
    if (auto it = j.find("items"); it != j.end() && it->is_array()) {
        for (const nlohmann::json& entry : *it) {
            // An entry that is not an object is skipped without losing the others, while an empty
            // object still becomes an item with ItemInfo's defaults.
            if (!entry.is_object()) continue;
            ItemInfo item;
            ReadString(entry, "name", item.name);
            ReadString(entry, "variant", item.variant);
            ReadInt(entry, "count", item.count);
            info.items.push_back(std::move(item));
        }
    }
    ReadBool(j, "wasFirstLaunch", info.wasFirstLaunch);
    ReadBool(j, "wasFirstNonTutorialBuildingBuild", info.wasFirstNonTutorialBuildingBuild);
    ReadBool(j, "tutorialStartTipWasShow", info.tutorialStartTipWasShow);
    ReadBool(j, "firstSkinNotificationWasShow", info.firstSkinNotificationWasShow);
    ReadBool(j, "FernhollowTipWasShow", info.FernhollowTipWasShow);
    ReadBool(j, "FernhollowTutorialContinue", info.FernhollowTutorialContinue);
    ReadBool(j, "firstSkinsMenuWasOpen", info.firstSkinsMenuWasOpen);
    ReadString(j, "currentLevelCategoryName", info.currentLevelCategoryName);
    return info;
}

void PlayerInfo::Save() const {
    // The text has to be set before the store is saved, or the disk would receive the previous
    // record.
    Engine::PlayerPrefs::SetString(playerInfoKey, ToJson());
    Engine::PlayerPrefs::Save();
}

bool PlayerInfo::HasItem(std::string_view itemName, std::string_view subVariant, int32_t count) const {
    for (const ItemInfo& item : items) {
        // The first match decides, so counts of repeated entries are not added up: with 2 and 3
        // stored, asking for 4 gives false.
        if (item.name == itemName && item.variant == subVariant) return item.count >= count;
    }
    return false;
}

bool PlayerInfo::HasItem(const ItemInfo& item, int32_t count) const {
    // With item.count at 3, a count of -1 asks for 3, while 0 is taken literally and needs only an
    // entry whose count is not negative.
    return HasItem(item.name, item.variant, count < 0 ? item.count : count);
}

void PlayerInfo::SaveCollectItem(const IFieldItem& newItem) {
    if (const ItemsSettings* definition = newItem.Definition()) {
        // Matching uses the definition's name, whereas a new entry is stored under ItemName(); the
        // two must agree for the next pickup to merge. With 2 held, a pickup of 3 then leaves one
        // entry of 5.
        for (auto entry = items.rbegin(); entry != items.rend(); ++entry) {
            if (entry->name == definition->name && entry->variant == newItem.SubVariant()) {
                entry->count += newItem.Count();
                return;
            }
        }
    } else {
        Core::Loggers::Debug::LogError("FieldItem:\"" + newItem.ItemName() + "\" not have Settings");
    }
    // Reached when no entry matched or there is no definition. Items without a definition are
    // never merged, so two pickups make two entries.
    items.push_back(ItemInfo{newItem.ItemName(), newItem.SubVariant(), newItem.Count(), newItem.Definition()});
}

const LevelsCategorySettings* PlayerInfo::GetLevelsInfo(const std::string&) const { return nullptr; }

}  // namespace StorageData
