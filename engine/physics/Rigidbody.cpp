/*
 * Keeps a body's settings and motion in the component's fields and passes them to Bullet once the
 * body is in the physics world. OnEnable finds the PhysicsWorld; before that, setters only store
 * their values. Mass, drag, gravity, kinematic and freeze changes go through
 * BodyPropertiesChanged, while velocities, forces and sleep act directly on the Bullet body.
 * MovePosition and MoveRotation only leave a pose for the next step.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsRecords.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Rigidbody);

using PhysicsDetail::ToBullet;
using PhysicsDetail::ToEngine;

namespace {
// Null without a record or while the body is outside the world; velocity reads then fall back to
// the stored fields.
btRigidBody* LiveBody(const PhysicsDetail::BodyRecord* record) {
    return record && record->inWorld ? record->rigid : nullptr;
}
}  // namespace

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is rejected too; mass <= 0 would let it through.
    if (!(mass > 0.0f)) {
        Log::Error("Rigidbody on '" + gameObject()->Name() + "': mass " + std::to_string(mass) +
                   " must be above 0; keeping " + std::to_string(mass_));
        return;
    }
    mass_ = mass;
    if (physics_) physics_->BodyPropertiesChanged(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (physics_) physics_->BodyPropertiesChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (physics_) physics_->BodyPropertiesChanged(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    // Clears the stored spin as well, so a body outside the world reads zero.
    if (freeze) angularVelocity_ = Vector3(0.0f);
    if (physics_) physics_->BodyPropertiesChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = Mathf::Clamp01(drag);
    if (physics_) physics_->BodyPropertiesChanged(*this);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = Mathf::Clamp01(angularDrag);
    if (physics_) physics_->BodyPropertiesChanged(*this);
}

Vector3 Rigidbody::Velocity() const {
    if (btRigidBody* body = LiveBody(record_)) return ToEngine(body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    velocity_ = velocity;
    if (btRigidBody* body = LiveBody(record_)) {
        body->setLinearVelocity(ToBullet(velocity));
        // Bullet does not move a sleeping body, so without waking it the new velocity would have
        // no effect.
        body->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* body = LiveBody(record_)) return ToEngine(body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    angularVelocity_ = freezeRotation_ ? Vector3(0.0f) : angularVelocity;
    if (btRigidBody* body = LiveBody(record_)) {
        body->setAngularVelocity(ToBullet(angularVelocity_));
        body->activate(true);
    }
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (btRigidBody* body = LiveBody(record_)) return ToEngine(body->getCenterOfMassPosition());
    // The offset is in body space: position (0, 2, 0), offset (0, 0.5, 0) and a half turn about x
    // give (0, 1.5, 0).
    const Vector3 offset = record_ ? record_->comPosition : Vector3(0.0f);
    return transform().Position() + transform().Rotation() * offset;
}

void Rigidbody::MovePosition(const Vector3& position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation_ = rotation;
    hasMoveRotation_ = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* body = LiveBody(record_);
    // An impulse of 10 N·s on 2 kg adds 5 m/s to the stored velocity.
    if (!body) {
        // Not simulated yet: keep what changes the velocity at once, drop forces over a step.
        if (mode == ForceMode::Impulse) velocity_ += force / mass_;
        else if (mode == ForceMode::VelocityChange) velocity_ += force;
        return;
    }
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(ToBullet(force)); break;
        // Bullet divides by mass, so 3 m/s² on 2 kg is passed as 6 N.
        case ForceMode::Acceleration: body->applyCentralForce(ToBullet(force * mass_)); break;
        case ForceMode::Impulse: body->applyCentralImpulse(ToBullet(force)); break;
        case ForceMode::VelocityChange:
            // setLinearVelocity ignores the linear factor, unlike the force and impulse calls, so
            // it is applied here; an axis with factor 0 gains nothing.
            body->setLinearVelocity(body->getLinearVelocity() + ToBullet(force) * body->getLinearFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* body = LiveBody(record_);
    // Unlike AddForce, nothing is stored for a body outside the world: torque is dropped in every
    // mode.
    if (!body || isKinematic_) return;
    const btVector3 t = ToBullet(torque);
    // World inertia tensor from the principal moments and the body's orientation.
    const btMatrix3x3& basis = body->getWorldTransform().getBasis();
    const btVector3 moments = ToBullet(record_->inertiaPerKg * mass_);
    // Rotation × moments × inverse rotation; a quarter turn about z swaps the x and y moments.
    // Acceleration mode needs it to turn rad/s² into torque.
    const btMatrix3x3 inertia = basis.scaled(moments) * basis.transpose();
    switch (mode) {
        case ForceMode::Force: body->applyTorque(t); break;
        case ForceMode::Acceleration: body->applyTorque(inertia * t); break;
        case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* body = LiveBody(record_);
    return body && !isKinematic_ && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = LiveBody(record_)) body->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* body = LiveBody(record_);
    // Kinematic and driven bodies take their motion from a given pose, so they are left awake.
    if (!body || isKinematic_ || record_->driven) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // Forced because setActivationState does not override a body whose deactivation is disabled.
    body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::Reflect(FieldVisitor& v) {
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("useGravity", useGravity_);
    v("isKinematic", isKinematic_);
    v("freezeRotation", freezeRotation_);
}

void Rigidbody::OnEnable() {
    // Must come before BodyChanged; the pointer is kept after disabling, so later setters still
    // reach the system.
    physics_ = &PhysicsWorld::Of(GetWorld());
    physics_->BodyChanged(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->BodyChanged(*this);
}

void Rigidbody::OnDestroy() {
    // Null if the component was never enabled, and then there is nothing to remove.
    if (physics_) physics_->BodyDestroyed(*this);
}

}  // namespace Engine
