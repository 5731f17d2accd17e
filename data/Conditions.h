#pragma once
// A condition that has been met or not.

#include "engine/reflection/Reflection.h"

namespace StorageData {

struct Conditions {
    bool isDone = false;

    void Reflect(Engine::FieldVisitor& v) { v("isDone", isDone); }
};

}  // namespace StorageData
