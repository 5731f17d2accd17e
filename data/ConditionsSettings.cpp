/*
 * Decides whether unit conditions hold on the current level field and builds the text lines for
 * the items asked for. The check walks the level conditions in order and compares the field's unit
 * count with either a fixed threshold or one scaled by the number of field objects with the same
 * caption. The line builders are separate from the check, but with a caption they also overwrite
 * the fixed thresholds stored in the conditions.
 */
#include "data/ConditionsSettings.h"

#include <algorithm>
#include <utility>

#include "data/IConditionsField.h"
#include "data/ItemsSettings.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"

namespace StorageData {

bool ConditionsSettings::IsExecutedAdditionalConditions(bool showMessage, const std::string& fieldObjectCaption) const {
    for (const LevelConditions& condition : levelConditions) {
        // Stopping at the first failure also means one call raises at most one "NeedMoreMonsters"
        // event.
        if (!CheckLevelCondition(showMessage, &condition, fieldObjectCaption)) return false;
    }
    return true;
}

bool ConditionsSettings::CheckLevelCondition(bool showMessage, const LevelConditions* condition,
                                             const std::string& fieldObjectCaption) const {
    if (!condition || !condition->activeField) return true;
    const IConditionsField* field = IConditionsField::Current();
    // An active condition cannot pass without a level field, and this failure raises no event even
    // when a message was asked for.
    if (!field) return false;

    const int32_t units = field->TotalUnitsCount();
    const int32_t multiplier = costIncreaseMultiplierPerUnitIdenticalType;
    // A caption together with a positive multiplier selects the scaled rule, and totalUnitsOnField
    // is then not looked at.
    if (!fieldObjectCaption.empty() && multiplier > 0) {
        if (!field->IsInitialized()) {
            Core::Loggers::Debug::LogError("GameField not initialized!");
            return false;
        }
        // With multiplier 3 and two objects of the caption the product is 6, so 7 units pass and 6
        // do not. With no such object yet, one unit is enough.
        if (units - 1 >= multiplier * field->FieldObjectsCountByCaption(fieldObjectCaption)) return true;
    } else if (condition->totalUnitsOnField < 0 || units >= condition->totalUnitsOnField - 1) {
        return true;
    }

    if (showMessage) {
        if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
            bus->TriggerEvent(Utilities::Constants::NEED_MORE_MONSTERS);
        }
    }
    return false;
}

std::vector<std::string> ConditionsSettings::GetConditionLines() {
    std::vector<std::string> lines = GetItemsLine();
    // The empty caption fails the test in GetConditionLinesFromLevelConditions, so this call
    // leaves the thresholds untouched.
    std::vector<std::string> more = GetAdditionalConditionLines("");
    lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return lines;
}

std::vector<std::string> ConditionsSettings::GetItemsLine() const {
    // Sums per icon, kept in the order in which each icon first occurs.
    std::vector<std::pair<std::string, int64_t>> sums;
    for (const ItemInfo& item : items) {
        const ItemsSettings* definition = item.Settings();
        if (!definition) continue;
        // Entries merge by icon, not by item: counts 2 of icon A, 3 of B and 4 of A become 6 of A,
        // then 3 of B. The linear search over a vector preserves that order.
        auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == definition->IconID; });
        if (it == sums.end()) sums.emplace_back(definition->IconID, item.count);
        else it->second += item.count;
    }
    std::vector<std::string> lines;
    lines.reserve(sums.size());
    for (const auto& [icon, sum] : sums) lines.push_back(std::to_string(sum) + "<sprite name=\"" + icon + "\">");
    return lines;
}

std::vector<std::string> ConditionsSettings::GetAdditionalConditionLines(const std::string& caption) {
    std::vector<std::string> lines;
    for (LevelConditions& condition : levelConditions) {
        std::vector<std::string> part = GetConditionLinesFromLevelConditions(condition, caption);
        lines.insert(lines.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return lines;
}

std::vector<std::string> ConditionsSettings::GetConditionLinesFromLevelConditions(LevelConditions& condition,
                                                                                 const std::string& caption) const {
    const IConditionsField* field = IConditionsField::Current();
    const int32_t multiplier = costIncreaseMultiplierPerUnitIdenticalType;
    if (condition.activeField && field && field->IsInitialized() && !caption.empty() && multiplier > 0) {
        // The change outlives the call: a later check with an empty caption compares against this
        // stored number. Multiplier 3 with two matching objects stores 6.
        condition.totalUnitsOnField = multiplier * field->FieldObjectsCountByCaption(caption);
    }
    return {};
}

void ConditionsSettings::Reflect(Engine::FieldVisitor& v) {
    v("coins", coins);
    v("fruits", fruits);
    v("totalStarts", totalStarts);
    v("totalSuperStars", totalSuperStars);
    v("totalMonsters", totalMonsters);
    v("items", items);
    v("costIncreaseMultiplierPerUnitIdenticalType", costIncreaseMultiplierPerUnitIdenticalType);
    v("levelConditions", levelConditions);
    v("totalFieldObjectConditions", totalFieldObjectConditions);
}

}  // namespace StorageData
