#pragma once
// A trigger volume that keeps the list of solid objects inside it whose physics layer is in its
// layer mask, and tells its user when one enters (spotted) or leaves (lost). Cars use three: a
// forward volume that finds the car ahead and two side checkers that tell whether a lane beside
// is free. Other trigger volumes (another car's observers, pickups) are not counted, and what a
// car carries ignores other cars' observer volumes, so two observer volumes are never paired.
//
// Put it on an object with a trigger collider, as a child of the car whose body carries it.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class IObserverUser;

class ObserverTrigger : public Engine::Component {
public:
    /// Bit i set: objects on physics layer i are observed. Default: traffic (8), player (10) and
    /// police (14).
    uint32_t layerMask = (1u << 8) | (1u << 10) | (1u << 14);
    /// Told about objects entering and leaving; set by code (the car binds itself when created).
    Engine::Ref<Engine::Component> user;

    /// Number of observed objects inside.
    int Count() const { return static_cast<int>(inside_.size()); }
    /// The observed objects inside, in order of entry (entries of destroyed objects read empty).
    const std::vector<Engine::Ref<Engine::GameObject>>& Inside() const { return inside_; }
    /// Forgets everything inside without telling the user.
    void Clear();

    /// Marks its trigger collider as ignoring triggers (two observer volumes never meet) and
    /// makes room for the few objects a trigger holds at once, when the car is made.
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    /// A disabled or deactivated volume sees nothing: its list is emptied.
    void OnDisable() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    IObserverUser* User() const;
    void DropDestroyed();

    std::vector<Engine::Ref<Engine::GameObject>> inside_;
    // How many colliders of each listed object are inside (a car can have several).
    std::vector<int> counts_;
};
