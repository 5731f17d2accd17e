/*
 * Each Update reads the target's position afresh, so no path or state is kept between frames.
 */
#include "behaviours/DoMoveToDynamicTargetXZ.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"

ENGINE_REGISTER_COMPONENT(DoMoveToDynamicTargetXZ);

void DoMoveToDynamicTargetXZ::Update() {
    if (!target) return;
    const Engine::Vector3 goal = target->transform().Position();
    Engine::Vector3 position = transform().Position();
    // The second component holds z, which is why move.y is added to position.z below.
    const Engine::Vector2 d{goal.x - position.x, goal.z - position.z};
    const float step = speed * Engine::Time::DeltaTime();
    const float distance = glm::length(d);
    // Tested before the zero-distance return, so an object right above or below the target still
    // takes its height.
    if (calculatePositionBecomeToTarget && distance < step) {
        transform().SetPosition(goal);
        return;
    }
    // Already on the target's vertical line: no direction to move in.
    if (distance <= 0.0f) return;
    // Scales the direction to the step length: an offset of (3, 4) is 5 long, so a step of 1 moves
    // (0.6, 0.8).
    const Engine::Vector2 move = d / distance * step;
    position.x += move.x;
    position.z += move.y;
    transform().SetPosition(position);
}

void DoMoveToDynamicTargetXZ::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("target", target);
    v("speed", speed);
    v("calculatePositionBecomeToTarget", calculatePositionBecomeToTarget);
}
