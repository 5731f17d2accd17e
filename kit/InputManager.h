#pragma once
// The kit's input module: publishes the pointer position, the direction and the size of its
// movement as static values. Movement is measured between pairs of consecutive frames, so the
// values change on every second update.

#include "engine/math/Math.h"
#include "kit/BaseModule.h"

namespace QUILLMARK {

class InputManager : public BaseControllers::BaseModule {
public:
    /// Pointer movement over the last measured pair of frames, pixels / 1000.
    static inline float delta = 0.0f;
    /// Pointer position at the last update, pixels (origin bottom-left).
    static inline Engine::Vector2 inputPosition{0.0f};
    /// Unit direction of the last measured movement (zero before the first).
    static inline Engine::Vector2 inputDirection{0.0f};

    /// Position stored at the first frame of a measured pair; zero between pairs.
    Engine::Vector2 lateInputPosition{0.0f};

    void ModuleUpdate() override { InputController(); }
    /// One frame of measuring.
    void InputController();
};

}  // namespace QUILLMARK
