// The tooltip grows to its authored height on its bus event, stays open, shrinks and collapses;
// a repeated show restarts both the growth and the open time.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Label.h"
#include "ui/ToolTip.h"

namespace {

// Follows a tooltip's height frame by frame through growing, staying open, shrinking and
// collapsing. The fixture authors a 300 by 120 element with a label, a bus event and one second of
// open time, then activates it. Tests start it by that event or by Show, step whole frames and
// read the height from its rectangle.
class ToolTipTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Engine::GameObject* object = Element("ToolTip", {540, 960}, {300, 120});
        Engine::GameObject* text = Element("Text", {0, 0}, {300, 120}, object);
        text->AddComponent<Engine::Label>()->SetText("Hint");
        text->SetActive(true);
        tip = object->AddComponent<ToolTip>();
        tip->doOnEvent = "OnShowHint";
        tip->textLabel = text->GetComponent<Engine::Label>();
        tip->showingDuration = 1.0f;
        object->SetActive(true);
    }
    float Height() const { return tip->rectTransform->sizeDelta.y; }
    float Width() const { return tip->rectTransform->sizeDelta.x; }

    ToolTip* tip = nullptr;
};

TEST_F(ToolTipTest, CreatedCollapsedWithAnOpaqueGroupAddedToItsObject) {
    EXPECT_FLOAT_EQ(tip->nativeScaleY, 120.0f);
    EXPECT_FLOAT_EQ(Height(), 0.0f);
    ASSERT_TRUE(tip->canvasGroup);
    EXPECT_EQ(tip->canvasGroup->gameObject(), tip->gameObject());
    EXPECT_FLOAT_EQ(tip->canvasGroup->alpha, 1.0f);
}

TEST_F(ToolTipTest, ItsBusEventGrowsItStaysOpenThenItShrinksAway) {
    bus->TriggerEvent("OnShowHint");
    EXPECT_TRUE(tip->IsView());
    // 15 frames of 1/60 s = 0.25 s to grow, 60 frames open, 15 to shrink.
    struct Sample {
        const char* when;
        int frames;
        float height;
    };
    // Frame counts add up from the event: 6, 15, 74, 81 and 90. Growth at frame 6 gives 48; the
    // open time ends at frame 75, so frame 81 is six frames into the shrink and gives 72.
    const Sample samples[] = {
        {"growing", 6, 120.0f * 6 / 15},
        {"grown", 9, 120.0f},
        {"still open", 59, 120.0f},
        {"open time over, shrinking", 1 + 6, 120.0f * (1.0f - 6.0f / 15)},
        {"collapsed", 9, 0.0f},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.when);
        Step(s.frames);
        EXPECT_NEAR(Height(), s.height, 0.05f);
        EXPECT_FLOAT_EQ(Width(), 300.0f) << "only the height changes";
    }
    EXPECT_FALSE(tip->IsView());
}

TEST_F(ToolTipTest, ShowingAgainWhileOpenRestartsTheGrowthAndTheOpenTime) {
    tip->Show("First", 1.0f);
    Step(15 + 40);
    ASSERT_FLOAT_EQ(Height(), 120.0f);

    tip->Show("Second");
    EXPECT_EQ(tip->textLabel->Text(), "Second");
    EXPECT_FLOAT_EQ(Height(), 0.0f) << "grows again from nothing";
    // That makes 120 frames since the first show, whose open time would have ended at frame 75.
    Step(15 + 50);
    EXPECT_FLOAT_EQ(Height(), 120.0f) << "the first show would have started hiding by now";
    // Ten open frames remain, then fifteen to shrink and one to spare.
    Step(10 + 15 + 1);
    EXPECT_FLOAT_EQ(Height(), 0.0f);
}

TEST_F(ToolTipTest, HideShrinksFromFullHeightAndHideImmediatelyCollapsesAtOnce) {
    tip->Show();
    Step(5);
    tip->Hide();
    // Growth had reached only about 40 after five frames, so Hide jumps to full height before it
    // shrinks.
    EXPECT_FLOAT_EQ(Height(), 120.0f);
    Step(15);
    EXPECT_FLOAT_EQ(Height(), 0.0f);

    tip->Show();
    Step(20);
    tip->HideImmediately();
    EXPECT_FLOAT_EQ(Height(), 0.0f);
    Step(120);
    EXPECT_FLOAT_EQ(Height(), 0.0f) << "no routine left to grow it again";
}

TEST_F(ToolTipTest, ZeroAnimationTimesJumpInsteadOfDividingByZero) {
    tip->showHideDuration = {0.0f, 0.0f};
    tip->Show();
    EXPECT_FLOAT_EQ(Height(), 120.0f);
    // Sixty open frames and one more for the instant collapse.
    Step(61);
    EXPECT_FLOAT_EQ(Height(), 0.0f);
}

}  // namespace
