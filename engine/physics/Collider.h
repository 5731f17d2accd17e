#pragma once
// Base of the collider components: a shape placed at `center` in its object's space (scaled with
// the object), solid or a trigger, with a surface material.
//
// A collider belongs to the rigid body on its object or the nearest one up its parents (an
// enabled Rigidbody on an active object), and moves with it; several colliders make one compound
// body. Without a body it is static. Solid colliders of a body use the layer of the body's object;
// a trigger and a static collider use their own object's layer.
//
// Enabling, disabling and field changes take effect at the next physics step (or query). A
// collider that stops taking part (disabled, deactivated, destroyed) ends its contacts: the other
// side gets its exit call after the next step, or at once if the collider is destroyed first.
// The shape and its place on the body are taken when the collider joins; moving a child
// collider relative to its body takes effect when the collider is enabled again.

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicMaterial.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

namespace PhysicsDetail {
struct ProxyRecord;
}

enum class ColliderShape { Box, Sphere, Capsule, ConvexHull, Mesh };

class Collider : public Component {
public:
    virtual ColliderShape Shape() const = 0;

    /// A trigger reports enter and exit calls for what passes through it and is never touched.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// Two triggers that both ignore triggers never meet: no calls between them, and their
    /// contact points are not worked out (cheap for many volumes that look only for solid
    /// objects). Other pairs are unchanged. Takes effect like a shape change.
    bool IgnoresTriggers() const { return ignoresTriggers_; }
    void SetIgnoresTriggers(bool ignores);
    /// Centre of the shape in the object's space, metres (before the object's scale).
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    const PhysicMaterial& Material() const { return material_; }
    void SetMaterial(const PhysicMaterial& material);

    /// The rigid body this collider belongs to (the nearest enabled one on its object or its
    /// parents), or nullptr when it is static.
    Rigidbody* AttachedRigidbody() const;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Call after a change of a shape field at run time; the shape is rebuilt before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    Vector3 center_{0.0f};
    bool isTrigger_ = false;
    bool ignoresTriggers_ = false;
    PhysicMaterial material_;

    // Physics world bookkeeping.
    PhysicsWorld* physics_ = nullptr;
    PhysicsDetail::ProxyRecord* proxy_ = nullptr;  // what it is part of now (a body or its own)
    bool queued_ = false;                           // in the world's list of colliders to revisit
    bool shapeDirty_ = false;
    bool reportedInvalid_ = false;                  // the "can't build a shape" line was logged
};

}  // namespace Engine
