/*
 * Answers ray, sphere-overlap and swept-sphere questions against the Bullet world. The static
 * Physics calls find the current world's PhysicsWorld and pass their arguments on; without one
 * they return false or an empty list. A PhysicsWorld query rejects unusable arguments, flushes
 * queued changes, runs a Bullet test with a collector and turns what was collected into engine
 * types. SeenBy applies the layer mask and trigger choice for rays, sweeps and overlaps alike, and
 * the record behind a Bullet object leads from a hit back to its Collider.
 */
#include "engine/physics/PhysicsQueries.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsRecords.h"

namespace Engine {

using PhysicsDetail::BodyRecord;
using PhysicsDetail::ProxyKind;
using PhysicsDetail::ProxyRecord;
using PhysicsDetail::ToBullet;
using PhysicsDetail::ToEngine;

namespace {

// Rays longer than this are cut to it (Bullet needs a finite end point).
constexpr float kLongestRay = 1.0e5f;

// Looked up anew for each static call, so a change of the current world takes effect at once.
// Callers must check for null.
PhysicsWorld* CurrentPhysics() {
    World* world = World::Current();
    return world ? world->GetSystem<PhysicsWorld>() : nullptr;
}

// An object without a record is invisible to queries. So is one whose layer is out of range, since
// MaskOf then gives 0. A record on layer 8 has the bit 256 and passes only if layerMask contains
// it.
bool SeenBy(const ProxyRecord* record, uint32_t layerMask, QueryTriggers triggers) {
    if (!record || (layerMask & PhysicsLayers::MaskOf(record->layer)) == 0) return false;
    return triggers == QueryTriggers::Collide || record->kind != ProxyKind::Trigger;
}

// Collects the nearest hit per collider (or only the nearest of all).
struct RayCollector final : btCollisionWorld::RayResultCallback {
    struct Hit {
        Collider* collider;
        btScalar fraction;
        btVector3 normal;
    };
    // When `all` is false, `hits` holds at most one entry; otherwise it holds one entry per
    // collider, in the order Bullet first reported them.
    uint32_t layerMask;
    QueryTriggers triggers;
    bool all;
    std::vector<Hit> hits;

    RayCollector(uint32_t mask, QueryTriggers t, bool everyHit) : layerMask(mask), triggers(t), all(everyHit) {}

    // Bullet asks this before the exact ray test, so filtered objects cost little and cannot hide
    // what lies behind them. The override replaces Bullet's own group and mask check.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return SeenBy(PhysicsWorld::Impl::RecordOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), layerMask,
                      triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const ProxyRecord* record = PhysicsWorld::Impl::RecordOf(result.m_collisionObject);
        // For a compound, Bullet passes the child index in m_triangleIndex; for a mesh the same
        // field is a triangle number. ColliderAt uses the record to find the collider in either
        // case, and -1 stands for a hit without shape details.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = record ? PhysicsWorld::Impl::ColliderAt(*record, child) : nullptr;
        // A hit that leads to no collider is dropped. Returning the unchanged fraction keeps the
        // ray at its present length, so colliders farther along can still be found.
        if (!collider) return m_closestHitFraction;
        // Bullet may report the normal in the object's space; only the rotation is applied then,
        // because a direction must not be shifted by the object's position.
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (!all) {
            // Shortening the ray to this hit makes Bullet pass over farther ones, so a later
            // report can simply replace the stored hit.
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            hits.assign(1, {collider, result.m_hitFraction, normal});
            return result.m_hitFraction;
        }
        m_collisionObject = result.m_collisionObject;
        // One collider can be reported several times, as a mesh is for each triangle crossed. With
        // fractions 0.6 and then 0.2 the entry ends at 0.2, together with the normal of that
        // nearer hit.
        auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.collider == collider; });
        if (it == hits.end()) hits.push_back({collider, result.m_hitFraction, normal});
        else if (result.m_hitFraction < it->fraction) *it = {collider, result.m_hitFraction, normal};
        // m_closestHitFraction is never lowered in this mode; lowering it would cut off the
        // colliders behind the first one found.
        return m_closestHitFraction;
    }
};

// Keeps the nearest hit of a convex sweep. `collider` stays null until a hit is accepted, and
// `point` and `normal` have no meaning before that.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    uint32_t layerMask;
    QueryTriggers triggers;
    Collider* collider = nullptr;
    btVector3 point;
    btVector3 normal;

    SweepCollector(uint32_t mask, QueryTriggers t) : layerMask(mask), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return SeenBy(PhysicsWorld::Impl::RecordOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), layerMask,
                      triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const ProxyRecord* record = PhysicsWorld::Impl::RecordOf(result.m_hitCollisionObject);
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* hit = record ? PhysicsWorld::Impl::ColliderAt(*record, child) : nullptr;
        // Bullet may still report a hit beyond the nearest one so far, so the fraction is compared
        // here before anything is overwritten. An equal fraction replaces the earlier hit.
        if (!hit || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        collider = hit;
        point = result.m_hitPointLocal;  // world space for sweeps
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};

// Gathers the objects whose bounding boxes meet the query box. These are only candidates:
// filtering and the exact test come afterwards in OverlapSphere.
struct OverlapCollector final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct TouchCounter final : btCollisionWorld::ContactResultCallback {
    bool touched = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet can also report points that are close but still apart, with a positive distance.
        // Those do not count as an overlap; exact touching, at distance 0, does.
        if (point.getDistance() <= 0.0f) touched = true;
        return 0.0f;
    }
};

// Exact test of a sphere against one convex shape at a world transform.
bool SphereMeetsConvex(const btVector3& center, float radius, const btCollisionShape& shape, const btTransform& pose) {
    // Working in the shape's own space lets the cases below treat it as centred and unrotated. The
    // pose holds no scale, so distances stay the same.
    const btVector3 local = pose.invXform(center);
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return local.length() <= radius + static_cast<const btSphereShape&>(shape).getRadius();
        case BOX_SHAPE_PROXYTYPE: {
            // Clamping the centre to the box gives the box point nearest to it. With half extents
            // of 1 and a local centre of (3, 0, 0) that is (1, 0, 0), so a radius of 2 or more
            // meets the box. A centre inside is its own nearest point, at distance 0.
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            btVector3 nearest = local;
            nearest.setMax(-half);
            nearest.setMin(half);
            return (local - nearest).length() <= radius;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const int axis = capsule.getUpAxis();
            // A capsule is all points within its radius of a segment on its axis, so only the
            // nearest segment point is needed. With half height 1, capsule radius 0.5 and a centre
            // 2 up the axis, the distance is 1 and a sphere radius of 0.5 just touches.
            btVector3 nearest(0, 0, 0);
            nearest[axis] = btClamped(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
            return (local - nearest).length() <= radius + capsule.getRadius();
        }
        default: {
            // The cast to btConvexShape below is valid only for convex shapes.
            if (!shape.isConvex()) return false;
            btSphereShape sphere(radius);
            btVoronoiSimplexSolver simplex;
            // GJK alone measures the gap between separate shapes; the penetration solver supplies
            // the negative distance when they overlap deeply.
            btGjkEpaPenetrationDepthSolver depth;
            btGjkPairDetector gjk(&sphere, static_cast<const btConvexShape*>(&shape), &simplex, &depth);
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = btTransform(btQuaternion::getIdentity(), center);
            input.m_transformB = pose;
            btPointCollector output;
            gjk.getClosestPoints(input, output, nullptr);
            return output.m_hasResult && output.m_distance <= 0.0f;
        }
    }
}

}  // namespace

// Looked up when asked for, not stored with the hit, so the collider must still exist at the time
// of the call.
Rigidbody* RaycastHit::rigidbody() const { return collider ? PhysicsWorld::FindBodyFor(*collider) : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

// --- PhysicsWorld queries -----------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    const Vector3 unit = Normalized(direction);
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (unit == Vector3(0.0f) || !(maxDistance > 0.0f)) return false;
    // Applies queued collider, body and layer changes first, so that the ray meets them.
    // Transforms moved since the last step are left to SyncTransforms.
    impl_->Flush();
    // An infinite maxDistance becomes kLongestRay here, which keeps the end point finite.
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * length);
    RayCollector collector(layerMask, triggers, false);
    impl_->dynamics->rayTest(from, to, collector);
    if (collector.hits.empty()) return false;
    const auto& best = collector.hits.front();
    hit.collider = best.collider;
    // Bullet's fraction is relative to the shortened length: 0.25 of a 40 m ray is 10 m. `hit` is
    // written only on success, so a miss leaves the caller's value alone.
    hit.distance = best.fraction * length;
    hit.point = origin + unit * hit.distance;
    hit.normal = Normalized(ToEngine(best.normal));
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    const Vector3 unit = Normalized(direction);
    if (unit == Vector3(0.0f) || !(maxDistance > 0.0f)) return hits;
    impl_->Flush();
    const float length = std::min(maxDistance, kLongestRay);
    RayCollector collector(layerMask, triggers, true);
    impl_->dynamics->rayTest(ToBullet(origin), ToBullet(origin + unit * length), collector);
    for (const auto& found : collector.hits) {
        RaycastHit hit;
        hit.collider = found.collider;
        hit.distance = found.fraction * length;
        hit.point = origin + unit * hit.distance;
        hit.normal = Normalized(ToEngine(found.normal));
        hits.push_back(hit);
    }
    // Bullet reports hits in no useful order. Equal distances are ordered by instance id, which
    // makes the result repeatable.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance ||
               (a.distance == b.distance && a.collider->InstanceId() < b.collider->InstanceId());
    });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> result;
    // A radius of 0 is allowed and tests a single point; negative and NaN radii find nothing.
    if (!(radius >= 0.0f)) return result;
    Impl& impl = *impl_;
    impl.Flush();
    const btVector3 c = ToBullet(center);
    const btVector3 reach(radius, radius, radius);
    OverlapCollector candidates;
    impl.broadphase->aabbTest(c - reach, c + reach, candidates);
    for (const btCollisionObject* object : candidates.objects) {
        const ProxyRecord* record = Impl::RecordOf(object);
        if (!SeenBy(record, layerMask, triggers)) continue;
        const btTransform& pose = object->getWorldTransform();
        const btCollisionShape* root = object->getCollisionShape();
        if (record->compound) {
            const auto* compound = static_cast<const btCompoundShape*>(root);
            // Child i of the compound belongs to colliders[i], so the index must stay within both
            // lists. An entry is null once its collider has been destroyed.
            for (int i = 0; i < compound->getNumChildShapes() && i < static_cast<int>(record->colliders.size()); ++i) {
                Collider* collider = record->colliders[static_cast<size_t>(i)];
                if (!collider) continue;
                // Child transforms are relative to the compound, so the object's pose goes on the
                // left to give the child's world pose.
                if (SphereMeetsConvex(c, radius, *compound->getChildShape(i), pose * compound->getChildTransform(i))) {
                    result.push_back(collider);
                }
            }
            continue;
        }
        Collider* collider = Impl::ColliderAt(*record, 0);
        if (!collider) continue;
        if (root->isConvex()) {
            if (SphereMeetsConvex(c, radius, *root, pose)) result.push_back(collider);
        } else if (root->isConcave()) {
            // A concave mesh has no closed test here, so Bullet's contact test runs against a
            // temporary sphere object. The probe is never added to the world and needs to live
            // only for this call.
            btSphereShape sphere(radius);
            btCollisionObject probe;
            probe.setCollisionShape(&sphere);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
            TouchCounter counter;
            impl.dynamics->contactPairTest(&probe, const_cast<btCollisionObject*>(object), counter);
            if (counter.touched) result.push_back(collider);
        }
    }
    // Sorting must come before std::unique, which removes only neighbouring duplicates.
    std::sort(result.begin(), result.end(),
              [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    const Vector3 unit = Normalized(direction);
    // Unlike OverlapSphere, a sweep needs a radius above 0.
    if (unit == Vector3(0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    impl_->Flush();
    const float length = std::min(maxDistance, kLongestRay);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBullet(origin + unit * length));
    SweepCollector collector(layerMask, triggers);
    impl_->dynamics->convexSweepTest(&sphere, from, to, collector);
    if (!collector.collider) return false;
    hit.collider = collector.collider;
    // This is how far the sphere's centre travels, not the distance to the contact point. A sphere
    // of radius 1 swept straight at a wall 5 m away stops at about 4 m, while `point` lies on the
    // wall.
    hit.distance = collector.m_closestHitFraction * length;
    hit.point = ToEngine(collector.point);
    hit.normal = Normalized(ToEngine(collector.normal));
    return true;
}

// --- Static front door --------------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics && physics->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    // Serves callers that need only a yes or no; passing `hit` as the third argument selects the
    // full overload.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->RaycastAll(origin, direction, maxDistance, layerMask, triggers)
                   : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics && physics->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

// Does nothing without a current physics world. The queries do not call it themselves.
void Physics::SyncTransforms() {
    if (PhysicsWorld* physics = CurrentPhysics()) physics->SyncTransforms();
}

}  // namespace Engine
