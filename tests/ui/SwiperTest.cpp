// Swiper: finger strokes played through the scripted input back end on a headless world, and
// the carousel's panel switching.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "events/EventManager.h"
#include "ui/ButtonUIElement.h"
#include "ui/Swiper.h"

namespace {

using Side = Swiper::Side;

// Plays scripted finger strokes and keys through the real input system and records every selection
// the swiper raises, with its side, panel and frame. The basic fixture leaves the swiper inactive
// until Play installs a script and activates it, so a test can still configure it first. Stroke
// tests check distance, direction and timing without panels. The carousel fixture adds panels,
// arrows and an event bus, activates the swiper itself and drives it by direct calls and bus
// events. A last test compares the order of authored and code listeners.
struct Heard {
    Side side;
    Engine::RectTransform* content;
    int frame;
};

class SwiperTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        // The raw pointer is kept so that Play can swap the input back end later; the world owns
        // the system.
        input = world.AddSystem(std::make_unique<Engine::InputSystem>());
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        swiperObject = world.CreateGameObject("Swiper", &canvas->transform());
        // Stays inactive until Play or a derived SetUp activates it, which leaves room to add a
        // click zone, panels or authored listeners before it starts.
        swiperObject->SetActive(false);
        swiperObject->AddComponent<Engine::RectTransform>()->Stretch();
        swiper = swiperObject->AddComponent<Swiper>();
        // The listener stamps each event with the fixture's own frame counter, so a test can
        // compare it directly with the frame numbers in its script.
        swiper->onSwiperSelectContentEvent.AddListener(
            [this](Side side, Engine::RectTransform* content) { heard.push_back({side, content, frame}); });
    }

    /// Activates the swiper and plays `script` (frame 1 = the next frame), `frames` frames long.
    void Play(const std::string& script, int frames) {
        auto parsed = Engine::InputScript::Parse(script, "stroke.input");
        ASSERT_TRUE(parsed.has_value()) << script;
        // A new back end starts its script from the beginning. In these scripts \"after N\" counts
        // from the frame of the previous command, not from the end of a movement: press at 30,
        // move after 1 and release after 40 give frames 30, 31 and 71.
        input->SetBackend(std::make_unique<Engine::ScriptedInputBackend>(std::move(*parsed)));
        swiperObject->SetActive(true);
        for (int i = 0; i < frames; ++i) {
            // Raised before Step, because listeners run inside it and must see the number of the
            // frame being played.
            ++frame;
            Step();
        }
    }

    std::vector<Side> Sides() const {
        std::vector<Side> sides;
        for (const Heard& h : heard) sides.push_back(h.side);
        return sides;
    }

    Engine::InputSystem* input = nullptr;
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* swiperObject = nullptr;
    Swiper* swiper = nullptr;
    std::vector<Heard> heard;
    // Counts only the frames stepped by Play; a direct Step call leaves it unchanged.
    int frame = 0;
};

struct StrokeCase {
    const char* name;
    // Offset of the finger in screen pixels from the press point, with positive y pointing up.
    float dx, dy;
    std::vector<Side> expected;
};

// Shown as the case's name in test listings, not as raw bytes.
void PrintTo(const StrokeCase& c, std::ostream* out) { *out << c.name; }

class SwiperStrokeTest : public SwiperTest, public ::testing::WithParamInterface<StrokeCase> {};

// The default screen is 1080 × 1920, so 0.1 screen widths is 108 pixels on either axis. Strokes
// start after the first 0.25 s, during which the start point follows the pointer.
TEST_P(SwiperStrokeTest, StrokeGivesAtMostOneSideWithTheCarouselConventionForHorizontalOnes) {
    const StrokeCase& c = GetParam();
    // For dx = -108 and dy = 0 the finger goes down at (540, 900) on frame 30, moves to (432, 900)
    // over six frames from frame 31 and lifts on frame 71. Pressing at frame 30, half a second in,
    // leaves the opening quarter second behind.
    const std::string script = "at 30 press 540 900\nafter 1 move " + std::to_string(540 + c.dx) + " " +
                               std::to_string(900 + c.dy) + " over 6\nafter 40 release\n";
    Play(script, 90);
    EXPECT_EQ(Sides(), c.expected);
    for (const Heard& h : heard) EXPECT_EQ(h.content, nullptr) << "no panels: nothing to switch to";
}

// The cases surround the 108 pixel limit, which applies to the length of the stroke, not to one
// axis. (80, 80) is about 113 long and counts although neither axis reaches 108, while (60, 60) is
// about 85 and gives nothing. The longer axis picks the direction, and a tie goes to the vertical
// one.
INSTANTIATE_TEST_SUITE_P(
    Strokes, SwiperStrokeTest,
    ::testing::Values(StrokeCase{"FingerLeftGivesRight", -108, 0, {Side::Right}},
                      StrokeCase{"FingerRightGivesLeft", 108, 0, {Side::Left}},
                      StrokeCase{"MostlyHorizontalLeft", -110, 60, {Side::Right}},
                      StrokeCase{"FingerUpGivesUp", 0, 108, {Side::Up}},
                      StrokeCase{"FingerDownGivesDown", 0, -108, {Side::Down}},
                      StrokeCase{"MostlyVerticalDown", 40, -110, {Side::Down}},
                      StrokeCase{"TieOfBothAxesIsVertical", 80, 80, {Side::Up}},
                      StrokeCase{"LongStrokeIsOneSwipe", -400, 0, {Side::Right}},
                      StrokeCase{"JustShortHorizontally", -106, 0, {}},
                      StrokeCase{"JustShortVertically", 0, 106, {}},
                      StrokeCase{"ShortDiagonal", 60, 60, {}}),
    [](const ::testing::TestParamInfo<StrokeCase>& info) { return std::string(info.param.name); });

TEST_F(SwiperTest, SwipeFiresWhileTheFingerIsStillDown) {
    // The script has no release at all, so the swipe can only come from the movement. At 30 pixels
    // per frame, the fourth frame of movement brings the stroke to 120 and past the limit.
    Play("at 30 press 540 900\nafter 1 move 420 900 over 4\n", 40);
    ASSERT_EQ(Sides(), std::vector<Side>{Side::Right});
    EXPECT_LE(heard[0].frame, 35) << "accepted as soon as the finger is far enough, not on release";
}

TEST_F(SwiperTest, HoldingStillAfterASwipeGivesNoMore) {
    // The stroke is 140 pixels, so after the swipe at most a short remainder is left, too little
    // for a second one. The finger then rests for nearly two seconds, far beyond the quarter
    // second in which the start point follows it.
    Play("at 30 press 540 900\nafter 1 move 400 900 over 5\nafter 120 release\n", 200);
    EXPECT_EQ(Sides(), std::vector<Side>{Side::Right});
}

TEST_F(SwiperTest, StartPointFollowsTheFingerForAQuarterSecondAfterASwipe) {
    // 11 px per frame to the left for 60 frames. The first swipe comes after 10 frames (110 px).
    // If the start then stayed at that point the next would come 10 frames later; following the
    // finger for 0.25 s (15 frames) pushes it to about 25 frames later.
    Play("at 30 press 900 900\nafter 1 move 240 900 over 60\nafter 10 release\n", 110);
    ASSERT_GE(heard.size(), 2u);
    for (const Heard& h : heard) EXPECT_EQ(h.side, Side::Right);
    const int gap = heard[1].frame - heard[0].frame;
    // Fifteen frames of following plus ten frames to cover 110 pixels give 25; the range leaves a
    // little room for frame rounding.
    EXPECT_GE(gap, 24);
    EXPECT_LE(gap, 27);
    // 60 frames of movement: swipes at about 10, 35 and 60.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SwiperTest, PressOutsideTheClickZoneDisablesSwipesUntilAPressInside) {
    Engine::GameObject* zoneObject = world.CreateGameObject("Zone", &canvas->transform());
    auto* zone = zoneObject->AddComponent<Engine::RectTransform>();
    // With anchors and pivot at the lower left corner, the rectangle spans x 0 to 1080 and y 0 to
    // 960. The first press at y = 1500 is therefore outside and the second at y = 500 inside.
    zone->anchorMin = zone->anchorMax = {0, 0};
    zone->pivot = {0, 0};
    zone->anchoredPosition = {0, 0};
    zone->sizeDelta = {1080, 960};  // lower half of the screen
    swiper->rectTrnasformClickZone = zone;
    // Both strokes run 240 pixels to the left, more than enough for a swipe, so the place of the
    // press is the only thing that can reject the first. The commands fall on frames 30, 31, 41,
    // 51, 52 and 62.
    Play("at 30 press 540 1500\nafter 1 move 300 1500 over 6\nafter 10 release\n"
         "after 10 press 540 500\nafter 1 move 300 500 over 6\nafter 10 release\n",
         100);
    ASSERT_EQ(Sides(), std::vector<Side>{Side::Right});
    EXPECT_GT(heard[0].frame, 51) << "only the stroke pressed inside the zone (frame 51) counts";
}

TEST_F(SwiperTest, ArrowKeysSetTheirFlagForOneFrameAndRaiseNoEvent) {
    // The flags are static members of Swiper, read in the order left, right, down, up.
    auto flags = [] {
        return std::vector<bool>{Swiper::swipedLeft, Swiper::swipedRight, Swiper::swipedDown, Swiper::swipedUp};
    };
    // Stops after frame 29, one short of the key press, so that the single steps below can look at
    // the flags frame by frame.
    Play("at 30 key down LeftArrow\nafter 5 key up LeftArrow\nat 40 key down UpArrow\n", 29);
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false}));
    Step();  // frame 30: Left goes down
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, false, false}));
    Step();  // still held, but it went down last frame
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false}));
    // Frames 30 and 31 have been stepped one at a time, so nine more reach frame 40. Left was
    // released on frame 35 in between.
    Step(9);  // frame 40: Up goes down
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(heard.empty()) << "arrow keys are no swipes";
}

/// Three active panels A, C, D (and an inactive B between A and C), each a screen wide, side by
/// side inside the swiper's own rectangle, which is the carousel's container.
class SwiperCarouselTest : public SwiperTest {
protected:
    void SetUp() override {
        SwiperTest::SetUp();
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i) {
            Engine::GameObject* panel = world.CreateGameObject(names[i], &swiperObject->transform());
            auto* rect = panel->AddComponent<Engine::RectTransform>();
            rect->anchorMin = rect->anchorMax = {0, 0};
            // Puts the centres at 540, 1620, 2700 and 3780. The inactive B keeps its slot, so C
            // lies two screen widths from A, and a switch from A to C has to cover that gap.
            rect->anchoredPosition = {540.0f + 1080.0f * static_cast<float>(i), 960};
            rect->sizeDelta = {1080, 1920};
            panels.push_back(rect);
        }
        // Must happen before the swiper starts, because its Init collects the active children.
        panels[1]->gameObject()->SetActive(false);
        bus = world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
        leftArrow = MakeArrow("LeftArrow");
        rightArrow = MakeArrow("RightArrow");
        swiper->leftArrow = leftArrow;
        swiper->rightArrow = rightArrow;
        // Activated last, once the panels, the bus and both arrows exist for Init to work with.
        swiperObject->SetActive(true);
        Step();  // first update: Init
    }

    ButtonUIElement* MakeArrow(const char* name) {
        Engine::GameObject* object = world.CreateGameObject(name, &canvas->transform());
        object->AddComponent<Engine::RectTransform>();
        return object->AddComponent<ButtonUIElement>();
    }

    // Measured on screen rather than from anchoredPosition, so it shows where a panel really
    // appears whichever rectangle was moved.
    float CentreX(const Engine::RectTransform* panel) const { return panel->ScreenRect().Center().x; }

    std::vector<Engine::RectTransform*> panels;
    ButtonUIElement* leftArrow = nullptr;
    ButtonUIElement* rightArrow = nullptr;
    Utilities::EventManager* bus = nullptr;
};

TEST_F(SwiperCarouselTest, InitTakesActiveChildrenInOrderAndWithoutCurrentTheFirstIsNext) {
    ASSERT_EQ(swiper->elements.size(), 3u);
    EXPECT_EQ(swiper->elements[0].Get(), panels[0]);
    EXPECT_EQ(swiper->elements[1].Get(), panels[2]);
    EXPECT_EQ(swiper->elements[2].Get(), panels[3]);
    // With no current panel, a step to the right leads to the first panel and a step to the left
    // leads nowhere.
    EXPECT_EQ(swiper->GetContent(true), panels[0]);
    EXPECT_EQ(swiper->GetContent(false), nullptr);
    // The index counts entries in elements, not child objects: D is the fourth child but has index
    // 2, and the skipped B gives -1.
    EXPECT_EQ(swiper->GetIndexOfContainer(panels[3]->gameObject()), 2);
    EXPECT_EQ(swiper->GetIndexOfContainer(panels[1]->gameObject()), -1);
}

TEST_F(SwiperCarouselTest, SwitchingRightCentresThePanelAndUpdatesTheArrowsUntilTheLastPanel) {
    struct StepCase {
        Engine::RectTransform* expectedCurrent;
        bool leftShown, rightShown;
    };
    // A, C, D, then a request past the end: the event has no panel and nothing changes.
    const StepCase steps[] = {{panels[0], true, true}, {panels[2], true, true}, {panels[3], true, false},
                              {panels[3], true, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("switch " + std::to_string(i));
        heard.clear();
        // Has to be read before the switch, since GetContent answers relative to the current
        // panel. On the fourth pass the current panel is D, so this is null, and the event is
        // expected to carry that null.
        Engine::RectTransform* requested = swiper->GetContent(true);
        swiper->SwapHorizontal(true);
        // By this time the switch has to be finished, with the panel resting at the centre.
        StepSeconds(0.6f);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].side, Side::Right);
        EXPECT_EQ(heard[0].content, requested);
        EXPECT_EQ(swiper->currentContent.Get(), steps[i].expectedCurrent);
        EXPECT_NEAR(CentreX(steps[i].expectedCurrent), 540.0f, 0.5f) << "the current panel sits at the centre";
        EXPECT_EQ(leftArrow->gameObject()->ActiveSelf(), steps[i].leftShown);
        EXPECT_EQ(rightArrow->gameObject()->ActiveSelf(), steps[i].rightShown);
    }
    // Back left from D: C, with both arrows shown again.
    swiper->SwapHorizontal(false);
    StepSeconds(0.6f);
    EXPECT_EQ(swiper->currentContent.Get(), panels[2]);
    EXPECT_NEAR(CentreX(panels[2]), 540.0f, 0.5f);
    EXPECT_TRUE(leftArrow->gameObject()->ActiveSelf());
    EXPECT_TRUE(rightArrow->gameObject()->ActiveSelf());
}

TEST_F(SwiperCarouselTest, SwitchToUnknownOrCurrentObjectChangesNothing) {
    TestSupport::LogCapture log;
    // Makes C current first, so that the next call asks for the panel already shown.
    ASSERT_TRUE(swiper->Swap(Side::Right, panels[2]->gameObject(), false));
    heard.clear();
    EXPECT_FALSE(swiper->Swap(Side::Right, panels[2]->gameObject(), false)) << "already current";
    EXPECT_FALSE(swiper->Swap(Side::Left, panels[1]->gameObject(), false)) << "inactive, so not a panel";
    // The cast gives the null a GameObject type, so it goes to the same Swap as the calls above.
    EXPECT_FALSE(swiper->Swap(Side::Left, static_cast<Engine::GameObject*>(nullptr), false));
    EXPECT_EQ(swiper->currentContent.Get(), panels[2]);
    EXPECT_TRUE(heard.empty());
    // Three calls are refused but just one error is logged, the one for B; asking for the current
    // panel or for null stays silent.
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.CountContaining("[Select] swiper not contain: \"B\""), 1);
    EXPECT_TRUE(swiper->Swap(Side::Right, panels[2]->gameObject(), true)) << "a hard update switches anyway";
}

TEST_F(SwiperCarouselTest, SelectByNameMovesNothingAndRaisesNothing) {
    const float before = CentreX(panels[3]);
    swiper->SelectCurrentContentByName("D");
    // An unknown name leaves the earlier selection of D in place.
    swiper->SelectCurrentContentByName("missing");
    // Forty frames, about two thirds of a second, would reveal a slide that starts late.
    Step(40);
    EXPECT_EQ(swiper->currentContent.Get(), panels[3]);
    EXPECT_FLOAT_EQ(CentreX(panels[3]), before);
    EXPECT_TRUE(heard.empty());
    // Although nothing moved, D now counts as current: its left neighbour is C, because B is not
    // in the list.
    EXPECT_EQ(swiper->GetContent(false), panels[2]);
}

TEST_F(SwiperCarouselTest, MainMenuArrowEventsOnTheBusSwitchPanels) {
    // No frame is stepped between the events, so the current panel changes inside TriggerEvent
    // itself. The path is none, A, C and back to A.
    bus->TriggerEvent("OnRightClickInMainMenu", {});
    bus->TriggerEvent("OnRightClickInMainMenu", {});
    EXPECT_EQ(swiper->currentContent.Get(), panels[2]);
    bus->TriggerEvent("OnLeftClickInMainMenu", {});
    EXPECT_EQ(swiper->currentContent.Get(), panels[0]);
    EXPECT_EQ(Sides(), (std::vector<Side>{Side::Right, Side::Right, Side::Left}));
}

}  // namespace

// Scenes wire a swipe to any registered method: the authored listeners run first, with the side.
class SideLog : public Engine::Component {
public:
    std::vector<int> sides;
    // For each call, how many events the code listener had already recorded at that moment.
    std::vector<size_t> codeHeardBefore;
    // Points at the fixture's list and does not own it; while it is null, OnSide records 0.
    const std::vector<Heard>* code = nullptr;
    void OnSide(int side) {
        sides.push_back(side);
        codeHeardBefore.push_back(code ? code->size() : 0);
    }
};
ENGINE_REGISTER_COMPONENT(SideLog);
// The authored listener below names the class and the method as strings, so both must be
// registered to be found.
ENGINE_REGISTER_METHOD(SideLog, OnSide);

TEST_F(SwiperTest, AuthoredListenersHearTheSideBeforeCodeListeners) {
    SideLog* log = world.CreateGameObject("Log")->AddComponent<SideLog>();
    log->code = &heard;
    swiper->onSwiperSelectContentEvent.authored.AddAuthoredListener(log->gameObject(), "SideLog", "OnSide");
    // The first stroke goes 120 pixels left, the second 200 up. The release on frame 61 ends the
    // first, so the press on frame 90 starts a fresh one.
    Play("at 30 press 540 900\nafter 1 move 420 900 over 4\nafter 30 release\n"
         "at 90 press 540 900\nafter 1 move 540 1100 over 4\n", 120);
    EXPECT_EQ(Sides(), (std::vector<Side>{Side::Right, Side::Up}));
    EXPECT_EQ(log->sides, (std::vector<int>{static_cast<int>(Side::Right), static_cast<int>(Side::Up)}));
    // If the code listener ran first, its list would already hold the current event and the counts
    // would be 1 and 2.
    EXPECT_EQ(log->codeHeardBefore, (std::vector<size_t>{0, 1})) << "authored first, then code";
}
