/*
 * Copies the target's world position each frame; rotation and scale stay untouched, and the object
 * keeps its last position without a target.
 */
#include "behaviours/DoSetPositionAsTarget.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Transform.h"

ENGINE_REGISTER_COMPONENT(DoSetPositionAsTarget);

void DoSetPositionAsTarget::Update() {
    if (target) transform().SetPosition(target->transform().Position());
}

void DoSetPositionAsTarget::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("target", target);
}
