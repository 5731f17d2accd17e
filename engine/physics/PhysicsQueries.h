#pragma once
// Ray, sphere-cast and sphere-overlap tests against the colliders of the current world's physics.
// They see bodies where the last physics step left them, and colliders enabled or changed since
// (call Physics::SyncTransforms first to see transforms written since the last step too).
//
//   RaycastHit hit;
//   if (Physics::Raycast(origin, Forward(), hit, 40.0f, PhysicsLayers::MaskOf(8))) { ... }

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/PhysicsLayers.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    /// World position of the hit and the surface normal there.
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    /// Metres from the origin along the direction.
    float distance = 0.0f;

    /// The collider's rigid body, or nullptr when it is static.
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

inline constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

/// The static front door to the current world's physics (World::Current). Without a current
/// world the tests find nothing.
class Physics {
public:
    /// Closest collider the ray meets within maxDistance among the layers of layerMask.
    /// `direction` need not be unit length.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, uint32_t layerMask = PhysicsLayers::ALL,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITE_DISTANCE,
                        uint32_t layerMask = PhysicsLayers::ALL, QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider the ray meets (its nearest hit each), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = INFINITE_DISTANCE,
                                              uint32_t layerMask = PhysicsLayers::ALL,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    /// Colliders that overlap the sphere, ordered by creation (a broadphase box test, then an
    /// exact test per collider).
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                uint32_t layerMask = PhysicsLayers::ALL,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
    /// First collider a sphere of `radius` meets when swept from origin along direction.
    /// Colliders that already overlap the sphere at the origin may go unreported: test those with
    /// OverlapSphere.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = INFINITE_DISTANCE, uint32_t layerMask = PhysicsLayers::ALL,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    /// Brings bodies, statics and triggers to the poses of their transforms now.
    static void SyncTransforms();
};

}  // namespace Engine
