#pragma once
// Template members of World (included at the end of World.h).

namespace Engine {

template <class T>
T* World::Instantiate(const T& component, Transform* parent) {
    RemapTable remap;
    GameObject* copy = CopyHierarchy(*component.gameObject(), remap);
    if (!copy) return nullptr;
    if (parent) Attach(*copy, *parent, false);
    else if (activeScene_) Attach(*copy, *activeScene_);
    return static_cast<T*>(remap.Find(&component));
}

template <class T>
T* World::Instantiate(const T& component, const Vector3& position, const Quaternion& rotation,
                      Transform* parent) {
    RemapTable remap;
    GameObject* copy = CopyHierarchy(*component.gameObject(), remap);
    if (!copy) return nullptr;
    copy->transform().SetPositionAndRotation(position, rotation);
    if (parent) Attach(*copy, *parent, true);
    else if (activeScene_) Attach(*copy, *activeScene_);
    return static_cast<T*>(remap.Find(&component));
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    for (Scene* scene : LiveScenes()) {
        for (GameObject* root : scene->Roots()) {
            found = includeInactive || root->ActiveInHierarchy() ? root->GetComponentInChildren<T>(includeInactive)
                                                                 : nullptr;
            if (found) return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> result;
    for (Scene* scene : LiveScenes()) {
        for (GameObject* root : scene->Roots()) {
            auto part = root->GetComponentsInChildren<T>(includeInactive);
            result.insert(result.end(), part.begin(), part.end());
        }
    }
    return result;
}

template <class S>
S* World::AddSystem(std::unique_ptr<S> system) {
    S* raw = system.get();
    systems_.push_back(std::move(system));
    return raw;
}

template <class S>
S* World::GetSystem() const {
    for (const auto& system : systems_) {
        if (auto* typed = dynamic_cast<S*>(system.get())) return typed;
    }
    return nullptr;
}

}  // namespace Engine
