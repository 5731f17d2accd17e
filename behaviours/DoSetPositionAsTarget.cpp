#include "behaviours/DoSetPositionAsTarget.h"

#include "engine/ComponentRegistry.h"
#include "engine/Reflection.h"
#include "engine/Transform.h"

ENGINE_REGISTER_COMPONENT(DoSetPositionAsTarget);

void DoSetPositionAsTarget::Update() {
    if (target) transform().SetPosition(target->transform().Position());
}

void DoSetPositionAsTarget::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("target", target);
}
