#pragma once
// The clock of one world. Game code reads it through Engine::Time.

#include <cstdint>

namespace Engine {

struct TimeState {
    /// Scaled seconds since the world started (advances by deltaTime each frame).
    double time = 0.0;
    /// Unscaled seconds since the world started.
    double unscaledTime = 0.0;
    /// Scaled length of this frame (fixedDeltaTime while a physics step runs).
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    /// Length of one physics step in game seconds.
    float fixedDeltaTime = 0.02f;
    /// Scaled time at the start of the current physics step.
    double fixedTime = 0.0;
    /// 1 = real time, 0 = frozen (no physics steps, timed waits or tweens), values between slow down.
    float timeScale = 1.0f;
    /// Frames are never longer than this (in scaled seconds), so a stall doesn't explode physics.
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Physics steps run in one frame at most; the remainder is dropped.
    int maxFixedStepsPerFrame = 8;
    /// Frames started so far (the first frame is 1).
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;
};

}  // namespace Engine
