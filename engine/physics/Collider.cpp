/*
 * Passes changes on to the physics world instead of acting on them here. OnEnable finds the world
 * and keeps it in physics_; the setters, OnDisable and OnDestroy reach it through that pointer.
 * Before the first enable it is null, so the setters only store their values.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetIgnoresTriggers(bool ignores) {
    if (ignores == ignoresTriggers_) return;
    ignoresTriggers_ = ignores;
    // Rebuilt, so its pairs are filtered again.
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    if (material == material_) return;
    material_ = material;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const { return PhysicsWorld::FindBodyFor(*this); }

void Collider::Reflect(FieldVisitor& v) {
    v("center", center_);
    v("isTrigger", isTrigger_);
    v("ignoresTriggers", ignoresTriggers_);
    v("material", material_);
}

void Collider::OnEnable() {
    physics_ = &PhysicsWorld::Of(GetWorld());
    // False: only taking part changes, not the shape; ShapeChanged passes true.
    physics_->ColliderChanged(*this, false);
}

void Collider::OnDisable() {
    if (physics_) physics_->ColliderChanged(*this, false);
}

void Collider::OnDestroy() {
    if (physics_) physics_->ColliderDestroyed(*this);
}

void Collider::ShapeChanged() {
    // A changed shape may fail in its turn, so its error may be logged again.
    reportedInvalid_ = false;
    if (physics_) physics_->ColliderChanged(*this, true);
}

}  // namespace Engine
