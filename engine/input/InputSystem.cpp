#include "engine/input/InputSystem.h"

#include "engine/scene/World.h"

namespace Engine {

InputSystem::InputSystem(std::unique_ptr<InputBackend> backend) : backend_(std::move(backend)) {}

void InputSystem::SetBackend(std::unique_ptr<InputBackend> backend) {
    // The old device can no longer report its releases, so nothing it held stays stuck down.
    state_.ReleaseAll();
    backend_ = std::move(backend);
}

void InputSystem::OnFrameStart(World& world) {
    state_.BeginFrame();
    if (backend_) backend_->Poll(state_);
    state_.EndFrame(world.Time().unscaledDeltaTime);
}

}  // namespace Engine
