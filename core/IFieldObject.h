#pragma once
// What the level field's registry knows of a registered object.

#include "engine/scene/Transform.h"

class FieldObject;

class IFieldObject {
public:
    virtual ~IFieldObject() = default;
    /// The object itself.
    virtual FieldObject* fieldObject() = 0;
    /// Its placement.
    virtual Engine::Transform& GetTransform() = 0;
};
