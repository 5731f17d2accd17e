#pragma once
// A world stepped with a fixed frame time, for tests of components and engine services.

#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace TestSupport {

class WorldFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// Runs `frames` frames of `frameTime` seconds each.
    void Step(int frames = 1, float frameTime = kFrame) {
        for (int i = 0; i < frames; ++i) world.Tick(frameTime);
    }
    /// Runs frames until `seconds` of unscaled time have passed.
    void StepSeconds(float seconds, float frameTime = kFrame) {
        Step(static_cast<int>(seconds / frameTime + 0.5f), frameTime);
    }

    Engine::World world;
};

}  // namespace TestSupport
