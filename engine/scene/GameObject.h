#pragma once
// A scene object: name, tag, layer, activation, a transform and an ordered list of components.
// Objects are owned by their world; code keeps Ref<GameObject> rather than raw pointers across
// frames.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Engine {

class Component;
class Scene;

/// Which per-frame hooks T overrides (defined in Component.h).
template <class T>
constexpr uint8_t CallbackMaskOf();

class GameObject final : public Object {
public:
    /// Use World::CreateGameObject; objects are always created by a world.
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& GetWorld() const { return *world_; }
    Scene* GetScene() const { return scene_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics and camera layer, 0..31. Out-of-range values are refused with an error line.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// Own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself, every ancestor active, and in a live scene (templates are never active).
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs the created/enabled calls on the subtree (parents first); deactivating runs
    /// the disabled calls (children first) and stops the subtree's timed sequences.
    void SetActive(bool active);

    /// Adds a component. On an object active in the hierarchy it is created and enabled at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    /// Adds a component made elsewhere (the registry's factories use it).
    Component* AddComponent(std::unique_ptr<Component> component);

    /// First component of type T (or derived from it) on this object, or nullptr.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Depth-first, this object first; inactive objects only when includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object, then its parents up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// Marks a root object (or the root of this one) to survive scene loads.
    void DontDestroyOnLoad();

private:
    friend class World;
    friend class Transform;
    friend class ObjectLoader;

    World* world_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    // Set while the world is building this object from a file or a template copy: components
    // are added without lifecycle calls until the whole hierarchy is ready.
    bool underConstruction_ = false;
    size_t storageIndex_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Engine

#include "engine/scene/GameObject.inl"
