#pragma once
// The engine system that owns the input state of a world and advances it at the start of each
// frame from its back end. Engine::Input reads the current world's one.

#include <memory>

#include "engine/scene/EngineSystem.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputState.h"

namespace Engine {

class InputSystem : public EngineSystem {
public:
    /// A system without a back end reports nothing: no pointer, no keys, the default screen.
    explicit InputSystem(std::unique_ptr<InputBackend> backend = nullptr);

    /// Replaces the back end (nullptr: none). Held buttons and keys of the old one are released.
    void SetBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* Backend() const { return backend_.get(); }
    /// Hands the back end over (to be wrapped and set again); the system has none until then.
    std::unique_ptr<InputBackend> TakeBackend() { return std::move(backend_); }

    InputState& State() { return state_; }
    const InputState& State() const { return state_; }

    /// Forgets last frame's edges, polls the back end, updates the smoothed axes.
    void OnFrameStart(World& world) override;

private:
    std::unique_ptr<InputBackend> backend_;
    InputState state_;
};

}  // namespace Engine
