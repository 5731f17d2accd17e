#pragma once
// A sphere collider of `radius` metres around `center`. A non-uniform object scale uses its
// largest axis.

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Sphere; }

    /// Metres before the object's scale; default 0.5.
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    void Reflect(FieldVisitor& v) override;

private:
    float radius_ = 0.5f;
};

}  // namespace Engine
