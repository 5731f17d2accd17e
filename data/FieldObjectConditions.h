#pragma once
// What a condition asks of the field objects with one identification name.

#include <cstdint>
#include <string>

#include "engine/reflection/Reflection.h"

namespace StorageData {

struct FieldObjectConditions {
    std::string identificationName;
    int32_t destructionCount = 0;
    int32_t activationCount = 0;
    int32_t state = 0;

    void Reflect(Engine::FieldVisitor& v) {
        v("identificationName", identificationName);
        v("destructionCount", destructionCount);
        v("activationCount", activationCount);
        v("state", state);
    }
};

}  // namespace StorageData
