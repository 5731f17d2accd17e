#include "behaviours/DoDetachParentButHoldInAldPosition.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

ENGINE_REGISTER_COMPONENT(DoDetachParentButHoldInAldPosition);

void DoDetachParentButHoldInAldPosition::Start() {
    if (doOnEvent.empty()) Do(nullptr);
}

void DoDetachParentButHoldInAldPosition::Do(Utilities::GameEvent*) {
    // Detaching again would take the scene root as the parent to follow and, finding none,
    // destroy the object; an object without a parent has nothing to follow.
    if (detached) return;
    Engine::Transform* parent = transform().Parent();
    if (!parent) return;
    offset_ = transform().LocalPosition();
    parent_ = parent->gameObject();
    transform().SetParent(nullptr, true);
    detached = true;
}

void DoDetachParentButHoldInAldPosition::Update() {
    if (!detached) return;
    Engine::GameObject* parent = parent_.Get();
    if (!parent) {
        GetWorld().Destroy(gameObject());
        detached = false;
        return;
    }
    transform().SetPosition(parent->transform().Position() + offset_);
}
