#pragma once
// The player's progress and preferences, kept as one line of JSON under "PlayerInfo" in the
// key-value store. It changes in memory; it reaches the store only through Save().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ItemInfo.h"

namespace StorageData {

class IFieldItem;
class LevelsCategorySettings;

class PlayerInfo {
public:
    /// The only format version a stored record is accepted with.
    static constexpr int32_t currentVersion = 0;

    // Stored fields, in the order of the stored text.
    std::string name = "Player";
    int32_t version = 0;
    int32_t sessionNumber = 0;
    int32_t currentLevel = 1;
    int32_t AttemptNumPassLevel = 0;
    int32_t coinsCount = 0;
    int32_t fruitsCount = 0;
    int32_t openedBonusLevelsCount = -1;
    /// UTC seconds since 1970-01-01 at the last application quit.
    int32_t lastApplicationWorkTime = 0;
    std::string numberMaxPassedLevel = "-1";
    std::string quenbyUserId;
    bool autorunOn = true;
    bool soundsOn = true;
    bool musicOn = true;
    std::vector<ItemInfo> items;
    bool wasFirstLaunch = false;
    bool wasFirstNonTutorialBuildingBuild = false;
    bool tutorialStartTipWasShow = false;
    bool firstSkinNotificationWasShow = false;
    bool FernhollowTipWasShow = false;
    bool FernhollowTutorialContinue = false;
    bool firstSkinsMenuWasOpen = false;
    std::string currentLevelCategoryName;

    /// One JSON object on one line without white space, keys in field order.
    std::string ToJson() const;
    /// A record read from stored text: keys in any order, unknown keys ignored, missing keys (and
    /// keys holding a value of the wrong type) keep their defaults. Nothing when the text is not a
    /// JSON object.
    static std::optional<PlayerInfo> FromJson(std::string_view text);

    /// Writes ToJson() under "PlayerInfo" and makes the store write itself to disk at once.
    void Save() const;
    /// version equals currentVersion.
    bool IsActualVersion() const { return version == currentVersion; }

    /// The first item with this name and variant has at least `count`; false without one.
    bool HasItem(std::string_view itemName, std::string_view subVariant, int32_t count) const;
    /// The same for `item`'s name and variant; a negative count stands for item.count.
    bool HasItem(const ItemInfo& item, int32_t count) const;

    /// Adds a collected field item: the last entry with its definition's name and its sub-variant
    /// grows by its count; otherwise (or for an item without a definition, reported) a new entry.
    void SaveCollectItem(const IFieldItem& newItem);
    /// Level statistics of a level category; the road game keeps none, so always nothing.
    const LevelsCategorySettings* GetLevelsInfo(const std::string& categoryName) const;

    int32_t GetCollectedStars() const { return 0; }
    int32_t GetCollectedSuperStars() const { return 0; }

private:
    std::string playerInfoKey;  // set in the constructor from the shared key constant
    std::string levelsCategoryInfoKey;

public:
    PlayerInfo();
};

}  // namespace StorageData
