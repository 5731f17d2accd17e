/*
 * Stores the box's edge lengths and reports a shape change only when a new size differs from the
 * old.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::SetSize(const Vector3& size) {
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

void BoxCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v("size", size_);
}

}  // namespace Engine
