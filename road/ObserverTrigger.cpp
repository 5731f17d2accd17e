/*
 * Two parallel vectors hold, for every object inside, a reference and the number of its colliders
 * in the volume. An object with several colliders is thus announced once, on its first collider
 * in, and reported lost on its last one out. The handlers find objects by linear search, and each
 * erase must hit both vectors at the same index.
 */
#include "road/ObserverTrigger.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "road/IObserverUser.h"

ENGINE_REGISTER_COMPONENT(ObserverTrigger);

IObserverUser* ObserverTrigger::User() const { return dynamic_cast<IObserverUser*>(user.Get()); }

void ObserverTrigger::Awake() {
    if (auto* volume = gameObject()->GetComponent<Engine::Collider>()) volume->SetIgnoresTriggers(true);
    inside_.reserve(8);
    counts_.reserve(8);
}

void ObserverTrigger::DropDestroyed() {
    // Walks from the back, so an erase shifts only entries already checked. An empty list skips
    // the body.
    for (size_t i = inside_.size(); i-- > 0;) {
        if (!inside_[i]) {
            inside_.erase(inside_.begin() + static_cast<std::ptrdiff_t>(i));
            counts_.erase(counts_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void ObserverTrigger::Clear() {
    inside_.clear();
    counts_.clear();
}

void ObserverTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (other.IsTrigger()) return;
    Engine::GameObject* object = other.gameObject();
    if ((layerMask & (1u << object->Layer())) == 0) return;
    DropDestroyed();
    for (size_t i = 0; i < inside_.size(); ++i) {
        if (inside_[i] == object) {
            ++counts_[i];
            return;
        }
    }
    inside_.emplace_back(object);
    counts_.push_back(1);
    if (IObserverUser* observer = User()) observer->OnObserverSpotted(object->transform());
}

void ObserverTrigger::OnTriggerExit(Engine::Collider& other) {
    if (other.IsTrigger()) return;
    Engine::GameObject* object = other.gameObject();
    for (size_t i = 0; i < inside_.size(); ++i) {
        if (inside_[i] != object) continue;
        // An object with two colliders has count 2: the first exit leaves 1 and returns, the
        // second reaches 0 and tells the user.
        if (--counts_[i] > 0) return;
        inside_.erase(inside_.begin() + static_cast<std::ptrdiff_t>(i));
        counts_.erase(counts_.begin() + static_cast<std::ptrdiff_t>(i));
        if (IObserverUser* observer = User()) observer->OnObserverLost(object->transform());
        return;
    }
}

void ObserverTrigger::OnDisable() { Clear(); }

void ObserverTrigger::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("layerMask", layerMask);
}
