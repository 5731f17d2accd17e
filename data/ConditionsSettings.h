#pragma once
// What must hold before an action: amounts and items asked for, and per-level unit conditions
// checked against the current level field (see IConditionsField).

#include <cstdint>
#include <string>
#include <vector>

#include "data/FieldObjectConditions.h"
#include "data/ItemInfo.h"
#include "data/LevelConditions.h"
#include "engine/reflection/Reflection.h"

namespace StorageData {

class ConditionsSettings {
public:
    // Amounts asked for; nothing checks them.
    int32_t coins = 0;
    int32_t fruits = 0;
    int32_t totalStarts = 0;
    int32_t totalSuperStars = 0;
    int32_t totalMonsters = 0;
    /// Items asked for; listed by GetItemsLine, not checked.
    std::vector<ItemInfo> items;
    /// Units needed per field object of the same caption.
    int32_t costIncreaseMultiplierPerUnitIdenticalType = 0;
    std::vector<LevelConditions> levelConditions;
    /// Not checked.
    FieldObjectConditions totalFieldObjectConditions;

    /// IsExecutedAdditionalConditions with the same arguments.
    bool IsExecuted(bool ShowPopUpMessageIfFalse, const std::string& fieldObjectCaption) const {
        return IsExecutedAdditionalConditions(ShowPopUpMessageIfFalse, fieldObjectCaption);
    }
    /// True without level conditions; otherwise each one in order, false at the first failure.
    bool IsExecutedAdditionalConditions(bool showMessage, const std::string& fieldObjectCaption) const;
    /// One level condition against the current level field; nullptr or an inactive condition
    /// passes. A failure raises "NeedMoreMonsters" when `showMessage` is set.
    bool CheckLevelCondition(bool showMessage, const LevelConditions* condition, const std::string& fieldObjectCaption) const;

    /// GetItemsLine followed by GetAdditionalConditionLines("").
    std::vector<std::string> GetConditionLines();
    /// One line per item icon, in order of first occurrence: the summed count and the icon's
    /// sprite tag. Items without a definition are reported and left out.
    std::vector<std::string> GetItemsLine() const;
    /// GetConditionLinesFromLevelConditions of each level condition, concatenated.
    std::vector<std::string> GetAdditionalConditionLines(const std::string& caption);
    /// Always empty. For an active condition, an initialised current field, a non-empty caption
    /// and a positive multiplier, sets the condition's totalUnitsOnField to multiplier x the
    /// number of field objects with that caption.
    std::vector<std::string> GetConditionLinesFromLevelConditions(LevelConditions& condition, const std::string& caption) const;
    /// No currency lines: always empty.
    std::vector<std::string> GetCurrencyLine() const { return {}; }

    // Checks that always pass.
    bool CheckTotalFieldObjectConditions() const { return true; }
    bool CheckFieldObjectConditions(const LevelConditions&) const { return true; }
    bool CheckCurrencyConditions() const { return true; }

    void Reflect(Engine::FieldVisitor& v);
};

}  // namespace StorageData
