#pragma once
// Walks its object towards a moving target in the horizontal plane at `speed` metres per second
// of game time, keeping its own height; optionally lands exactly on the target when it is within
// one frame's step.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/GameObject.h"

class DoMoveToDynamicTargetXZ : public Engine::Component {
public:
    /// What to follow; nothing moves while it is unset or destroyed.
    Engine::Ref<Engine::GameObject> target;
    /// Metres per second.
    float speed = 10.0f;
    /// Within one step of the target, take its world position, height included.
    bool calculatePositionBecomeToTarget = false;

    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
