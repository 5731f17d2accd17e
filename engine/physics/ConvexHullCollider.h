#pragma once
// A convex hull collider: the smallest convex shape around `points` (object space, before the
// object's scale, offset by `center`). Used for the springboard ramp; it may belong to a body.

#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

class ConvexHullCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::ConvexHull; }

    const std::vector<Vector3>& Points() const { return points_; }
    /// At least 4 points not all in one plane make a solid; fewer is reported when it joins.
    void SetPoints(std::vector<Vector3> points);

    void Reflect(FieldVisitor& v) override;

private:
    std::vector<Vector3> points_;
};

}  // namespace Engine
