#pragma once
// A box collider: `size` metres along the object's axes, centred at `center`.

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Box; }

    /// Full edge lengths, metres (before the object's scale); default 1 × 1 × 1.
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& size);

    void Reflect(FieldVisitor& v) override;

private:
    Vector3 size_{1.0f};
};

}  // namespace Engine
