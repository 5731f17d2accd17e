/*
 * Alternates between storing a pointer position and measuring the movement from it, one step per
 * call.
 */
#include "kit/InputManager.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(InputManager);

void InputManager::InputController() {
    inputPosition = Engine::Input::PointerPosition();
    // Near zero means no start is stored yet.
    if (glm::dot(lateInputPosition, lateInputPosition) < 1e-10f) {
        lateInputPosition = inputPosition;
        return;
    }
    const Engine::Vector2 moved = inputPosition - lateInputPosition;
    const float length = glm::length(moved);
    // Moving from (100, 100) to (130, 140) gives length 50, delta 0.05 and direction (0.6, 0.8).
    delta = length / 1000.0f;
    inputDirection = length > 0.0f ? moved / length : Engine::Vector2(0.0f);
    lateInputPosition = Engine::Vector2(0.0f);
}

}  // namespace QUILLMARK
