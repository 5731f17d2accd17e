#pragma once
// An input back end that plays an InputScript, frame by frame, for headless runs, tests and
// the bot. Its frame counter starts at 1 with the first poll.

#include "engine/input/InputBackend.h"
#include "engine/input/InputScript.h"

namespace Engine {

class ScriptedInputBackend : public InputBackend {
public:
    explicit ScriptedInputBackend(InputScript script);

    /// Reports the actions of the next frame; a movement in progress advances one step.
    void Poll(InputState& state) override;

    /// Frames polled so far.
    int64_t Frame() const { return frame_; }
    /// Every action has been played and no movement is in progress.
    bool Finished() const;

private:
    struct Movement {
        Vector2 from;
        Vector2 to;
        int64_t startFrame = 0;
        int frames = 1;
    };

    void Apply(const InputAction& action, InputState& state);

    InputScript script_;
    size_t next_ = 0;
    int64_t frame_ = 0;
    std::vector<Movement> movements_;
    std::vector<InputAction> pendingUps_;  // the second half of taps, for the next frame
};

}  // namespace Engine
