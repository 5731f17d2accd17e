/*
 * Looks up the current world's input state on each call, falling back to one function-local idle
 * state.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace Engine {

const InputState& Input::State() {
    if (World* world = World::Current()) {
        if (const InputSystem* system = world->GetSystem<InputSystem>()) return system->State();
    }
    static const InputState idle;
    return idle;
}

}  // namespace Engine
