#pragma once
// A rigid body: the colliders on its object and its children move as one body with this mass.
//
// Three ways a body moves:
// - Free (the default): gravity, contacts and its velocity move it; after every physics step its
//   pose is written to the object's transform.
// - Driven: MovePosition / MoveRotation (call them every physics step, from FixedUpdate) put the
//   body at that pose in the step, moving at the speed that takes it there, so it pushes free
//   bodies it meets and reports contacts with everything, other driven bodies included. After the
//   step the object's transform is that pose. The road cars move this way (gravity off, not
//   kinematic); a car that stops being driven simply becomes free with the velocity it had.
// - Kinematic: contacts never move it; it follows its transform (or MovePosition) and pushes free
//   bodies as an unstoppable object. Contacts with every other body are reported.
// Writing the transform of any body is a teleport: the body is placed there at the next step.
//
// Rest: a free body that stays slower than the settings' sleep velocities for half a second falls
// asleep; IsSleeping() then reports that it has come to rest. A knocked-out car on the road does
// so within a few seconds with drag 0.3 and angular drag 0.8 (see PhysicsSettings).

#include <array>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

namespace Engine {

class PhysicsWorld;

namespace PhysicsDetail {
struct BodyRecord;
}

enum class ForceMode {
    Force,           ///< N, applied over the next step
    Acceleration,    ///< m/s², over the next step, whatever the mass
    Impulse,         ///< N·s, at once
    VelocityChange,  ///< m/s, at once, whatever the mass
};

template <>
struct EnumNames<ForceMode> {
    static constexpr std::array<std::pair<ForceMode, const char*>, 4> values{{
        {ForceMode::Force, "Force"},
        {ForceMode::Acceleration, "Acceleration"},
        {ForceMode::Impulse, "Impulse"},
        {ForceMode::VelocityChange, "VelocityChange"},
    }};
};

class Rigidbody : public Component {
public:
    /// Kilograms, above 0; default 1.
    float Mass() const { return mass_; }
    void SetMass(float mass);
    /// Whether gravity pulls this body (per body; kinematic bodies never fall).
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return isKinematic_; }
    /// Switching keeps the body's contacts; a kinematic body that becomes free keeps the velocity
    /// it moved with.
    void SetIsKinematic(bool kinematic);
    /// Freezes rotation about every axis (contacts and angular velocity no longer turn it).
    bool FreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    /// Fraction of linear / angular velocity lost per second, 0..1 (0.3 loses 30 % each second).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);

    /// Velocity of the centre of mass, m/s. Writing it wakes the body.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Radians per second about each world axis. Writing it wakes the body.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    /// The world position of the centre of mass.
    Vector3 WorldCenterOfMass() const;

    /// Moves the body to this world position during the next physics step (see the top of the
    /// file). Call it once per step; the last call before the step counts.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Torque about the centre of mass, N·m (or its counterparts by mode).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    /// True while the body is at rest (asleep). Driven and kinematic bodies never sleep.
    bool IsSleeping() const;
    /// Wakes a sleeping body (a contact or a write of its velocity or pose does too).
    void WakeUp();
    /// Puts the body to sleep now, stopping it.
    void Sleep();

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;

    // Kept while the body is not in the physics world (before it joins, or while disabled).
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};

    // Pose for the next step from MovePosition / MoveRotation.
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0.0f};
    Quaternion moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};

    PhysicsWorld* physics_ = nullptr;
    PhysicsDetail::BodyRecord* record_ = nullptr;
    bool queued_ = false;
};

}  // namespace Engine
