#pragma once
// A per-level condition: how many units the level field must hold before an action may happen.

#include <cstdint>
#include <string>
#include <vector>

#include "data/FieldObjectConditions.h"
#include "engine/reflection/Reflection.h"

namespace StorageData {

struct LevelConditions {
    /// Checked only when set.
    bool activeField = false;
    std::string name;
    bool isOpen = false;
    bool isContinue = false;
    int32_t countStars = 0;
    int32_t countSuperStars = 0;
    int32_t maxCollectUnits = -1;
    /// Units the field must hold (one less is accepted); below 0 for no limit.
    int32_t totalUnitsOnField = -1;
    std::vector<FieldObjectConditions> fieldObjectsConditions;

    /// No text for a level condition: always "".
    std::string GetLine(bool /*withCheck*/) const { return {}; }

    void Reflect(Engine::FieldVisitor& v) {
        v("activeField", activeField);
        v("name", name);
        v("isOpen", isOpen);
        v("isContinue", isContinue);
        v("countStars", countStars);
        v("countSuperStars", countSuperStars);
        v("maxCollectUnits", maxCollectUnits);
        v("totalUnitsOnField", totalUnitsOnField);
        v("fieldObjectsConditions", fieldObjectsConditions);
    }
};

}  // namespace StorageData
