#pragma once
// Surface values of a collider. Two touching surfaces combine by product, so a friction of 0 on
// either side (the springboard ramp) makes the contact frictionless.

#include "engine/reflection/Reflection.h"

namespace Engine {

struct PhysicMaterial {
    /// Coulomb friction coefficient, 0 (ice) and up; two default surfaces give 0.36.
    float friction = 0.6f;
    /// Restitution, 0 (no bounce) to 1 (elastic).
    float bounciness = 0.0f;

    void Reflect(FieldVisitor& v) {
        v("friction", friction);
        v("bounciness", bounciness);
    }
    friend bool operator==(const PhysicMaterial&, const PhysicMaterial&) = default;
};

}  // namespace Engine
