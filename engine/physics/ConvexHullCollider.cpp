/*
 * Takes over the point list and reports a shape change on every call, since the points aren't
 * compared first.
 */
#include "engine/physics/ConvexHullCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(ConvexHullCollider);

void ConvexHullCollider::SetPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void ConvexHullCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v("points", points_);
}

}  // namespace Engine
