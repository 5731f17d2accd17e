#pragma once
// Internal to engine/physics: the records that tie components to Bullet objects. Bullet types are
// only declared here; the .cpp files include Bullet itself.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRigidBody;
class btCollisionShape;
class btTriangleMesh;
struct btTriangleInfoMap;
struct btOverlapFilterCallback;

namespace Engine::PhysicsDetail {

enum class ProxyKind : uint8_t { Body, Static, Trigger };

struct BodyRecord;

/// One Bullet collision object: a body with its solid colliders, or one static or trigger collider.
struct ProxyRecord {
    virtual ~ProxyRecord() = default;

    ProxyKind kind = ProxyKind::Static;
    btCollisionObject* object = nullptr;
    /// For a body its own record; for a trigger the body it rides on (or nullptr); nullptr for a static.
    BodyRecord* body = nullptr;
    /// Colliders in shape order (the child index of a compound); nullptr for one destroyed since.
    std::vector<Collider*> colliders;
    std::vector<PhysicMaterial> materials;
    bool compound = false;
    /// A trigger whose collider ignores other such triggers (a change of that rebuilds the record).
    bool ignoresTriggers = false;
    /// The object whose layer this record uses, and the layer it was given.
    GameObject* layerObject = nullptr;
    int layer = 0;
    /// Owned Bullet data; the collision object's shape is the last entry of `shapes`.
    std::vector<btCollisionShape*> shapes;
    std::vector<btTriangleMesh*> meshes;
    std::vector<btTriangleInfoMap*> edgeInfos;
    /// Pose of the transform as last written to or read from Bullet.
    Vector3 lastPosition{0.0f};
    Quaternion lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Statics and triggers: the shape's centre offset in the object's (scaled) space.
    Vector3 offset{0.0f};
    /// Out of Bullet's world with everything it was built with, while its component is disabled:
    /// enabled again unchanged, it goes back in as it is instead of being built anew.
    bool parked = false;
    /// How each collider stood when the shape was built (world scale; for a body also the pose in
    /// the body's frame), in shape order: a shape put aside is reused only while these hold.
    struct BuiltPose {
        Vector3 scale{1.0f};
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        friend bool operator==(const BuiltPose&, const BuiltPose&) = default;
    };
    std::vector<BuiltPose> builtPoses;
};

struct BodyRecord final : ProxyRecord {
    Rigidbody* rigidbody = nullptr;
    btRigidBody* rigid = nullptr;
    /// Solid colliders that belong to the body, by creation.
    std::vector<Collider*> attached;
    /// Trigger colliders riding on it.
    std::vector<Collider*> riders;
    bool shapeDirty = true;
    bool inWorld = false;
    /// Whether it was added to Bullet as a kinematic object.
    bool kinematicInWorld = false;
    /// Centre-of-mass frame in the object's frame (scaled positions, unscaled axes).
    Vector3 comPosition{0.0f};
    Quaternion comRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Principal moments of inertia per kilogram of mass.
    Vector3 inertiaPerKg{1.0f};
    /// Driven through MovePosition / MoveRotation in the last step.
    bool driven = false;
    /// The pose it is driven to in the current step.
    Vector3 targetPosition{0.0f};
    Quaternion targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasTarget = false;
    /// Velocity of the centre of mass as the step began.
    Vector3 preStepVelocity{0.0f};
};

/// Two colliders in contact, the one created first as `a`.
struct TouchPair {
    int64_t idA = 0;
    int64_t idB = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    bool trigger = false;
    /// The Bullet manifold that last held its points, and the objects it joined.
    const void* manifold = nullptr;
    const void* objectA = nullptr;
    const void* objectB = nullptr;
    /// Steps in a row in which that manifold was still there but empty.
    int emptySteps = 0;
};

enum class EventKind : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };

/// One contact point of a step, while the step's pairs are collected.
struct FoundPoint {
    int64_t idA = 0;
    int64_t idB = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    const ProxyRecord* recordA = nullptr;
    const ProxyRecord* recordB = nullptr;
    const void* manifold = nullptr;  // btPersistentManifold
    int index = 0;                   // of the first point in its manifold
    int count = 1;                   // points from `index` on that name this pair
    int order = 0;                   // of the point among all of the step's points
    bool aIsBody0 = false;           // whether `a` is on the manifold's first object
    bool penetrating = false;
};

/// The points of one pair of colliders in a step: [begin, end) of the sorted FoundPoint list.
struct FoundGroup {
    int64_t idA = 0;
    int64_t idB = 0;
    size_t begin = 0;
    size_t end = 0;
    bool penetrating = false;
};

/// A manifold Bullet keeps without contact points, and the objects it joins.
struct EmptyManifold {
    const void* manifold = nullptr;
    const void* object0 = nullptr;
    const void* object1 = nullptr;
};

/// A call to deliver after the step, seen from side a.
struct ContactEvent {
    EventKind kind = EventKind::CollisionEnter;
    TouchPair pair;
    std::vector<ContactPoint> contacts;  // normals toward a
    Vector3 relativeVelocity{0.0f};      // b's velocity minus a's
    Vector3 impulse{0.0f};               // on a
};

}  // namespace Engine::PhysicsDetail

namespace Engine {

struct PhysicsWorld::Impl {
    using ProxyRecord = PhysicsDetail::ProxyRecord;
    using BodyRecord = PhysicsDetail::BodyRecord;

    explicit Impl(PhysicsSettings settings);
    ~Impl();
    void ReserveContactRoom();

    PhysicsSettings settings;
    std::unique_ptr<btCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<BodyRecord>> bodies;     // in creation order
    std::vector<std::unique_ptr<ProxyRecord>> singles;   // statics and triggers, in creation order
    // The bodies in Bullet's world and the singles not parked, in the same orders: the per-step
    // walks skip the many pooled ones without touching them. Made again after any change.
    std::vector<BodyRecord*> playingBodies;
    std::vector<ProxyRecord*> playingSingles;
    bool playingChanged = true;
    std::vector<Ref<Collider>> queuedColliders;
    std::vector<Ref<Rigidbody>> queuedBodies;
    // Storage of the lists Flush works through, kept from step to step.
    std::vector<Ref<Collider>> colliderBatch;
    std::vector<Ref<Rigidbody>> bodyBatch;
    bool layersDirty = false;
    std::vector<PhysicsDetail::TouchPair> touching;      // sorted by (idA, idB)
    // Storage of the contact bookkeeping, reused every step so a step allocates nothing once
    // the lists have grown to the scene's number of contacts.
    std::vector<PhysicsDetail::FoundPoint> foundPoints;
    std::vector<PhysicsDetail::FoundGroup> foundGroups;
    std::vector<PhysicsDetail::EmptyManifold> emptyManifolds;
    std::vector<PhysicsDetail::TouchPair> nextTouching;
    std::vector<size_t> enteringGroups;
    std::vector<PhysicsDetail::ContactEvent> stepEvents;  // the first stepEventCount are this step's
    size_t stepEventCount = 0;
    std::vector<Ref<Component>> receiverScratch;
    // Storage of RebuildBody, kept from rebuild to rebuild (a pursuing car's colliders switch off
    // and on again at each launch).
    struct RebuildScratch;
    std::unique_ptr<RebuildScratch> rebuildScratch;
    Collision collisionScratch;  // the collision handed to the calls of the outermost delivery
    int deliverDepth = 0;
    int64_t steps = 0;
    /// The world is tearing down: contacts that end now get no calls.
    bool shuttingDown = false;

    /// Applies queued changes of bodies, colliders and layers.
    void Flush();
    /// Writes the transforms the game moved to Bullet (`step` > 0: for a step of that length).
    void SyncPoses(float step);
    /// Brings playingBodies and playingSingles up to date.
    void UpdatePlaying();
    void Step(float step);

    static ProxyRecord* RecordOf(const btCollisionObject* object);
    /// Collider of a record for a compound child index (or the only one).
    static Collider* ColliderAt(const ProxyRecord& record, int childIndex);
    /// World pose of a collider's shape (centre of the shape, with the object's rotation).
    static void ShapePose(const Collider& collider, Vector3& position, Quaternion& rotation);

    // Body life.
    BodyRecord* CreateBody(Rigidbody& rigidbody);
    void RemoveBody(BodyRecord& record);
    void RebuildBody(BodyRecord& record);
    void ApplyBodyProperties(BodyRecord& record);
    void AddBodyToBullet(BodyRecord& record);
    void RemoveBodyFromBullet(BodyRecord& record);
    /// The body's component was disabled: out of Bullet's world, its shape and body kept.
    void ParkBody(BodyRecord& record);
    /// Enabled again: back in play; its shape is rebuilt before the next step only if a collider
    /// of it changed meanwhile.
    void UnparkBody(BodyRecord& record);
    /// Puts a kept body back into Bullet's world with the velocities its component holds.
    void ReAddBody(BodyRecord& record);
    /// The pose of a collider of a body in the body's frame, with its world scale.
    PhysicsDetail::ProxyRecord::BuiltPose PoseOnBody(const Collider& collider, const BodyRecord& record) const;
    // Collider life.
    void Revisit(Collider& collider);
    void Detach(Collider& collider);
    ProxyRecord* CreateSingle(Collider& collider, BodyRecord* rider);
    void RemoveSingle(ProxyRecord& record);
    /// A static or trigger collider was disabled: out of Bullet's world, its objects kept.
    void ParkSingle(ProxyRecord& record);
    /// Enabled again as it was: back into Bullet's world at its transform's pose.
    void UnparkSingle(ProxyRecord& record, Collider& collider);
    void UpdateFilter(ProxyRecord& record);
    void FreeShapes(ProxyRecord& record);
    void Queue(Collider& collider);
    void Queue(Rigidbody& body);

    // Events.
    /// Fills stepEvents (the first stepEventCount entries) with the step's exits, then enters.
    void CollectEvents();
    /// Sends the first `count` events to the components on both sides.
    void Deliver(std::vector<PhysicsDetail::ContactEvent>& events, size_t count);
    void Deliver(std::vector<PhysicsDetail::ContactEvent>& events) { Deliver(events, events.size()); }
    /// The next event slot of the step (reused, its contact list emptied).
    PhysicsDetail::ContactEvent& AddStepEvent();
};

}  // namespace Engine
