#pragma once
// Puts its object at the target's world position every frame.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/GameObject.h"

class DoSetPositionAsTarget : public Engine::Component {
public:
    /// What to stay on; nothing moves while it is unset or destroyed.
    Engine::Ref<Engine::GameObject> target;

    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
