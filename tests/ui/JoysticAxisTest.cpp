// JoysticAxis: knob deflection, floating placement, release, flicks and creeping, driven through
// its pointer callbacks on a headless canvas of 1080 × 1920 pixels (one canvas unit per pixel).

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/WorldFixture.h"
#include "ui/JoysticAxis.h"

namespace {

/// A joystick whose 300-pixel base (100-pixel knob, so 100 pixels of travel) rests centred at
/// (540, 400).
class JoysticAxisTest : public TestSupport::WorldFixture {
protected:
    // Assembles the joystick under an inactive root and activates it once all three rectangles are
    // assigned, so the component starts with its references complete and takes the rest place from
    // the final layout.
    void SetUp() override {
        world.MakeCurrent();
        Engine::GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        root = world.CreateGameObject("Joystick", &canvas->transform());
        root->SetActive(false);
        rootRect = root->AddComponent<Engine::RectTransform>();
        // The root covers the whole canvas, so the container's position below it can be given in
        // screen pixels.
        rootRect->Stretch();
        container = Child("Container", root, {540, 400}, {300, 300});
        // (150, 150) is the middle of the 300-pixel container: background and knob share its
        // centre. The travel is half the difference of their sizes, (300 - 100) / 2 = 100.
        background = Child("Background", container->gameObject(), {150, 150}, {300, 300});
        knob = Child("Knob", container->gameObject(), {150, 150}, {100, 100});
        joystick = root->AddComponent<JoysticAxis>();
        joystick->container = container;
        joystick->Background = background;
        joystick->Knob = knob;
        // Creeping would shift the base during a drag and upset the exact positions, so it is off
        // except in its own test.
        joystick->crawlToZeroPos = false;
        root->SetActive(true);
        Step();
    }

    Engine::RectTransform* Child(const char* name, Engine::GameObject* parent, Engine::Vector2 at, Engine::Vector2 size) {
        Engine::GameObject* object = world.CreateGameObject(name, &parent->transform());
        auto* rect = object->AddComponent<Engine::RectTransform>();
        // Anchored to the parent's lower-left corner with the pivot left as it is, at the centre,
        // so `at` names the middle of the child and not its corner, unlike a rectangle with a zero
        // pivot.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = at;
        rect->sizeDelta = size;
        return rect;
    }

    // Fills in just the position and the movement since the last event. The callbacks are called
    // directly, so a test must keep the two consistent itself.
    static Engine::PointerEventData At(Engine::Vector2 position, Engine::Vector2 delta = {0, 0}) {
        Engine::PointerEventData data;
        data.position = position;
        data.delta = delta;
        return data;
    }

    // Compares in screen space, because the knob and the background are placed relative to the
    // container, which itself moves to the finger.
    static Engine::Vector2 Centre(const Engine::RectTransform* rect) { return rect->ScreenRect().Center(); }

    Engine::GameObject* root = nullptr;
    Engine::RectTransform* rootRect = nullptr;
    Engine::RectTransform* container = nullptr;
    Engine::RectTransform* background = nullptr;
    Engine::RectTransform* knob = nullptr;
    JoysticAxis* joystick = nullptr;
};

TEST_F(JoysticAxisTest, DeflectionIsRelativeToTheTravelAndAtMostOne) {
    struct Case {
        Engine::Vector2 finger;  // relative to where the press began
        Engine::Vector2 expected;
    };
    // Divided by the travel of 100, (-30, 40) gives (-0.3, 0.4) unchanged, as its length is 0.5.
    // (300, 300) is cut to length 1 along its own direction, about 0.707 on both axes, so the
    // limit is a circle and not a square.
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}},
        {{0, -100}, {0, -1}},
        {{-30, 40}, {-0.3f, 0.4f}},
        {{300, 0}, {1, 0}},
        {{300, 300}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
    };
    // Far from the rest place at (540, 400), so both the jump to the finger and the return are
    // visible.
    const Engine::Vector2 press{700, 900};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finger " << c.finger.x << ", " << c.finger.y);
        joystick->OnPointerDown(At(press));
        EXPECT_NEAR(Centre(background).x, press.x, 0.01f) << "the joystick appears under the finger";
        EXPECT_NEAR(Centre(background).y, press.y, 0.01f);
        joystick->OnDrag(At(press + c.finger, c.finger));
        Step();
        const Engine::Vector2 deflection = joystick->Coordinate();
        EXPECT_NEAR(deflection.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(deflection.y, c.expected.y, 1e-4f);
        // The knob stops with the deflection: for a finger 300 pixels to the right it stays at 700
        // + 100 = 800.
        EXPECT_NEAR(Centre(knob).x, press.x + 100.0f * c.expected.x, 0.01f);
        EXPECT_NEAR(Centre(knob).y, press.y + 100.0f * c.expected.y, 0.01f);
        joystick->OnPointerUp(At(press + c.finger));
        Step();
        EXPECT_EQ(joystick->Coordinate(), Engine::Vector2(0, 0));
        EXPECT_NEAR(Centre(background).x, 540.0f, 0.01f) << "released: back at the rest place";
        EXPECT_NEAR(Centre(background).y, 400.0f, 0.01f);
        EXPECT_NEAR(Centre(knob).x, 540.0f, 0.01f);
        EXPECT_NEAR(Centre(knob).y, 400.0f, 0.01f);
    }
}

TEST_F(JoysticAxisTest, DragEventsReportEveryFrameAndEveryStep) {
    std::vector<Engine::Vector2> deflections, steps;
    joystick->OnJoysticDrag().AddListener([&](const Engine::Vector2& v) { deflections.push_back(v); });
    joystick->OnMouseDrag().AddListener([&](const Engine::Vector2& v) { steps.push_back(v); });
    // Two frames without a finger already report two zero deflections, while the step event stays
    // silent.
    Step(2);
    joystick->OnPointerDown(At({540, 400}));
    joystick->OnDrag(At({560, 400}, {20, 0}));
    // Both drags fall into one frame, so the deflection is reported once, with the latest
    // position: (590 - 540) / 100 = 0.5. The step event reports each drag separately, after one
    // step of zero that comes even without OnBeginDrag.
    joystick->OnDrag(At({590, 400}, {30, 0}));
    Step();
    EXPECT_EQ(deflections, (std::vector<Engine::Vector2>{{0, 0}, {0, 0}, {0.5f, 0}}));
    EXPECT_EQ(steps, (std::vector<Engine::Vector2>{{0, 0}, {20, 0}, {30, 0}}));
}

TEST_F(JoysticAxisTest, FastStrokeFlicksOnceUntilASlowWindowThenAgainOnRelease) {
    std::vector<Engine::Vector2> flicks;
    joystick->OnJoysticSwap().AddListener([&](const Engine::Vector2& v) { flicks.push_back(v); });
    Engine::Vector2 finger{540, 400};
    joystick->OnPointerDown(At(finger));
    // Moves the finger and runs one frame per drag, since the speed is judged over windows of
    // frames. The finger is captured by reference, so every stroke continues where the last one
    // ended.
    auto drag = [&](float step, int frames) {
        for (int i = 0; i < frames; ++i) {
            finger.x += step;
            joystick->OnDrag(At(finger, {step, 0}));
            Step();
        }
    };
    drag(15, 8);  // 30 px per two-frame window: one flick, however long it lasts
    ASSERT_EQ(flicks.size(), 1u);
    // The event carries the movement of the window, 2 × 15 pixels, and not the deflection between
    // -1 and 1.
    EXPECT_FLOAT_EQ(flicks[0].x, 30.0f);
    drag(1, 4);  // slow windows clear the latch
    EXPECT_EQ(flicks.size(), 1u);
    drag(-15, 3);  // fast again: a new flick
    ASSERT_EQ(flicks.size(), 2u);
    EXPECT_FLOAT_EQ(flicks[1].x, -30.0f);
    // The finger has gone 120 + 4 - 45 pixels from the press, so after this last drag the knob is
    // still well to the right. No frame follows: the release itself has to judge the stroke, even
    // though the second flick has already been reported.
    joystick->OnDrag(At(finger + Engine::Vector2(-15, 0), {-15, 0}));
    joystick->OnEndDrag(At(finger));  // still fast and deflected: the release flicks too
    EXPECT_EQ(flicks.size(), 3u);
}

TEST_F(JoysticAxisTest, CreepsTowardsTheKnobWhileHeldOnly) {
    joystick->crawlToZeroPos = true;
    joystick->speedCrawl = 60.0f;
    joystick->OnPointerDown(At({540, 400}));
    // 100 pixels are the full travel, so the deflection starts at exactly 1 and any approach of
    // the base makes it smaller.
    joystick->OnDrag(At({640, 400}, {100, 0}));
    const float before = rootRect->anchoredPosition.x;
    // At speed 60 half a second allows about 30 pixels at most. The test asks for more than 5, as
    // the exact path is not its concern.
    StepSeconds(0.5f);
    const float moved = rootRect->anchoredPosition.x - before;
    EXPECT_GT(moved, 5.0f);
    EXPECT_LT(joystick->Coordinate().x, 1.0f) << "the base came closer to the finger";
    joystick->OnPointerUp(At({640, 400}));
    // Read right after the release: the root has to stay where it crept to, and must not drift
    // further or slide back.
    const float released = rootRect->anchoredPosition.x;
    StepSeconds(0.5f);
    EXPECT_EQ(rootRect->anchoredPosition.x, released);
    EXPECT_EQ(joystick->Coordinate(), Engine::Vector2(0, 0)) << "no deflection without a finger";
}

}  // namespace

// Scenes wire the joystick's events to registered methods; authored listeners get the x part.
class AxisLog : public Engine::Component {
public:
    std::vector<float> xs;
    void OnX(float x) { xs.push_back(x); }
};
// Authored listeners are found by these registered names, so renaming the class or the method also
// means changing the strings passed to AddAuthoredListener.
ENGINE_REGISTER_COMPONENT(AxisLog);
ENGINE_REGISTER_METHOD(AxisLog, OnX);

TEST_F(JoysticAxisTest, AuthoredDragListenersGetTheHorizontalPartOfEachStep) {
    AxisLog* log = world.CreateGameObject("Log")->AddComponent<AxisLog>();
    joystick->OnMouseDrag().authored.AddAuthoredListener(log->gameObject(), "AxisLog", "OnX");
    // Pressing on the centre of the background leaves the floating base where it already rests.
    const Engine::Vector2 press = Centre(background);
    joystick->OnPointerDown(At(press));
    joystick->OnBeginDrag(At(press));
    joystick->OnDrag(At(press + Engine::Vector2(20, 5), {20, 5}));
    // From 20 right of the press to 10 left of it is a step of -30. Authored listeners take a
    // single float, so the 5 pixels upwards in the step before are dropped.
    joystick->OnDrag(At(press + Engine::Vector2(-10, 5), {-30, 0}));
    // The drag begins with a step of no movement.
    EXPECT_EQ(log->xs, (std::vector<float>{0.0f, 20.0f, -30.0f}));
}
