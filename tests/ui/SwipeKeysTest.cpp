// Arrow keys as swipes: scripted keys on a headless world reach the swiper's selection event
// with the side a finger stroke in the same direction gives.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "ui/SwipeKeys.h"
#include "ui/Swiper.h"

namespace {

using Side = Swiper::Side;

struct Heard {
    Side side;
    int64_t frame;
};

class SwipeKeysTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        input = world.AddSystem(std::make_unique<Engine::InputSystem>());
        swiperObject = world.CreateGameObject("Swiper");
        swiperObject->AddComponent<Engine::RectTransform>();
        swiper = swiperObject->AddComponent<Swiper>();
        swiper->onSwiperSelectContentEvent.AddListener([this](Side side, Engine::RectTransform*) {
            heard.push_back({side, Engine::Time::FrameCount()});
        });
        // The keys sit on their own object, as the level's input template places them.
        keys = world.CreateGameObject("SwipeKeys")->AddComponent<SwipeKeys>();
    }

    void Play(const std::string& script, int frames) {
        auto parsed = Engine::InputScript::Parse(script, "keys.input");
        ASSERT_TRUE(parsed.has_value()) << script;
        input->SetBackend(std::make_unique<Engine::ScriptedInputBackend>(std::move(*parsed)));
        Step(frames);
    }

    Engine::InputSystem* input = nullptr;
    Engine::GameObject* swiperObject = nullptr;
    Swiper* swiper = nullptr;
    SwipeKeys* keys = nullptr;
    std::vector<Heard> heard;
};

TEST_F(SwipeKeysTest, EachArrowGivesTheSideOfAStrokeThatWayOncePerPress) {
    Play("at 5 key down LeftArrow\n"
         "after 20 key up LeftArrow\n"  // held for 20 frames: still one swipe
         "at 30 key tap RightArrow\n"
         "at 40 key tap UpArrow\n"
         "at 50 key tap DownArrow\n"
         "at 60 key down LeftArrow\n"
         "at 60 key down UpArrow\n",  // two at once: both, in the fixed order
         70);
    ASSERT_EQ(heard.size(), 6u);
    const std::vector<std::pair<Side, int64_t>> want = {
        {Side::Right, 5}, {Side::Left, 30}, {Side::Up, 40}, {Side::Down, 50}, {Side::Right, 60}, {Side::Up, 60}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(heard[i].side, want[i].first) << i;
        EXPECT_EQ(heard[i].frame, want[i].second) << i;
    }
    // Finger strokes keep their own path: the swiper's debug flags still see the keys.
    EXPECT_EQ(keys->Target(), swiper);
}

TEST_F(SwipeKeysTest, AFrozenGameTakesNoSteering) {
    Engine::Time::SetTimeScale(0.0f);
    Play("at 3 key tap LeftArrow\n", 5);
    EXPECT_TRUE(heard.empty());
    Engine::Time::SetTimeScale(1.0f);
    Play("at 2 key tap LeftArrow\n", 4);
    ASSERT_EQ(heard.size(), 1u);
}

TEST_F(SwipeKeysTest, ADisabledSwiperHearsNoKeys) {
    swiper->SetEnabled(false);
    Play("at 3 key tap LeftArrow\nat 6 key tap UpArrow\n", 10);
    EXPECT_TRUE(heard.empty());
    swiper->SetEnabled(true);
    Play("at 2 key tap RightArrow\n", 4);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].side, Side::Left);
}

TEST_F(SwipeKeysTest, WithoutASwiperKeysAreReportedOnceAndSteerNothing) {
    world.Destroy(swiperObject);
    Step();
    TestSupport::LogCapture capture;
    Play("at 2 key tap LeftArrow\nat 4 key tap RightArrow\nat 6 key tap UpArrow\n", 8);
    EXPECT_TRUE(heard.empty());
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("no Swiper"), std::string::npos);
}

}  // namespace
