// Gradual show and hide: by a visual value at a speed or over a duration, by colour alpha and by
// scale; reversal half-way, a frozen clock, immediate changes and authored states.

#include <vector>

#include <gtest/gtest.h>

#include "behaviours/DoShowHideByAlphaColor.h"
#include "behaviours/DoShowHideByScale.h"
#include "behaviours/DoShowHideSpriteRenderer.h"
#include "behaviours/SpriteController.h"
#include "behaviours/VisualizableExecutor.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "support/WorldFixture.h"

namespace {

using Engine::GameObject;
using State = VisualizableExecutor::State;
using ExecuteType = VisualizableExecutor::ExecuteType;

/// Keeps every value it is given, as a subclass applying them would show them.
class RecordingVisual : public VisualizableExecutor {
public:
    // Keeps the writes in order, so a test can count them and find out whether a finished or
    // stopped change still writes.
    std::vector<float> written;
    float shown = 0.0f;

protected:
    void SetBinaryValue(float f) override {
        written.push_back(f);
        shown = f;
    }
    // Reads back the last value written, so the executor and the tests see the same number; before
    // the first write it is 0, the hidden end.
    float GetBinaryValue() const override { return shown; }
};

/// Alpha show/hide of a plain colour field.
class ColorVisual : public DoShowHideByAlphaColor {
public:
    // Starts fully transparent, with three different colour channels, so a write that mixed them
    // up or touched one of them would show in the comparisons.
    Engine::Color color{0.2f, 0.4f, 0.6f, 0.0f};
    Engine::Color Color() const override { return color; }
    void SetColor(const Engine::Color& c) override { color = c; }
};

class ShowHideTest : public TestSupport::WorldFixture {
protected:
    /// The frame of these tests (hides the fixture's 1/60 s), exact in binary, so times fall on frames.
    static constexpr float kFrame = 1.0f / 64.0f;
    void SetUp() override { world.MakeCurrent(); }

    // Each call makes a new object with its own component. Nothing destroys it during the test, so
    // visuals from earlier loop cases stay in the world and are stepped along with the later ones.
    template <class T>
    T* Make() {
        return world.CreateGameObject("Visual")->AddComponent<T>();
    }
    // Rounds to the nearest whole frame: 0.25 s is 16 frames, while 0.1 s is 6.4 and becomes 6
    // frames (0.094 s). The checks keep a margin around each expected end because of this. Adding
    // 0.5 before the cast rounds correctly only for times that are not negative.
    void Run(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
};

TEST_F(ShowHideTest, ChangesBySpeedOrDurationReachTheirEndAtTheExpectedTime) {
    struct Case {
        const char* name;
        ExecuteType type;
        float speed;
        float duration;
        bool startShown;
        bool show;
        float midValue;  // after 0.25 s
        float doneAfter;  // seconds until the end state
    };
    // The setting that a mode does not use is 0, so a change driven by the wrong one would miss
    // its times. Mid values follow from the rate: speed 2 covers 2 * 0.25 = 0.5 of the way, and a
    // hide over 1 s is at 1 - 0.25 = 0.75.
    const Case cases[] = {
        {"speed 2, show from hidden", ExecuteType::Speed, 2.0f, 0.0f, false, true, 0.5f, 0.5f},
        {"speed 2, hide from shown", ExecuteType::Speed, 2.0f, 0.0f, true, false, 0.5f, 0.5f},
        {"duration 0.5, show from hidden", ExecuteType::Duration, 0.0f, 0.5f, false, true, 0.5f, 0.5f},
        {"duration 1, hide from shown", ExecuteType::Duration, 0.0f, 1.0f, true, false, 0.75f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* visual = Make<RecordingVisual>();
        visual->executeType = c.type;
        visual->speed = c.speed;
        visual->duration = c.duration;
        // Places the visual at one end without a running change, so that the gradual call after it
        // has the full way to go.
        visual->ShowHideImmediately(c.startShown);
        visual->ShowHide(c.show);
        // State and visibility are checked before any frame runs, so ShowHide has to set them
        // within the call. A hiding visual still counts as in view until it reaches 0.
        EXPECT_EQ(visual->state, c.show ? State::Showing : State::Hiding);
        EXPECT_TRUE(visual->IsView());

        // A speed change takes its first step in the frame it starts, so allow one frame's worth.
        Run(0.25f);
        EXPECT_NEAR(visual->progress, c.midValue, 0.04f);
        EXPECT_NEAR(visual->shown, c.midValue, 0.04f);
        // For an end at 0.5 s this runs 13 more frames, 29 in all or 0.453 s, which is just before
        // the end; the 6 frames after the check lead to 35, or 0.547 s, just past it.
        Run(c.doneAfter - 0.25f - 0.05f);
        EXPECT_EQ(visual->state, c.show ? State::Showing : State::Hiding) << "not done early";
        Run(0.1f);
        EXPECT_EQ(visual->state, c.show ? State::Showed : State::Hided);
        // Exact comparison: the last step has to land on the end value itself and not on a sum of
        // steps close to it.
        EXPECT_EQ(visual->progress, c.show ? 1.0f : 0.0f);
        EXPECT_EQ(visual->shown, c.show ? 1.0f : 0.0f);
        EXPECT_EQ(visual->IsView(), c.show);
    }
}

TEST_F(ShowHideTest, TheEndValueIsWrittenOnceAndNothingAfterIt) {
    for (ExecuteType type : {ExecuteType::Speed, ExecuteType::Duration}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto* visual = Make<RecordingVisual>();
        visual->executeType = type;
        // Speed 4 and duration 0.25 both give a change of a quarter second, so the same waits fit
        // both modes and half a second is well past the end.
        visual->speed = 4.0f;
        visual->duration = 0.25f;
        visual->Show();
        Run(0.5f);
        ASSERT_EQ(visual->state, State::Showed);
        // Counted only once the change is over, so the second wait compares against a final number
        // and one late write is enough to fail.
        const size_t writes = visual->written.size();
        EXPECT_EQ(visual->written.back(), 1.0f);
        if (type == ExecuteType::Duration) {
            // Speed mode may pass through exactly 1 on its way over it; a timed change may not.
            int exactOnes = 0;
            for (float f : visual->written) exactOnes += f == 1.0f;
            EXPECT_EQ(exactOnes, 1);
        }
        Run(0.5f);
        EXPECT_EQ(visual->written.size(), writes) << "the change is over";
        EXPECT_FALSE(visual->IsChanging());
    }
}

TEST_F(ShowHideTest, HideWhileShowingContinuesDownFromTheCurrentValue) {
    for (ExecuteType type : {ExecuteType::Speed, ExecuteType::Duration}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto* visual = Make<RecordingVisual>();
        visual->executeType = type;
        // Both modes cover one unit per second here, so one set of expected values serves both.
        visual->speed = 1.0f;
        visual->duration = 1.0f;
        visual->Show();
        Run(0.5f);
        // The measured value is the base of the later check, because the two modes may differ by a
        // frame's step at this point.
        const float halfWay = visual->progress;
        ASSERT_NEAR(halfWay, 0.5f, 0.03f);
        visual->Hide();
        EXPECT_EQ(visual->state, State::Hiding);
        Run(0.25f);
        EXPECT_NEAR(visual->progress, halfWay - 0.25f, 0.03f) << "down from the current value, no jump";
        // The two waits after Hide make 16 + 22 = 38 frames, about 0.59 s. That is enough for the
        // remaining half at the full-range rate, but a hide that took the whole duration of 1 s
        // again would still be running.
        Run(0.35f);
        EXPECT_EQ(visual->state, State::Hided) << "only the rest of the way takes time";
        EXPECT_EQ(visual->shown, 0.0f);
    }
}

TEST_F(ShowHideTest, TimeScaleZeroFreezesAChangeAndOneResumesIt) {
    auto* visual = Make<RecordingVisual>();
    visual->duration = 1.0f;
    auto* scaled = Make<DoShowHideByScale>();
    scaled->duration = 1.0f;
    // The scale tween starts from the transform's current scale, so it is put at 0 first;
    // otherwise Show would have no visible way to grow.
    scaled->transform().SetLocalScale(Engine::Vector3(0.0f));
    visual->Show();
    scaled->Show();
    Run(0.5f);
    const float value = visual->progress;
    const Engine::Vector3 scale = scaled->transform().LocalScale();
    ASSERT_GT(scale.x, 0.0f);

    // The time scale belongs to the engine clock and not to one object, so this one call halts
    // both changes, and it holds until it is set back below.
    Engine::Time::SetTimeScale(0.0f);
    Run(2.0f);
    // Equality without a tolerance, since 128 frames on a stopped clock must add nothing at all,
    // not even a rounding error.
    EXPECT_EQ(visual->progress, value);
    EXPECT_EQ(visual->state, State::Showing);
    EXPECT_EQ(scaled->transform().LocalScale(), scale);

    Engine::Time::SetTimeScale(1.0f);
    // Only running time counts: 32 frames before the freeze and 38 after it make about 1.09 s,
    // just past the duration of 1 s.
    Run(0.6f);
    EXPECT_EQ(visual->state, State::Showed);
    EXPECT_EQ(scaled->transform().LocalScale(), Engine::Vector3(1.0f));
}

TEST_F(ShowHideTest, ImmediateChangesStopTheRunningOneAndInactiveObjectsJumpToTheEnd) {
    auto* visual = Make<RecordingVisual>();
    visual->duration = 1.0f;
    visual->Show();
    Run(0.5f);
    visual->ShowHideImmediately(false);
    EXPECT_EQ(visual->progress, 0.0f);
    EXPECT_EQ(visual->state, State::Hided);
    EXPECT_FALSE(visual->IsView());
    // Longer than the half second that was left of the show, so a change that had not been
    // cancelled would have written again by now.
    Run(1.0f);
    EXPECT_EQ(visual->shown, 0.0f) << "the stopped change writes nothing more";

    auto* inactive = Make<RecordingVisual>();
    inactive->duration = 1.0f;
    // An inactive object gets no frames to run a change in, so Show has to write the end value and
    // state within the call; no time is run before the checks.
    inactive->gameObject()->SetActive(false);
    inactive->Show();
    EXPECT_EQ(inactive->state, State::Showed);
    EXPECT_EQ(inactive->shown, 1.0f);
}

TEST_F(ShowHideTest, AuthoredProgressSetsTheState) {
    struct Case {
        float progress;
        State expected;
    };
    const Case cases[] = {{0.0f, State::Hided}, {1.0f, State::Showed}, {0.3f, State::Hiding}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        auto* visual = Make<RecordingVisual>();
        // None of the cases expects Showing, so each result must come from OnValidate. It derives
        // the state from progress alone: 0 is hidden, 1 is shown, and a value in between counts as
        // Hiding.
        visual->state = State::Showing;
        visual->progress = c.progress;
        visual->OnValidate();
        EXPECT_EQ(visual->state, c.expected);
        EXPECT_EQ(visual->shown, c.progress);
    }
}

TEST_F(ShowHideTest, AlphaColorChangesOnlyTheAlpha) {
    auto* visual = Make<ColorVisual>();
    visual->duration = 0.5f;
    visual->Show();
    Run(0.25f);
    // One frame is 1/32 of a half-second change, about 0.031, so the tolerance of 0.02 does not
    // let the fade be a whole frame ahead or behind.
    EXPECT_NEAR(visual->color.a, 0.5f, 0.02f);
    EXPECT_EQ(visual->color.r, 0.2f);
    EXPECT_EQ(visual->color.g, 0.4f);
    EXPECT_EQ(visual->color.b, 0.6f);
    EXPECT_EQ(visual->bufferColor, visual->color);
    Run(0.3f);
    EXPECT_EQ(visual->color, Engine::Color(0.2f, 0.4f, 0.6f, 1.0f));

    // A hide starts from the colour's own alpha, also when something else changed it.
    visual->color.a = 0.5f;
    visual->Hide();
    // 8 frames are a quarter of the 0.5 s duration, so alpha falls by 0.25, from 0.5 to 0.25. The
    // duration is the time for the full range, not for the part that is left.
    Run(0.125f);
    EXPECT_NEAR(visual->color.a, 0.25f, 0.02f);
}

TEST_F(ShowHideTest, ScaleByValueFollowsTheThresholds) {
    struct Case {
        float value;
        bool expectedResult;
        Engine::Vector3 expectedScale;
    };
    // Three different components, so the native scale cannot be mistaken for a uniform one.
    const Engine::Vector3 native{2.0f, 3.0f, 4.0f};
    const Case cases[] = {
        {1.0f, true, native},
        {2.0f, true, native},
        {4.0f, true, Engine::Vector3(0.5f)},  // unit scale, not the native one
        {5.0f, true, Engine::Vector3(0.25f)},
        {6.0f, false, Engine::Vector3(0.0f)},
        {9.0f, false, Engine::Vector3(0.0f)},
    };
    auto* scaled = Make<DoShowHideByScale>();
    scaled->nativeLocalScale = native;
    // Up to 2 the object has its native scale and from 6 on it is gone. In between the scale is (6
    // - value) / (6 - 2): 4 gives 0.5 and 5 gives 0.25.
    scaled->controlQuantity = {2.0f, 6.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(scaled->UpdateScaleByValue(c.value), c.expectedResult);
        EXPECT_EQ(scaled->IsView(), c.expectedResult);
        const Engine::Vector3 scale = scaled->transform().LocalScale();
        EXPECT_NEAR(scale.x, c.expectedScale.x, 1e-6f);
        EXPECT_NEAR(scale.y, c.expectedScale.y, 1e-6f);
        EXPECT_NEAR(scale.z, c.expectedScale.z, 1e-6f);
    }
}

TEST_F(ShowHideTest, ScaleShowAndHideTweenAndAHideHalfWayReverses) {
    const Engine::Vector3 native{2.0f, 2.0f, 2.0f};
    auto* scaled = Make<DoShowHideByScale>();
    scaled->duration = 0.5f;
    scaled->nativeLocalScale = native;
    scaled->transform().SetLocalScale(Engine::Vector3(0.0f));

    scaled->Show();
    EXPECT_TRUE(scaled->IsView());
    Run(0.25f);
    const float halfWay = scaled->transform().LocalScale().x;
    // Only the bounds are checked, so the test does not depend on the easing of the tween.
    EXPECT_GT(halfWay, 0.0f);
    EXPECT_LT(halfWay, 2.0f);
    scaled->Hide();
    // Unlike the value-driven visual, the scale variant stops counting as in view as soon as Hide
    // is called, while it is still shrinking.
    EXPECT_FALSE(scaled->IsView());
    Run(0.1f);
    EXPECT_LT(scaled->transform().LocalScale().x, halfWay) << "shrinks from where it was";
    Run(0.5f);
    EXPECT_EQ(scaled->transform().LocalScale(), Engine::Vector3(0.0f));

    scaled->Show();
    Run(0.6f);
    EXPECT_EQ(scaled->transform().LocalScale(), native);
    // Already shown: a second Show does not restart from another scale.
    scaled->transform().SetLocalScale(Engine::Vector3(1.0f));
    // The scale was moved to 1 by hand; a Show that started again would bring it back to 2 within
    // the 0.6 s that follow.
    scaled->Show();
    Run(0.6f);
    EXPECT_EQ(scaled->transform().LocalScale(), Engine::Vector3(1.0f));
}

TEST_F(ShowHideTest, SpriteRendererFadesItsOwnRendererAddedWhenMissing) {
    struct Case {
        const char* name;
        bool ownRenderer;
        bool controller;  // the SpriteController subclass
    };
    const Case cases[] = {{"object with a renderer", true, false},
                          {"object without one", false, false},
                          {"sprite controller without one", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = world.CreateGameObject("Light");
        // Kept inactive while it is put together, so the visual starts only when its renderer, if
        // it has one, and its duration are in place.
        object->SetActive(false);
        Engine::SpriteRenderer* own = nullptr;
        if (c.ownRenderer) {
            own = object->AddComponent<Engine::SpriteRenderer>();
            own->color = {1.0f, 0.0f, 0.0f, 0.0f};
        }
        DoShowHideSpriteRenderer* visual = c.controller ? object->AddComponent<SpriteController>()
                                                        : object->AddComponent<DoShowHideSpriteRenderer>();
        visual->duration = 0.5f;
        object->SetActive(true);
        // Activation alone must have filled the reference, with the object's existing renderer or
        // with an added one; no frame has run yet.
        ASSERT_TRUE(visual->spriteRenderer);
        if (own) {
            EXPECT_EQ(visual->spriteRenderer.Get(), own);
        }
        // An added renderer's starting alpha is not set by the test, so this brings all three
        // cases to alpha 0 before the fade is measured.
        visual->ShowHideImmediately(false);
        visual->Show();
        Run(0.25f);
        EXPECT_NEAR(visual->spriteRenderer->color.a, 0.5f, 0.02f);
        Run(0.3f);
        EXPECT_EQ(visual->spriteRenderer->color.a, 1.0f);
        visual->SetSprite("led");
        EXPECT_EQ(visual->spriteRenderer->sprite, "led");
        EXPECT_EQ(visual->Sprite(), "led");
    }
}

}  // namespace
