#pragma once
// Statistics of one field object kept across the level: how often it was taken or destroyed.

#include <cstdint>
#include <string>

#include "engine/reflection/Reflection.h"

namespace StorageData {

struct LevelInfo {
    std::string name;
    int32_t destructionCount = 0;

    void Reflect(Engine::FieldVisitor& v) {
        v("name", name);
        v("destructionCount", destructionCount);
    }
};

}  // namespace StorageData
