// Animation controller: states, triggers, integer parameters and the procedural motions.

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/animation/Animator.h"

namespace {

using Engine::AnimatorMotion;

// Drives one object through four animation states and checks the state name and the transform
// after a set stretch of simulated time. The constructor fills the state and transition tables and
// ticks the world once, so each test begins in Idle. A test then sets a trigger or an integer,
// advances with Seconds and compares the transform with its rest pose, position (1, 2, 3) and
// scale 2.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        object = world.CreateGameObject("Face");
        object->transform().SetLocalPosition({1, 2, 3});
        object->transform().SetLocalScale({2, 2, 2});
        animator = object->AddComponent<Engine::Animator>();
        animator->states = {{"Idle", AnimatorMotion::None, 1.0f, 0.0f, true, ""},
                            {"Pop", AnimatorMotion::ScalePop, 0.5f, 0.5f, false, "Idle"},
                            {"Happy", AnimatorMotion::Bounce, 0.5f, 1.0f, true, ""},
                            {"Angry", AnimatorMotion::Shake, 0.4f, 0.3f, false, ""}};
        // An empty source name matches whatever state is current, so Happy can go straight to
        // Angry. The return to Idle on 0 leaves only from Happy.
        animator->transitions = {{"", "Pop", "Show", "", 0},
                                 {"", "Happy", "", "Emotion", 1},
                                 {"", "Angry", "", "Emotion", 2},
                                 {"Happy", "Idle", "", "Emotion", 0}};
        world.Tick(kFrame);  // Start: enters the first state
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest tick count, so a quotient just under 25 is not cut to
        // 24.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) world.Tick(kFrame);
    }

    static constexpr float kFrame = 0.01f;
    Engine::World world;
    Engine::GameObject* object = nullptr;
    Engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerPlaysAScalePopThatPeaksHalfwayAndReturnsToTheNextState) {
    EXPECT_EQ(animator->CurrentState(), "Idle");
    animator->SetTrigger("Show");
    Seconds(0.25f);
    EXPECT_EQ(animator->CurrentState(), "Pop");
    EXPECT_NEAR(object->transform().LocalScale().x, 3.0f, 0.02f);  // 2 × (1 + 0.5)
    // 0.25 + 0.3 = 0.55 s, just past Pop's 0.5 s.
    Seconds(0.3f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(object->transform().LocalScale().x, 2.0f);
    // The trigger was used up: nothing fires again.
    Seconds(0.1f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, IntegerParametersSelectStatesAndMotionsStayAroundTheRestPose) {
    animator->SetInteger("Emotion", 1);
    float highest = 0.0f;
    // Emotion stays 1 for all 60 ticks. Happy must not restart on each of them, or the bounce
    // would never reach its height of 1.
    for (int i = 0; i < 60; ++i) {
        Seconds(kFrame);
        highest = std::max(highest, object->transform().LocalPosition().y - 2.0f);
        EXPECT_GE(object->transform().LocalPosition().y, 2.0f - 1e-5f);
    }
    EXPECT_EQ(animator->CurrentState(), "Happy");
    EXPECT_NEAR(highest, 1.0f, 0.02f);

    animator->SetInteger("Emotion", 2);
    Seconds(0.1f);
    EXPECT_EQ(animator->CurrentState(), "Angry");
    EXPECT_NE(object->transform().LocalPosition().x, 1.0f);
    Seconds(0.5f);  // the shake fades out and stays at rest
    EXPECT_NEAR(object->transform().LocalPosition().x, 1.0f, 1e-4f);
    // Happy was left in mid-loop, yet none of its height may remain.
    EXPECT_FLOAT_EQ(object->transform().LocalPosition().y, 2.0f);
    EXPECT_EQ(animator->GetInteger("Emotion"), 2);
    EXPECT_EQ(animator->GetInteger("Unset"), 0);
}

}  // namespace
