// The overlay's widgets on the game clock: the countdown's low time and ticks, clock texts,
// counting and typewriter labels at given times, the progress bar's clamping, label and smooth
// fill, the info label's pop and fade, the HUD manager's start-up and result trigger, and what
// the game spine reaches through the HUD (level countdown, pop-ups).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameHud.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Label.h"
#include "events/Constants.h"
#include "support/LogCapture.h"
#include "ui/AnimatedDigitsLabel.h"
#include "ui/AnimatedLabel.h"
#include "ui/AnimatedSlider.h"
#include "ui/ButtonWithCrossOutUIElement.h"
#include "ui/InfoLabel.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpWindow.h"
#include "ui/TimeInterval.h"
#include "ui/Timer.h"
#include "ui/UiManager.h"
#include "UiFixture.h"

namespace {

using Utilities::Constants;

class HudTest : public UiTest::UiFixture {
protected:
    /// An active element with a label.
    Engine::Label* LabelElement(const char* name, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* object = Element(name, {540, 960}, {600, 120}, parent);
        auto* label = object->AddComponent<Engine::Label>();
        object->SetActive(true);
        return label;
    }
};

TEST(TimeIntervalTest, SplitsSecondsAndWritesClockTexts) {
    // 3725.25 s is 1 h, 2 min, 5 s and 250 ms. A quarter is exact in a float of this size, so the
    // milliseconds can be compared without a tolerance.
    const TimeInterval parts(3600.0f + 120.0f + 5.25f);
    EXPECT_EQ(parts.hour, 1);
    EXPECT_EQ(parts.min, 2);
    EXPECT_EQ(parts.sec, 5);
    EXPECT_EQ(parts.millisec, 250);

    struct Case {
        float seconds;
        TimeInterval::VisualType type;
        // Same order as the arguments of ToString, where seconds come before minutes. Swapping the
        // two would still compile.
        bool hours, seconds_, minutes, millis;
        const char* text;
    };
    using V = TimeInterval::VisualType;
    // In the third row the hours flag is off, yet 3725 s still writes "01:", so a non-zero hour is
    // not dropped. The fourth row loses its 5 s altogether instead of rounding the minutes.
    const Case cases[] = {
        {75.5f, V::DoubleDots, true, true, true, true, "00:01:15:500"},
        {45.0f, V::Letters, false, true, true, false, "00m 45s"},
        {3725.0f, V::DoubleDots, false, true, true, false, "01:02:05"},
        {125.0f, V::DoubleDots, false, false, true, false, "02"},  // minutes end the text
        {9.0f, V::DoubleDots, false, true, false, false, "09"},
    };
    for (const Case& c : cases) {
        // A fresh interval for each row keeps the formatting of one from reaching the next.
        TimeInterval clock(c.seconds);
        EXPECT_EQ(clock.ToString(c.type, c.hours, c.seconds_, c.minutes, c.millis), c.text) << c.seconds;
    }
    // Formats the same object twice: first minutes alone, then with the defaults, which must again
    // put a separator between all three parts.
    TimeInterval clock(125.0f);
    clock.ToString(V::DoubleDots, false, false, true, false);
    EXPECT_EQ(clock.ToString(), "00:02:05") << "dropping seconds once leaves the stored separator";
}

class TimerTest : public HudTest {
protected:
    // Wires the label and the settings while the object is still inactive, then activates it and
    // lets one frame pass, so StartTimer is called on a component that is already running.
    Timer* MakeTimer(float lowTime = 10.0f) {
        Engine::GameObject* object = Element("Timer", {540, 1800}, {400, 100});
        auto* label = object->AddComponent<Engine::Label>();
        auto* timer = object->AddComponent<Timer>();
        timer->mainLabel = label;
        timer->lowTime = lowTime;
        // Without milliseconds the label holds minutes and seconds, such as "00:12", which the
        // tests compare literally.
        timer->isShowMilisec = false;
        object->SetActive(true);
        Step();
        return timer;
    }
};

// The remainders are 12, 10.5, 9.9 and 6.9 s. The checks stand clear of whole seconds, so a frame
// more or less does not change the outcome. The ticks at the end belong to the displayed seconds
// 10, 9, 8 and 7, and 6.9 s is displayed as 07.
TEST_F(TimerTest, TurnsRedAtLowTimeAndTicksOncePerShownSecond) {
    Timer* timer = MakeTimer();
    ASSERT_NE(timer->lowTimeTickSound, nullptr) << "the catalogue's TimerAlarm";
    timer->StartTimer(12.0f, nullptr);
    EXPECT_EQ(timer->mainLabel->color, Engine::Color::White());
    EXPECT_EQ(timer->mainLabel->Text(), "00:12");
    StepSeconds(1.5f);
    EXPECT_EQ(timer->mainLabel->color, Engine::Color::White()) << "11 s left";
    EXPECT_EQ(timer->TickCount(), 0);
    StepSeconds(0.6f);
    EXPECT_EQ(timer->mainLabel->color, timer->lowTimeColor) << "10 s or less";
    EXPECT_EQ(timer->TickCount(), 1);
    StepSeconds(3.0f);
    EXPECT_EQ(timer->TickCount(), 4) << "one tick per displayed second";
    EXPECT_EQ(timer->mainLabel->Text(), "00:07");
}

TEST_F(TimerTest, TimeUpFiresOnceOnANegativeRemainderAndNotOnAnExactZero) {
    Timer* timer = MakeTimer(0.0f);
    int calls = 0;
    timer->frequencyOfUpdate = 0.25f;
    timer->StartTimer(1.0f, [&] { ++calls; });
    // Runs 2 s past the end to show that the callback is not repeated and that the remainder is
    // stored as 0, not as a negative number.
    StepSeconds(3.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(timer->totalLast, 0.0f);
    EXPECT_FALSE(timer->IsRunning());

    // Exactly zero left at an update: the loop ends without the callbacks.
    calls = 0;
    // An end time equal to the current game time makes the remainder exactly 0, which stepping
    // frames could not guarantee. The update is then called directly so that no time passes in
    // between.
    timer->endTime = Engine::Time::GameTime();
    timer->totalLast = 0.0f;
    timer->UpdateTimerValue();
    EXPECT_EQ(calls, 0);
}

TEST_F(TimerTest, AddTimeExtendsAndRedrawsAtOnceAndAPausedTimerKeepsItsRemainder) {
    Timer* timer = MakeTimer();
    timer->StartTimer(20.0f, nullptr);
    StepSeconds(2.0f);
    const float end = timer->endTime;
    // After 2 of 20 s, 18 s are left and 5 more make 23. No frame is stepped before the label is
    // read, so AddTime has to redraw it itself.
    timer->AddTime(5.0f);
    EXPECT_FLOAT_EQ(timer->endTime, end + 5.0f);
    EXPECT_EQ(timer->mainLabel->Text(), "00:23");
    timer->StopTimer();
    StepSeconds(3.0f);
    EXPECT_NEAR(timer->totalLast, 23.0f, 0.05f) << "not counted while stopped";
    // Pause(true) sets the stopped timer going again, despite its name. It continues from the kept
    // 23 s, so one second later 22 s are left; the 3 s spent stopped are not subtracted.
    timer->Pause(true);
    StepSeconds(1.0f);
    EXPECT_NEAR(timer->totalLast, 22.0f, 0.05f);
}

// From 7 to 107 in 1 s the count passes 7 + 100 × 0.5 = 57 at half time; the tolerance of 2 allows
// for frame timing.
TEST_F(HudTest, DigitsCountToTheirValueOverTheDurationAndJumpWhenHidden) {
    Engine::Label* label = LabelElement("Coins");
    auto* digits = label->gameObject()->AddComponent<AnimatedDigitsLabel>();
    digits->SetCurrentVal(7);
    EXPECT_EQ(label->Text(), "007");
    digits->SetValue(107, 1.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(digits->CurrentVal(), 57, 2);
    StepSeconds(0.5f);
    // Two spare frames let the count land on its target even if the summed frame times fall
    // slightly short of 1 s.
    Step(2);
    EXPECT_EQ(digits->CurrentVal(), 107);
    EXPECT_EQ(label->Text(), "107");

    // The icon tag is changed before the same value is set again. Had the label been redrawn, the
    // tag would appear in it, so the plain "107" proves that the call returned early.
    digits->format.clear();
    digits->iconTag = " <sprite name=\"money\">";
    digits->SetValue(107, 1.0f);
    EXPECT_EQ(label->Text(), "107") << "the same value does nothing";
    // An inactive object has no frames to count in, so the value must be written in full by the
    // call itself. The empty format also ends the padding to three digits.
    label->gameObject()->SetActive(false);
    digits->SetValue(20, 1.0f);
    EXPECT_EQ(label->Text(), "20 <sprite name=\"money\">") << "hidden: at once";
}

TEST_F(HudTest, TheTypewriterShowsOneMoreCharacterPerWait) {
    Engine::Random::InitState(5);
    Engine::GameObject* object = Element("Hint", {540, 600}, {800, 120});
    auto* typed = object->AddComponent<AnimatedLabel>();
    // Both ends of the range are equal, so every wait is 0.1 s whatever the random generator
    // returns.
    typed->duration = {0.1f, 0.1f};
    object->SetActive(true);
    typed->SetValue("Swipe!");
    // The first character appears within SetValue itself. After 0.25 s two waits have passed,
    // which makes three characters; the other three follow by 0.6 s, well inside the next step.
    EXPECT_EQ(typed->Text(), "S");
    StepSeconds(0.25f);
    EXPECT_EQ(typed->Text(), "Swi");
    StepSeconds(0.5f);
    EXPECT_EQ(typed->Text(), "Swipe!");
    EXPECT_FALSE(typed->IsTyping());

    // Leaves "GO" half typed when the object goes inactive. The next text must replace it whole,
    // with nothing of the interrupted typing left over.
    typed->SetValue("GO");
    object->SetActive(false);
    typed->SetValue("Wasted");
    EXPECT_EQ(typed->Text(), "Wasted") << "hidden: at once";
}

TEST_F(HudTest, TheSliderClampsLabelsAndFillsSmoothly) {
    Engine::Label* label = LabelElement("Progress");
    auto* bar = label->gameObject()->AddComponent<AnimatedSlider>();
    bar->label = label;
    bar->range = {0, 10};
    // 15 is clamped to the upper end 10, and the call returns the fill as a fraction of the range,
    // here 1. The second argument true applies the value at once; false lets the bar fill over
    // time.
    EXPECT_FLOAT_EQ(bar->SetValue(15.0f, true), 1.0f);
    EXPECT_EQ(label->Text(), "10 / 10");
    bar->SetValue(-1.0f, true);
    EXPECT_EQ(label->Text(), "0 / 10");
    EXPECT_FLOAT_EQ(bar->ValueBinaryProgress(), 0.0f);
    bar->SetValue(3, 10);
    EXPECT_EQ(label->Text(), "3 / 10");

    bar->animateByTime = true;
    bar->_time = 0.5f;
    // Empties the bar at once, so the timed fill that follows starts from a known 0.
    bar->SetValue(0.0f, true);
    bar->SetValue(10.0f, false);
    StepSeconds(0.25f);
    EXPECT_NEAR(bar->ValueBinaryProgress(), 0.5f, 0.06f) << "half way after half the fill time";
    // 0.25 + 0.3 s is past the 0.5 s fill time, so the end values can be compared exactly: 1 as a
    // fraction, 10 in units of the range.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(bar->ValueBinaryProgress(), 1.0f);
    EXPECT_FLOAT_EQ(bar->ValueProgress(), 10.0f);

    // Under an inactive parent the fill waits for the bar to be enabled.
    Engine::GameObject* parent = Element("Panel", {540, 960}, {1080, 400});
    Engine::GameObject* child = Element("Bar", {540, 960}, {600, 40}, parent);
    // The child is active itself but its parent is not, so it gets no frames yet. The request is
    // queued, the bar stays at 0, and enabling the parent plays the fill to 2 / 4 = 0.5.
    child->SetActive(true);
    auto* hiddenBar = child->AddComponent<AnimatedSlider>();
    hiddenBar->animateByTime = true;
    hiddenBar->range = {0, 4};
    hiddenBar->SetValue(2.0f, false);
    EXPECT_EQ(hiddenBar->DeferredCount(), 1u);
    EXPECT_FLOAT_EQ(hiddenBar->ValueBinaryProgress(), 0.0f);
    parent->SetActive(true);
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(hiddenBar->ValueBinaryProgress(), 0.5f);
    EXPECT_EQ(hiddenBar->DeferredCount(), 0u);
}

TEST_F(HudTest, TheInfoLabelPopsInHoldsAndFadesOutOnTheGameClock) {
    InfoLabel::Show("GO!", Engine::Color::Green());  // no label yet: nothing happens
    Engine::Label* label = LabelElement("Info");
    auto* info = label->gameObject()->AddComponent<InfoLabel>();
    info->holdDuration = 0.8f;
    info->fadeDuration = 0.4f;
    EXPECT_FLOAT_EQ(label->color.a, 0.0f) << "hidden before the first message";
    InfoLabel::Show("Crash", Engine::Color(1, 0.6f, 0, 1));
    Step();
    EXPECT_EQ(label->Text(), "Crash");
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
    EXPECT_FLOAT_EQ(label->color.g, 0.6f);
    StepSeconds(1.0f);
    EXPECT_NEAR(label->color.a, 0.5f, 0.06f) << "0.2 s into the 0.4 s fade";
    // With the scale at 0 the frames still run but game time stands still. The scale is static
    // state, and without setting it back to 1 the fade could not finish in the last step.
    Engine::Time::SetTimeScale(0.0f);
    StepSeconds(1.0f);
    EXPECT_NEAR(label->color.a, 0.5f, 0.06f) << "a frozen game freezes the fade";
    Engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(label->color.a, 0.0f);
}

TEST_F(HudTest, TheManagerPushesTheStoredSwitchesIntoTheCrossOutButtonsAndRaisesResults) {
    // The switches are stored before the UiManager exists because it reads them while starting.
    // Music and sound get opposite values, so a button wired to the wrong switch fails the test.
    InternalMember::playerInfo->musicOn = false;
    InternalMember::playerInfo->soundsOn = true;
    InternalMember::playerInfo->autorunOn = false;
    // The cross-out image is made and assigned inside the set-up callback. Neither button is
    // handed to the UiManager, which has to reach them by itself.
    auto* music = MakeButton<ButtonWithCrossOutUIElement>("Music", {200, 200}, [this](ButtonWithCrossOutUIElement& b) {
        b.eventName = Constants::ON_MUSIC_BUTTON_CLICK;
        Engine::GameObject* cross = Element("Cross", {200, 200}, {100, 100}, b.gameObject());
        cross->SetActive(true);
        b.crossOutImage = cross->GetComponent<Engine::Image>();
    });
    auto* sound = MakeButton<ButtonWithCrossOutUIElement>("Sound", {500, 200}, [this](ButtonWithCrossOutUIElement& b) {
        b.eventName = Constants::ON_VOLUME_BUTTON_CLICK;
        Engine::GameObject* cross = Element("Cross", {500, 200}, {100, 100}, b.gameObject());
        cross->SetActive(true);
        b.crossOutImage = cross->GetComponent<Engine::Image>();
    });
    // Set to the opposite of the stored autorun switch, so that the later false can only come from
    // the manager's start-up.
    manager->unstoppablePlayerMovement = true;
    UiManager* hud = world.CreateGameObject("UiManager")->AddComponent<UiManager>();
    Step();
    EXPECT_TRUE(music->CrossOutImage()) << "music off: crossed out";
    EXPECT_FALSE(sound->CrossOutImage());
    EXPECT_FALSE(manager->unstoppablePlayerMovement);

    Listen({"ShowWin"});
    LevelResultDataContainer won = LevelResultDataContainer::Won(9);
    // The result names the event that announces it, and the container itself travels as the
    // event's argument.
    won.popUpShowEventName = "ShowWin";
    hud->ShowResultScreen(won);
    // Must stop the test on failure, since the next line reads the first recorded event without
    // checking that there is one.
    ASSERT_EQ(recorder->Names(), (std::vector<std::string>{"ShowWin"}));
    const auto* carried = recorder->heard[0].first.Value<LevelResultDataContainer>();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->collectedCoins, 9);
    EXPECT_TRUE(carried->isWin);

    // The coin counter follows the game manager's total.
    Engine::Label* coins = LabelElement("Coins");
    // The label is attached after start-up, so its text has to come from the change of the total
    // that follows.
    hud->CoinLabel = coins;
    manager->SetCoinsCount(42);
    EXPECT_EQ(coins->Text(), "42<sprite name=\"money\"> ");
}

TEST_F(HudTest, TheSpineStartsAndStopsTheLevelCountdownAndPausesOnlyWithoutAnOpenPopUp) {
    GameHud* spine = GameHud::Current();
    ASSERT_NE(spine, nullptr) << "the interface installs the spine's HUD";
    // No HUD in the scene yet: every request is quiet.
    EXPECT_FALSE(spine->Exists());
    EXPECT_FALSE(spine->HasActivePopUp());
    // Both calls and the coin change below must pass without a HUD, as levels may run in scenes
    // that have none.
    spine->StartLevelTimer(30.0f);
    spine->StopLevelTimer();
    manager->SetCoinsCount(7);

    UiManager* hud = world.CreateGameObject("UiManager")->AddComponent<UiManager>();
    Engine::GameObject* countdown = Element("Timer", {540, 1800}, {400, 100});
    countdown->AddComponent<Engine::Label>();
    auto* timer = countdown->AddComponent<Timer>();
    timer->mainLabel = countdown->GetComponent<Engine::Label>();
    // The timer must not begin by itself: after the first frame the countdown is expected to be
    // hidden, and it is StartLevelTimer that shows and starts it.
    timer->run = false;
    hud->timer = timer;
    Step();
    EXPECT_TRUE(spine->Exists());
    ASSERT_FALSE(countdown->ActiveSelf());
    spine->StartLevelTimer(30.0f);
    EXPECT_TRUE(countdown->ActiveSelf()) << "the countdown is shown";
    EXPECT_TRUE(timer->IsRunning());
    StepSeconds(1.0f);
    EXPECT_NEAR(timer->totalLast, 29.0f, 0.1f);
    manager->LoadGameField(field);
    EXPECT_FALSE(timer->IsRunning()) << "a new field stops the level countdown";

    // Losing the focus during a run pauses it, but not over an open pop-up.
    Listen({Constants::GAME_PAUSE_ON});
    // The pause on lost focus applies to a running level, so this state has to be set before
    // either focus call.
    manager->GameState = GameState::PlayLevel;
    PopUpManager* popUps = world.CreateGameObject("PopUpManager")->AddComponent<PopUpManager>();
    Engine::GameObject* window = world.CreateGameObject("Window");
    window->SetActive(false);
    // Assigned directly, without opening the window, which stays inactive throughout. What counts
    // as an open pop-up is this reference, so resetting it is enough to let the second focus loss
    // pause the game.
    popUps->activePopUp = window->AddComponent<PopUpWindow>();
    EXPECT_TRUE(spine->HasActivePopUp());
    field->OnApplicationFocus(false);
    EXPECT_TRUE(recorder->heard.empty());
    popUps->activePopUp.Reset();
    field->OnApplicationFocus(false);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{Constants::GAME_PAUSE_ON}));
}

}  // namespace

namespace {

// Two labels share the same missing font and the same missing sprite, so a count of 1 shows that
// each name is logged once and not once per label.
TEST(LabelFallbackTest, AMissingFontOrSpriteDrawsWithTheDefaultFontAndLogsOneLineEach) {
    TestSupport::LogCapture log;
    Engine::World world;
    world.MakeCurrent();
    std::vector<Engine::Label*> labels;
    for (int i = 0; i < 2; ++i) {
        Engine::GameObject* object = world.CreateGameObject("Label");
        auto* label = object->AddComponent<Engine::Label>();
        label->font = "/nowhere/Missing-Bold.otf";
        label->SetText("GO! <sprite name=\"no-such-sprite\">");
        labels.push_back(label);
    }
    for (Engine::Label* label : labels) {
        label->Layout(800, 200);
        EXPECT_GT(label->TextSize().x, 0.0f) << "the text is laid out with the default font";
    }
    // A new font size forces another layout and another look at the missing font, which must not
    // add a second line to the log.
    labels[0]->fontSize = 60;
    labels[0]->Layout(800, 200);
    EXPECT_EQ(log.CountContaining("Missing-Bold.otf"), 1);
    EXPECT_EQ(log.CountContaining("no-such-sprite"), 1);
}

}  // namespace
