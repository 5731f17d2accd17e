#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and
// the world placement derived from them (cached, recomputed after a change up the hierarchy).

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    // Local placement, relative to the parent.
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    Vector3 LocalEulerAngles() const { return Engine::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

    // World placement.
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    /// Product of the scales up the hierarchy (ignores skew from rotated non-uniform parents).
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const { return Engine::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const { return Rotation() * Engine::Forward(); }
    Vector3 Right() const { return Rotation() * Engine::Right(); }
    Vector3 Up() const { return Rotation() * Engine::Up(); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const {
        return glm::inverse(Rotation()) * world;
    }
    Matrix4 LocalToWorldMatrix() const;

    /// Moves by an offset in world space, or in local axes when `local` is true.
    void Translate(const Vector3& offset, bool local = false);
    /// Turns by Euler angles about the local axes (world axes when `local` is false).
    void Rotate(const Vector3& degrees, bool local = true);
    /// Turns so that forward points at target.
    void LookAt(const Vector3& target, const Vector3& up = Engine::Up());

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    /// Re-parents (nullptr makes a root of the active scene). With `worldPositionStays` the world
    /// placement is kept and the local values change; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// Room for `extra` more children than it has, so parenting sounds or merged cars under it
    /// later allocates nothing.
    void ReserveChildren(int extra) { children_.reserve(children_.size() + static_cast<size_t>(std::max(extra, 0))); }
    Transform* GetChild(int index) const;
    /// Direct child with the given name, or a path "a/b/c" through children; nullptr if none.
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

private:
    friend class GameObject;
    friend class World;
    friend class ObjectLoader;

    void MarkDirty();
    void UpdateWorld() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    // Children are owned by the parent's GameObject; this is the ordered view of them.
    std::vector<Transform*> children_;

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};

    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_{0.0f};
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 worldScale_{1.0f};
};

}  // namespace Engine
