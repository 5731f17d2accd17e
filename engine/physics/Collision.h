#pragma once
// What a contact call tells a component. The data is transient: it is valid during the call only;
// keep Ref<Collider> or Ref<GameObject> to what it names, not the pointers.

#include <vector>

#include "engine/math/Math.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a contact, seen from the collider that receives the call.
struct ContactPoint {
    /// World position, between the two surfaces.
    Vector3 point{0.0f};
    /// Unit normal pointing from the other collider toward this one.
    Vector3 normal{0.0f};
    /// Distance between the surfaces, metres; negative while they overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A contact between two solid colliders, seen from one side. OnCollisionEnter gets the contact
/// points of the step in which the colliders first touched; OnCollisionExit gets none.
struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The collider of the receiving side.
    Collider* thisCollider = nullptr;
    /// The other collider's rigid body, or nullptr when it is static.
    Rigidbody* rigidbody = nullptr;
    std::vector<ContactPoint> contacts;
    /// Velocity of the other body minus that of this one, m/s, as they were before the step
    /// (a static collider counts as still).
    Vector3 relativeVelocity{0.0f};
    /// Impulse the step's contact gave this side, N·s (zero when a side is a trigger or on exit).
    Vector3 impulse{0.0f};

    /// The other collider's object and transform.
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace Engine
