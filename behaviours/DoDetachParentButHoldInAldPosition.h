#pragma once
// Moves its object to the scene root and keeps it at its old parent's world position plus the
// offset it had in the parent's frame (the parent's later rotation and scale are not applied).
// It detaches when first updated if `doOnEvent` is empty, else on that event. Once the old
// parent has been destroyed, the object is destroyed too.

#include "behaviours/DoBaseOnEvent.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

class DoDetachParentButHoldInAldPosition : public DoBaseOnEvent {
public:
    /// Set once the object has been detached.
    bool detached = false;

    void Start() override;
    void Update() override;
    void Do(Utilities::GameEvent* event) override;

private:
    Engine::Ref<Engine::GameObject> parent_;
    Engine::Vector3 offset_{0.0f};
};
