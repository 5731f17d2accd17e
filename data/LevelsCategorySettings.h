#pragma once
// A category of levels: its authored level records and, once Init ran, the enabled and disabled
// ones by level name. The profile's currentLevelCategoryName names one.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/LevelSettings.h"
#include "engine/reflection/Reflection.h"

namespace StorageData {

class LevelsCategorySettings {
public:
    enum class CategoryType : int32_t { UnDefine = 0, Bonus = 1, CollectingMonsters = 2 };

    std::string name;
    /// The category that follows this one.
    std::string nextCategoryName;
    bool isOpen = false;
    /// Excluded from the game.
    bool disableForGame = false;
    CategoryType type = CategoryType::UnDefine;
    /// Stars needed to open the category; -1 for none.
    int32_t needStartForOpen = -1;
    /// The category's level records, authored.
    std::vector<LevelSettings> levels;
    /// Enabled levels by LevelName; built by Init, not stored.
    std::map<std::string, LevelSettings> levelsSettings;
    /// Disabled levels by LevelName; built by Init, not stored.
    std::map<std::string, LevelSettings> disablesLevelsSettings;

    /// Rebuilds both maps from `levels`; levels without a name are skipped. A name met twice keeps
    /// its first record and logs one error line. Returns true.
    bool Init();
    /// Nothing to load.
    void LoadData() {}

    void Reflect(Engine::FieldVisitor& v);
};

}  // namespace StorageData

template <>
struct Engine::EnumNames<StorageData::LevelsCategorySettings::CategoryType> {
    using E = StorageData::LevelsCategorySettings::CategoryType;
    static constexpr std::array<std::pair<E, const char*>, 3> values{
        {{E::UnDefine, "UnDefine"}, {E::Bonus, "Bonus"}, {E::CollectingMonsters, "CollectingMonsters"}}};
};
