/*
 * Changes an object's own state and then notifies its world, which handles the consequences.
 * Setting a layer or active flag to its current value notifies nobody.
 */
#include "engine/scene/GameObject.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("SetLayer: layer " + std::to_string(layer) + " of '" + name_ + "' is outside 0..31");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    world_->OnLayerChanged(*this);
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    world_->OnActiveChanged(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner must be set before the world is notified, because gameObject() and GetWorld()
    // depend on it.
    raw->owner_ = this;
    components_.push_back(std::move(component));
    if (!underConstruction_) world_->OnComponentAdded(*raw);
    return raw;
}

void GameObject::DontDestroyOnLoad() { world_->DontDestroyOnLoad(*this); }

}  // namespace Engine
