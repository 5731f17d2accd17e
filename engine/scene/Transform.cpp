/*
 * Keeps local placement as the source of truth and derives the world placement lazily. Local
 * setters store a value and mark the subtree dirty; world getters call UpdateWorld, which
 * refreshes the ancestors first and then caches the result. World setters convert their argument
 * into the parent's space and go through the local setters. Hierarchy edits change the parent,
 * child and scene root lists together, and SetParent hands over to World for scene membership and
 * activation.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace Engine {

// UpdateWorld cleans the ancestors before the transform itself, so below a dirty transform nothing
// is clean. Code that relinks a transform must call MarkDirty to keep this true.
void Transform::MarkDirty() {
    if (dirty_) return;  // children of a dirty transform are dirty already
    dirty_ = true;
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
        // The offset is scaled, then rotated, then moved: with an unrotated parent at x = 4 and
        // scale 2, local x = 3 lands at 4 + 2 * 3 = 10.
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = rotation;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    MarkDirty();
}

Vector3 Transform::Position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::LossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

// Undoes TransformPoint in reverse order: with the position at x = 4, no rotation and scale 2,
// world x = 10 gives (10 - 4) / 2 = 3. An axis with zero scale can't be inverted and yields 0
// instead of infinity or NaN.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    UpdateWorld();
    const Vector3 unrotated = glm::inverse(worldRotation_) * (world - worldPosition_);
    auto safeDivide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDivide(unrotated.x, worldScale_.x), safeDivide(unrotated.y, worldScale_.y),
            safeDivide(unrotated.z, worldScale_.z)};
}

Matrix4 Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    Matrix4 m = glm::mat4_cast(worldRotation_);
    m[0] *= worldScale_.x;
    m[1] *= worldScale_.y;
    m[2] *= worldScale_.z;
    m[3] = Vector4(worldPosition_, 1.0f);
    return m;
}

void Transform::Translate(const Vector3& offset, bool local) {
    SetPosition(Position() + (local ? Rotation() * offset : offset));
}

void Transform::Rotate(const Vector3& degrees, bool local) {
    const Quaternion turn = Euler(degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    if (local) SetLocalRotation(localRotation_ * turn);
    else SetRotation(turn * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 direction = target - Position();
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(LookRotation(direction, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // For an object without a parent, passing null is a no-op only if it is already in a live
    // scene; a detached object or a template root still has to be moved into one.
    if (parent == parent_ && (parent || (owner_->GetScene() && owner_->GetScene()->IsLive()))) return;
    for (const Transform* t = parent; t; t = t->parent_) {
        if (t == this) {
            Log::Error("SetParent: '" + owner_->Name() + "' can't become a child of its own descendant '" +
                       parent->owner_->Name() + "'");
            return;
        }
    }
    World& world = owner_->GetWorld();
    // World values are read while the old parent is still linked, since a dirty transform couldn't
    // derive them after the detach.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();

    Scene* scene = owner_->GetScene();
    world.DetachFromParentOrScene(*owner_);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        world.SetSceneRecursive(*owner_, parent->owner_->GetScene());
    } else {
        // A former child in a live scene becomes a root of that same scene; templates and detached
        // objects go to the active scene.
        if (!scene || scene->GetKind() == Scene::Kind::Templates || !scene->IsLive()) {
            scene = world.ActiveScene();
        }
        scene->roots_.push_back(owner_);
        world.SetSceneRecursive(*owner_, scene);
    }
    if (worldPositionStays) {
        const Quaternion parentRotation = parent ? parent->Rotation() : Quaternion(1, 0, 0, 0);
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
        localRotation_ = glm::inverse(parentRotation) * rotation;
        auto safeDivide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        localScale_ = {safeDivide(scale.x, parentScale.x), safeDivide(scale.y, parentScale.y),
                       safeDivide(scale.z, parentScale.z)};
        localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
    }
    MarkDirty();
    // Activation comes last, so OnEnable and OnDisable hooks see the new parent, scene and
    // placement.
    world.RefreshActivation(*owner_);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_->Name() != head) continue;
        if (slash == std::string_view::npos) return child;
        // A failed search below one child goes on to the next sibling of the same name, so "a/b"
        // is found even when only the second "a" has a "b".
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* scene = owner_->GetScene()) {
        for (GameObject* root : scene->Roots()) roots.push_back(&root->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // The index counts positions in the list without this transform: in A, B, C, moving A to 1
        // removes it first and then inserts it between B and C.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
    } else if (Scene* scene = owner_->GetScene()) {
        auto& list = scene->roots_;
        list.erase(std::remove(list.begin(), list.end(), owner_), list.end());
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, owner_);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

}  // namespace Engine
