// Pop-up windows: opening on their bus event, one registered window at a time through the queue,
// fades on the game clock, freezing game time, background taps through the real pointer routing,
// and the result panel filled from the run's container.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "engine/ui/Label.h"
#include "events/Constants.h"
#include "ui/AnimatedDigitsLabel.h"
#include "ui/LevelResultPopUp.h"
#include "ui/PointerClickHandler.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpWindow.h"
#include "ui/TouchableUI.h"
#include "UiFixture.h"

namespace {

using Utilities::Constants;
using Utilities::GameEventArg;

// Fixture with a manager and helpers that build complete windows; tests then drive them by raising
// events on the bus and stepping frames.
class PopUpTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The manager is created before any window, so each window finds it when it starts and can
        // be recorded in its registry.
        popUps = world.CreateGameObject("PopUpManager")->AddComponent<PopUpManager>();
    }

    /// A window of type T over the whole canvas with a dim background that forwards taps to it;
    /// `setup` sets its fields before it starts. It is hidden after its first update.
    template <class T = PopUpWindow, class Setup>
    T* Window(const char* name, Setup setup) {
        // The root stays inactive while its background, components and fields are put together,
        // and is activated only after `setup` has run.
        Engine::GameObject* object = Element(name, {540, 960}, {1080, 1920});
        Engine::GameObject* back = Element("Background", {540, 960}, {1080, 1920}, object);
        back->SetActive(true);
        auto* handler = back->AddComponent<PointerClickHandler>();
        T* window = object->AddComponent<T>();
        // The target is named by component and method. The base class name is used for every T, so
        // a LevelResultPopUp gets its background taps through the same PopUpWindow method.
        handler->onPointerClick.AddAuthoredListener(object, "PopUpWindow", "OnBackgroundClick");
        setup(*window);
        object->SetActive(true);
        // Runs the window's first update here, so a test can raise the opening event as soon as
        // the helper returns.
        Step();
        return window;
    }
    template <class T = PopUpWindow>
    T* Window(const char* name, const char* event) {
        // Capturing `event` by reference is fine because the lambda runs inside this call and is
        // not kept.
        return Window<T>(name, [&](T& w) { w.activateEventName = event; });
    }

    // Being active is not enough: a window that is active but still at progress 0 does not count
    // as visible.
    static bool Visible(const PopUpWindow* w) { return w->gameObject()->ActiveSelf() && w->showProgress() > 0.0f; }

    PopUpManager* popUps = nullptr;
};

// With a fade of 0.5 s, 0.25 s gives progress 0.25 / 0.5 = 0.5, and another 0.3 s brings the total
// to 0.55 s, just past the end. The tolerance of 0.05 is 0.025 s, about one and a half frames.
// `never` shows that one window's event leaves the others closed.
TEST_F(PopUpTest, AWindowStaysHiddenUntilItsEventAndFadesInOverShowDurationThenAnnouncesItself) {
    Listen({Constants::ON_POPUP_SHOW});
    PopUpWindow* never = Window("Never", "NeverRaised");
    PopUpWindow* window = Window("Pause", "Pause");
    EXPECT_FALSE(never->gameObject()->ActiveSelf());
    EXPECT_FALSE(window->gameObject()->ActiveSelf());
    EXPECT_EQ(popUps->registry.count("Pause"), 1u) << "recorded under its opening event";

    bus->TriggerEvent("Pause");
    EXPECT_TRUE(window->gameObject()->ActiveSelf());
    StepSeconds(0.25f);
    EXPECT_NEAR(window->showProgress(), 0.5f, 0.05f) << "half of showDuration 0.5";
    EXPECT_TRUE(recorder->heard.empty()) << "announced only once fully open";
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(window->showProgress(), 1.0f);
    ASSERT_EQ(recorder->Names(), (std::vector<std::string>{Constants::ON_POPUP_SHOW}));
    EXPECT_EQ(recorder->heard[0].first.Object<PopUpWindow>(), window);
    EXPECT_FALSE(never->gameObject()->ActiveSelf());
}

TEST_F(PopUpTest, ThreeWindowsOpenedInOneFrameAppearOneAfterAnother) {
    PopUpWindow* a = Window("A", "OpenA");
    PopUpWindow* b = Window("B", "OpenB");
    PopUpWindow* c = Window("C", "OpenC");
    // Listening starts once the windows are built, so the three events counted at the end come
    // from the Hide calls below.
    Listen({Constants::ON_POPUP_HIDE});
    bus->TriggerEvent("OpenA");
    bus->TriggerEvent("OpenB");
    bus->TriggerEvent("OpenC");
    // Longer than the 0.5 s default fade, so A is fully open while B and C wait in the queue in
    // the order they were raised.
    StepSeconds(0.6f);
    EXPECT_TRUE(Visible(a));
    EXPECT_FALSE(b->gameObject()->ActiveSelf());
    EXPECT_FALSE(c->gameObject()->ActiveSelf());
    EXPECT_EQ(popUps->queue.size(), 2u);

    // No step follows before the checks: with the default hide settings the window closes inside
    // Hide, and the manager hands the active place to B in the same call.
    a->Hide();
    EXPECT_FALSE(a->gameObject()->ActiveSelf());
    EXPECT_EQ(popUps->activePopUp.Get(), b);
    StepSeconds(0.6f);
    EXPECT_TRUE(Visible(b));
    EXPECT_FALSE(c->gameObject()->ActiveSelf());

    b->Hide();
    StepSeconds(0.6f);
    EXPECT_TRUE(Visible(c));
    c->Hide();
    EXPECT_FALSE(popUps->HasActivePopUp());
    EXPECT_TRUE(popUps->queue.empty());
    ASSERT_EQ(recorder->heard.size(), 3u) << "each closing announced with the default event";
    EXPECT_EQ(recorder->heard[2].first.Object<PopUpWindow>(), c);
}

// A window with nonRegisterInPopUpManager bypasses the queue both ways: it does not wait for the
// active window, and closing it neither clears activePopUp nor lets the next one in. Only closing
// the registered window brings up `waiting`.
TEST_F(PopUpTest, ANonRegisteredWindowOpensOverTheActiveOneAndItsClosingDequeuesNothing) {
    PopUpWindow* active = Window("Active", "OpenActive");
    PopUpWindow* waiting = Window("Waiting", "OpenWaiting");
    PopUpWindow* over = Window("Over", [](PopUpWindow& w) {
        w.activateEventName = "OpenOver";
        w.nonRegisterInPopUpManager = true;
    });
    bus->TriggerEvent("OpenActive");
    bus->TriggerEvent("OpenWaiting");
    bus->TriggerEvent("OpenOver");
    StepSeconds(0.6f);
    EXPECT_TRUE(Visible(active));
    EXPECT_TRUE(Visible(over));
    EXPECT_FALSE(waiting->gameObject()->ActiveSelf());

    over->Hide();
    Step();
    EXPECT_EQ(popUps->activePopUp.Get(), active);
    EXPECT_FALSE(waiting->gameObject()->ActiveSelf()) << "the queue waits for the registered window";
    active->Hide();
    EXPECT_EQ(popUps->activePopUp.Get(), waiting);
}

// The fade runs on game time, which this window stops, so a gradual opening would never get past
// its start. That is why progress must be 1 right after the event, without a step.
TEST_F(PopUpTest, AFreezingWindowOpensFullyAtOnceStopsGameTimeAndAnyClosingRestartsIt) {
    PopUpWindow* pause = Window("Pause", [](PopUpWindow& w) {
        w.activateEventName = "Pause";
        w.freezeGame = true;
        w.closingByTime = 1.0f;
    });
    bus->TriggerEvent("Pause");
    EXPECT_FLOAT_EQ(pause->showProgress(), 1.0f);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.0f);
    const float gameTime = Engine::Time::GameTime();
    // Twice the closingByTime of 1 s, yet the countdown also runs on game time and so does not
    // move.
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(Engine::Time::GameTime(), gameTime) << "game time stands still";
    EXPECT_TRUE(pause->gameObject()->ActiveSelf()) << "closingByTime does not run while time is stopped";

    pause->Hide();
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    // Half a second of frames should add about 0.5 s of game time; the check for more than 0.4 s
    // leaves room for frame rounding.
    StepSeconds(0.5f);
    EXPECT_GT(Engine::Time::GameTime(), gameTime + 0.4f);

    // A window that did not freeze anything restores time scale 1 too.
    PopUpWindow* plain = Window("Plain", "OpenPlain");
    bus->TriggerEvent("OpenPlain");
    // Time is stopped by hand after the window has opened. Hide puts the scale back to 1 without
    // looking at who stopped it, so closing any such window also ends a stop made elsewhere.
    Engine::Time::SetTimeScale(0.0f);
    plain->Hide();
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(PopUpTest, ClosingByTimeCountsGameSecondsAfterTheFadeIn) {
    PopUpWindow* toast = Window("Toast", [](PopUpWindow& w) {
        w.activateEventName = "Toast";
        w.showDuration = 0.5f;
        w.closingByTime = 1.0f;
    });
    bus->TriggerEvent("Toast");
    StepSeconds(1.3f);
    EXPECT_TRUE(toast->gameObject()->ActiveSelf()) << "0.5 s fade + 0.8 s of the 1 s wait";
    StepSeconds(0.3f);
    EXPECT_FALSE(toast->gameObject()->ActiveSelf());
}

TEST_F(PopUpTest, TheFadeOutGoesFromOneToZeroOverHideDuration) {
    PopUpWindow* window = Window("Fading", [](PopUpWindow& w) {
        w.activateEventName = "Open";
        w.showDuration = 0.5f;
        w.hideDuration = 0.25f;
    });
    Listen({Constants::ON_POPUP_HIDE});
    bus->TriggerEvent("Open");
    StepSeconds(0.6f);
    ASSERT_FLOAT_EQ(window->showProgress(), 1.0f);
    window->Hide();
    Step();
    // One frame of a 0.25 s fade takes off (1 / 60) / 0.25, about 0.067, which leaves about 0.933.
    // A bound of 0.85 allows for a second frame and still catches a jump to zero.
    const float afterOneFrame = window->showProgress();
    EXPECT_GT(afterOneFrame, 0.85f);
    StepSeconds(0.125f);
    // Another 0.125 s is half the fade, so the expected value is 1 - 0.067 - 0.5, about 0.433. The
    // tolerance of 0.08 is slightly more than one frame's change.
    EXPECT_NEAR(window->showProgress(), 0.5f - 1.0f / 60 / 0.25f, 0.08f);
    EXPECT_TRUE(window->gameObject()->ActiveSelf());
    EXPECT_TRUE(recorder->heard.empty()) << "not closed before the fade ends";
    // The total is now about 0.29 s, past the 0.25 s fade. Only at this point is the window
    // deactivated and the closing event raised.
    StepSeconds(0.15f);
    EXPECT_FALSE(window->gameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(window->showProgress(), 0.0f);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{Constants::ON_POPUP_HIDE}));
}

TEST_F(PopUpTest, AWindowWithItsOwnCloseEventRaisesThatInstead) {
    PopUpWindow* tutorial = Window("Tutorial", [](PopUpWindow& w) {
        w.activateEventName = Constants::SHOW_TUTORIAL_POPUP;
        w.onCloseEventName = "OnTutorialClose";
    });
    Listen({"OnTutorialClose", Constants::ON_POPUP_HIDE});
    bus->TriggerEvent(Constants::SHOW_TUTORIAL_POPUP);
    StepSeconds(0.6f);
    tutorial->Hide();
    // Both names are being listened for, so a single entry proves that the window's own event
    // replaces ON_POPUP_HIDE and is not raised alongside it.
    ASSERT_EQ(recorder->Names(), (std::vector<std::string>{"OnTutorialClose"}));
    EXPECT_EQ(recorder->heard[0].first.Object<PopUpWindow>(), tutorial);
}

TEST_F(PopUpTest, ABackgroundTapClosesOnlyAWindowThatClosesByBackgroundAndATapOnNothingGoesToTheGame) {
    struct Case {
        const char* what;
        bool closingByBackground;
        bool closes;
    };
    const Case cases[] = {{"closes by background", true, true}, {"ignores the background", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PopUpWindow* window = Window("Window", [&](PopUpWindow& w) {
            w.activateEventName = "Open";
            w.ClosingByBackground = c.closingByBackground;
        });
        bus->TriggerEvent("Open");
        StepSeconds(0.6f);
        // The point lies on the background, which covers the whole canvas, so the tap reaches the
        // window through its PointerClickHandler.
        Tap({300, 300});
        EXPECT_EQ(window->gameObject()->ActiveSelf(), !c.closes);
        // Closes the window in the case where the tap left it open, so it no longer holds the
        // active place. Both cases use the event name "Open", so the old window is also destroyed
        // and a frame run before the next one is built.
        window->Hide();
        world.Destroy(window->gameObject());
        Step();
    }
    // With no window open, a tap on the world catcher goes to the game as a world click.
    Engine::GameObject* catcher = world.CreateGameObject("WorldTaps", &canvas->transform());
    // Stretched over the canvas so that the same tap position lands on it now that no window
    // background is in the way.
    catcher->AddComponent<Engine::RectTransform>()->Stretch();
    catcher->AddComponent<TouchableUI>();
    catcher->SetActive(true);
    Listen({TouchableUI::ON_POINTER_CLICK_INTO_WORLD});
    Tap({300, 300});
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{TouchableUI::ON_POINTER_CLICK_INTO_WORLD}));
}

// Adds a win panel with every field filled and a lose panel that has only a coin label. The lose
// panel's other references stay unset, so its tests also cover opening without them.
class ResultPanelTest : public PopUpTest {
protected:
    void SetUp() override {
        PopUpTest::SetUp();
        panel = Window<LevelResultPopUp>("Win", [this](LevelResultPopUp& p) {
            p.activateEventName = Constants::WIN_LEVEL;
            // The starting text "untouched" is a marker: if it is still there after the event, the
            // panel did not write to that label.
            p.coinsCount = Digits(p.gameObject(), "Coins", "untouched");
            p.fruitsCount = Digits(p.gameObject(), "Fruits", "untouched");
            Engine::GameObject* target = Element("Target", {540, 500}, {400, 100}, p.gameObject());
            target->SetActive(true);
            p.targetItemsCount = target->AddComponent<Engine::Label>();
            auto* next = MakeButton<ButtonUIElement>("Next", {540, 300}, [](ButtonUIElement&) {});
            // MakeButton does not take a parent, so the button is moved under the panel afterwards
            // to be shown and hidden with it.
            next->transform().SetParent(&p.transform());
            p.nextButton = next;
        });
        lose = Window<LevelResultPopUp>("Lose", [this](LevelResultPopUp& p) {
            p.activateEventName = Constants::LOSE_LEVEL;
            p.coinsCount = Digits(p.gameObject(), "Coins", "untouched");
        });
    }
    // Puts the label and its text on the object before the AnimatedDigitsLabel that works on it,
    // and activates the object last.
    AnimatedDigitsLabel* Digits(Engine::GameObject* parent, const char* name, const char* text) {
        Engine::GameObject* object = Element(name, {540, 900}, {600, 120}, parent);
        auto* label = object->AddComponent<Engine::Label>();
        label->SetText(text);
        auto* digits = object->AddComponent<AnimatedDigitsLabel>();
        object->SetActive(true);
        return digits;
    }
    static std::string Text(const Engine::Ref<AnimatedDigitsLabel>& digits) { return digits->Label()->Text(); }

    LevelResultPopUp* panel = nullptr;
    LevelResultPopUp* lose = nullptr;
};

// The texts are compared whole, spacing included: the coins have no space before the sprite and
// one after it, while the fruits have the reverse. They are read straight after the event, without
// a step, so the panel must fill them while it handles the event.
TEST_F(ResultPanelTest, AWonContainerShowsItsCoinsFruitsAndTheNextButton) {
    LevelResultDataContainer won = LevelResultDataContainer::Won(120);
    won.collectedFruits = 3;
    won.targetItemsCount = 7;
    EXPECT_TRUE(won.isWin);
    bus->TriggerEvent(Constants::WIN_LEVEL, {GameEventArg::Record(won)});
    EXPECT_TRUE(panel->gameObject()->ActiveSelf());
    EXPECT_EQ(Text(panel->coinsCount), "120<sprite name=\"money\"> ");
    EXPECT_EQ(Text(panel->fruitsCount), "3 <sprite name=\"strawberry\">");
    EXPECT_EQ(panel->targetItemsCount->Text(), "7");
    EXPECT_TRUE(panel->nextButton->gameObject()->ActiveSelf());
}

TEST_F(ResultPanelTest, WinLevelShowsTheCoinsEvenWhenTheRaiserLeftIsWinFalse) {
    LevelResultDataContainer raised;
    raised.collectedCoins = 45;  // what the car used to raise: coins only
    bus->TriggerEvent(Constants::WIN_LEVEL, {GameEventArg::Record(raised)});
    // The flag is expected to be true although the raiser set only the coins, so the panel takes
    // the outcome from the event that opened it and not from the container.
    EXPECT_TRUE(panel->Shown().isWin);
    EXPECT_EQ(Text(panel->coinsCount), "45<sprite name=\"money\"> ");
}

// The perfect-game coins are part of the collected total, not on top of it: 120 collected with 20
// perfect is painted as 100 and +20. With perfectGameCoins at 0 the plain form without colours is
// used, as in the tests above.
TEST_F(ResultPanelTest, PerfectGameCoinsArePaintedApart) {
    LevelResultDataContainer won = LevelResultDataContainer::Won(120);
    won.perfectGameCoins = 20;
    bus->TriggerEvent(Constants::WIN_LEVEL, {GameEventArg::Record(won)});
    EXPECT_EQ(Text(panel->coinsCount), "<color=#00FFFFFF>100<color=#FF00FFFF>+20 <sprite name=\"money\"> ");
}

TEST_F(ResultPanelTest, ALoseResultLeavesTheCoinTextAndAnEventWithoutContainerOpensAnEmptyPanel) {
    bus->TriggerEvent(Constants::LOSE_LEVEL, {GameEventArg::Record(LevelResultDataContainer::Lost(30))});
    EXPECT_TRUE(lose->gameObject()->ActiveSelf());
    EXPECT_EQ(Text(lose->coinsCount), "untouched");
    // The lose panel holds the active place, so without this Hide the win panel would wait in the
    // queue and the checks below would find it closed.
    lose->Hide();

    bus->TriggerEvent(Constants::WIN_LEVEL);  // no payload at all
    EXPECT_TRUE(panel->gameObject()->ActiveSelf());
    EXPECT_EQ(panel->Shown().collectedCoins, 0);
    // A zero is written out, unlike on the lose panel: a win without a container counts as one
    // with zero coins and still replaces the marker text.
    EXPECT_EQ(Text(panel->coinsCount), "0<sprite name=\"money\"> ");
    EXPECT_EQ(panel->targetItemsCount->Text(), "0");
}

// Result panels go through the same queue as other registered windows, so a run that ends during a
// pause does not cover the pause window. The result opens inside pause->Hide(), before any frame
// is stepped.
TEST_F(ResultPanelTest, TheResultWaitsWhilePauseIsOpen) {
    PopUpWindow* pause = Window("Pause", [](PopUpWindow& w) {
        w.activateEventName = "Pause";
        w.freezeGame = true;
    });
    bus->TriggerEvent("Pause");
    bus->TriggerEvent(Constants::LOSE_LEVEL, {GameEventArg::Record(LevelResultDataContainer::Lost(5))});
    EXPECT_FALSE(lose->gameObject()->ActiveSelf());
    pause->Hide();
    EXPECT_TRUE(lose->gameObject()->ActiveSelf());
}

}  // namespace
