#pragma once
// The physics system of a world, on Bullet: rigid bodies, colliders, triggers, layers, contact
// calls and queries. One Bullet step runs per engine physics step (0.02 s; none while the time
// scale is 0).
//
// A step: changes of colliders, bodies and layers are applied → the pose of every body the game
// moves (MovePosition, kinematic, or a written transform) is written to Bullet, and statics and
// triggers follow their transforms → Bullet steps → free bodies write their pose to their
// transforms → contacts are compared with the previous step → the enter and exit calls go out.
//
// Calls: OnCollisionEnter / OnCollisionExit for two solid colliders, OnTriggerEnter /
// OnTriggerExit when either is a trigger. A pair enters when its surfaces meet (touch or overlap)
// and exits when their bounds part, or when Bullet has kept no contact point for it for 4 steps
// in a row (contacts a few centimetres apart still count, so resting and sliding bodies don't
// flicker). Each event goes first to the side whose collider was
// created first, then to the other; on each side to the enabled components of the collider's
// object, then to those of its body's object. Exits of a step come before its enters; within
// each, events are ordered by the colliders' creation. A component that is destroyed, disabled or
// deactivated during the calls gets no further calls in that step. Pairs of two static colliders
// and a body's own triggers never report, nor two triggers that both ignore triggers.
//
// The world's first Rigidbody or Collider adds the system (reading Settings/Physics from the
// world's assets) when the application has not added one.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/EngineSystem.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsSettings.h"

namespace Engine {

class Collider;
class Rigidbody;
class World;

class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics system of `world`; adds one, with the world's Settings/Physics asset (or the
    /// defaults, with a warning, when the world has an assets folder without that file), if none.
    static PhysicsWorld& Of(World& world);
    /// The settings asset of an assets folder, or the defaults (with a warning when the folder is
    /// set but the file is missing or damaged).
    static PhysicsSettings LoadSettings(const World& world);
    /// The rigid body a collider belongs to: the nearest enabled one on its object or parents.
    static Rigidbody* FindBodyFor(const Collider& collider);

    const PhysicsSettings& Settings() const;
    const PhysicsLayers& Layers() const;
    /// Replaces the layer names and table; takes effect at the next step.
    void SetLayers(const PhysicsLayers& layers);
    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);

    /// Bullet steps taken so far.
    int64_t StepCount() const;

    // Queries; Physics:: forwards to the current world's system. See PhysicsQueries.h.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggers triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       uint32_t layerMask, QueryTriggers triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                         QueryTriggers triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, uint32_t layerMask, QueryTriggers triggers);
    void SyncTransforms();

    void OnPhysicsStep(World& world, float step) override;
    void OnLayerChanged(GameObject& object) override;
    void OnShutdown(World& world) override;

    // --- Used by Collider and Rigidbody --------------------------------------------------------
    /// The collider was enabled, disabled or had a field changed; looked at again before the next step.
    void ColliderChanged(Collider& collider, bool shapeChanged);
    /// The collider is going away: it leaves the world now and its contacts end with exit calls now
    /// (none once the world is shutting down).
    void ColliderDestroyed(Collider& collider);
    /// The body was enabled or disabled; looked at again before the next step.
    void BodyChanged(Rigidbody& body);
    void BodyDestroyed(Rigidbody& body);
    /// Mass, gravity, kinematic, freeze or drag changed: applied at once.
    void BodyPropertiesChanged(Rigidbody& body);

    /// Internal state (engine/physics only).
    struct Impl;
    Impl& Internal() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
