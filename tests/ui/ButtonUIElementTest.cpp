// Buttons raise their authored bus events through the real pointer routing, in listener-then-bus
// order, with the click sound gated by the profile; locked and cross-out variants.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/InternalMember.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "events/Constants.h"
#include "services/Sound.h"
#include "support/LogCapture.h"
#include "ui/ButtonUIElement.h"
#include "ui/ButtonUIElementWithState.h"
#include "ui/ButtonWithCrossOutUIElement.h"
#include "UiFixture.h"

namespace {

using State = ButtonUIElementWithState::State;

/// Target of authored click listeners: notes each call and whether the bus had spoken yet.
class ClickLog : public Engine::Component {
public:
    Engine::Ref<UiTest::BusRecorder> recorder;
    // Points at a local of the test's loop body, so it has to be set before the tap and is valid
    // for that one case only.
    std::vector<std::string>* order = nullptr;
    // An empty `heard` means the bus has not raised a listened event since the last clear, so the
    // test must clear the recorder before each tap for this note to be true.
    void Mark() { order->push_back(recorder->heard.empty() ? "authored before bus" : "authored after bus"); }
};
// The test attaches the listener by the strings "ClickLog" and "Mark", as authored data would, so
// both the component and the method are registered under those names.
ENGINE_REGISTER_COMPONENT(ClickLog);
ENGINE_REGISTER_METHOD(ClickLog, Mark);

class ButtonTest : public UiTest::UiFixture {};

TEST_F(ButtonTest, ATapRaisesTheAuthoredEventWithTheButtonAfterTheListenersAndPlaysTheClickSound) {
    struct Case {
        const char* what;
        const char* eventName;
        PlayOn sound;
        bool soundsOn;
        bool raised;
        const char* clip;  // nullptr: no sound
    };
    // The cases vary one thing at a time: the profile's sound setting, the event name, the
    // override. The empty name separates the raise from the click, since the listeners and the
    // sound must still run when nothing reaches the bus.
    const Case cases[] = {
        {"default name and sound", "OnButtonClick", PlayOn::Default, true, true, "sounds/ui_click.wav"},
        {"sound off in the profile", "OnButtonClick", PlayOn::Default, false, true, nullptr},
        {"own event, overridden sound", "OnShopClick", PlayOn::CrashCar, true, true, "sounds/crash.wav"},
        {"empty name raises nothing but still clicks", "", PlayOn::Default, true, false, "sounds/ui_click.wav"},
        {"sound None plays nothing", "OnButtonClick", PlayOn::None, true, true, nullptr},
    };
    Listen({"OnButtonClick", "OnShopClick"});
    float x = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One recorder serves all the cases, so what the previous button raised has to go first;
        // otherwise the count and the "before bus" notes would be wrong.
        recorder->heard.clear();
        InternalMember::playerInfo->soundsOn = c.soundsOn;
        std::vector<std::string> order;
        auto* button = MakeButton<ButtonUIElement>("Button", {x, 500}, [&](ButtonUIElement& b) {
            b.eventName = c.eventName;
            b.overrideSound = c.sound;
        });
        ClickLog* log = world.CreateGameObject("ClickLog")->AddComponent<ClickLog>();
        log->recorder = recorder;
        log->order = &order;
        button->onClick.AddAuthoredListener(log->gameObject(), "ClickLog", "Mark");
        button->onClick.AddListener([&] { order.push_back(recorder->heard.empty() ? "code before bus" : "code after bus"); });
        // Taken after the button is built and before the tap, so SoundsTaken(idle) measures what
        // this tap alone took from the pool.
        const int idle = SoundPool()->Count();

        Tap({x, 500});

        // An assertion rather than an expectation, because heard[0] is read next and must exist.
        ASSERT_EQ(recorder->heard.size(), c.raised ? 1u : 0u);
        if (c.raised) {
            EXPECT_EQ(recorder->heard[0].name, c.eventName);
            EXPECT_EQ(recorder->heard[0].first.Object<ButtonUIElement>(), button) << "payload [the button]";
        }
        // The authored listener comes first, then the one added in code, both before the bus. In
        // the case with the empty name the bus stays silent, so both notes read the same there.
        EXPECT_EQ(order, (std::vector<std::string>{"authored before bus", "code before bus"}));
        if (c.clip) {
            EXPECT_EQ(SoundsTaken(idle), 1);
            ASSERT_TRUE(button->clickSound);
            EXPECT_EQ(button->clickSound->audioSource->clip, c.clip);
            EXPECT_TRUE(button->clickSound->IsPlaying());
        } else {
            EXPECT_EQ(SoundsTaken(idle), 0);
            EXPECT_FALSE(button->clickSound);
        }
        // Back to the pool, so the next case counts from a settled pool.
        if (button->clickSound) button->clickSound->Stop();
        // The buttons of earlier cases are not removed here, so x runs 150, 360, 570, 780, 990 and
        // each tap lands on the newest one.
        x += 210;  // side by side, so every case taps its own button
    }
}

// The recorder is never cleared between the three taps, so the single name at the end proves that
// the first two added nothing. The last tap also shows that the earlier silence came from the flag
// and not from a badly placed button.
TEST_F(ButtonTest, OnlyATapOnTheButtonClicksItAndANonInteractableButtonIgnoresIt) {
    Listen({"OnButtonClick"});
    auto* button = MakeButton<ButtonUIElement>("Button", {540, 960}, [](ButtonUIElement&) {});
    Tap({540, 1200});  // outside its rectangle
    EXPECT_TRUE(recorder->heard.empty());
    button->button->interactable = false;
    Tap({540, 960});
    EXPECT_TRUE(recorder->heard.empty());
    button->button->interactable = true;
    Tap({540, 960});
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"OnButtonClick"}));
}

TEST_F(ButtonTest, WithoutUseEventManagerTheControlIsNotWired) {
    Listen({"OnButtonClick"});
    // The flag is changed inside the setup callback, where the other tests also set the fields
    // their button starts with.
    MakeButton<ButtonUIElement>("Button", {540, 960}, [](ButtonUIElement& b) { b.useEventManager = false; });
    Tap({540, 960});
    EXPECT_TRUE(recorder->heard.empty());
}

TEST_F(ButtonTest, ALockedButtonRaisesItsLockEventOrNothing) {
    struct Case {
        const char* what;
        State state;
        const char* lockEventName;
        std::vector<std::string> raised;
        int listenerCalls;
        int sounds;
    };
    // With an empty lock event a locked button skips its listeners and its sound too. That differs
    // from an empty `eventName` on a plain button, which still clicks and only leaves out the
    // raise.
    const Case cases[] = {
        {"unlocked behaves as a plain button", State::Default, "OnLocked", {"OnBuy"}, 1, 1},
        {"locked raises the lock event", State::Lock, "OnLocked", {"OnLocked"}, 1, 1},
        {"locked without a lock event does nothing", State::Lock, "", {}, 0, 0},
    };
    Listen({"OnBuy", "OnLocked"});
    float x = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder->heard.clear();
        int calls = 0;
        auto* button = MakeButton<ButtonUIElementWithState>("Locked", {x, 500}, [&](ButtonUIElementWithState& b) {
            b.eventName = "OnBuy";
            b.lockEventName = c.lockEventName;
            b.state = c.state;
        });
        button->onClick.AddListener([&] { ++calls; });
        const int idle = SoundPool()->Count();
        Tap({x, 500});
        EXPECT_EQ(recorder->Names(), c.raised);
        EXPECT_EQ(calls, c.listenerCalls);
        EXPECT_EQ(SoundsTaken(idle), c.sounds);
        // Stopping the sound returns it to the pool before the next case reads its idle count.
        if (button->clickSound) button->clickSound->Stop();
        x += 300;
    }
}

TEST_F(ButtonTest, UpdateByStateShowsTheSpritesOfTheStateAndReportsMissingOnes) {
    Engine::GameObject* glare = Element("Glare", {0, 0});
    Engine::GameObject* icon = Element("Icon", {0, 0});
    auto* button = MakeButton<ButtonUIElementWithState>("Locked", {540, 960}, [&](ButtonUIElementWithState& b) {
        b.glare = glare->GetComponent<Engine::Image>();
        b.icon = icon->GetComponent<Engine::Image>();
        // In both lists the first sprite belongs to Lock and the second to Default.
        b.glareSprites = {"glare_lock", "glare_open"};
        b.iconsSprites = {"icon_lock", "icon_open"};
    });
    button->UpdateByState(State::Lock);
    EXPECT_EQ(button->state, State::Lock);
    EXPECT_EQ(button->glare->sprite, "glare_lock");
    EXPECT_EQ(button->icon->sprite, "icon_lock");
    button->UpdateByState(State::Default);
    EXPECT_EQ(button->glare->sprite, "glare_open");
    EXPECT_EQ(button->icon->sprite, "icon_open");

    // One entry covers Lock only, so Default has no icon. The glare list is still complete, which
    // is why exactly one message is expected, and "icon_open" is what the earlier Default update
    // left behind.
    button->iconsSprites = {"icon_lock"};
    TestSupport::LogCapture capture;
    button->UpdateByState(State::Default);
    EXPECT_EQ(capture.CountContaining("has no sprite for state Default"), 1);
    EXPECT_EQ(button->icon->sprite, "icon_open") << "a short list changes nothing";
}

class CrossOutTest : public UiTest::UiFixture {
protected:
    // Builds a button with its own cross image; the event name and the image are both set in the
    // setup callback. Buttons given the same `eventName` follow each other's cross.
    ButtonWithCrossOutUIElement* Switch(const char* name, Engine::Vector2 at, const char* eventName) {
        Engine::GameObject* cross = Element("Cross", {0, 0});
        cross->SetActive(true);
        return MakeButton<ButtonWithCrossOutUIElement>(name, at, [&](ButtonWithCrossOutUIElement& b) {
            b.eventName = eventName;
            b.crossOutImage = cross->GetComponent<Engine::Image>();
        });
    }
};

TEST_F(CrossOutTest, TheMusicSwitchFlipsItsCrossOncePerClickThroughTheGameManagersAnswer) {
    ButtonWithCrossOutUIElement* music = Switch("Music", {300, 900}, Utilities::Constants::ON_MUSIC_BUTTON_CLICK);
    ButtonWithCrossOutUIElement* mirror = Switch("MusicMirror", {800, 900}, Utilities::Constants::ON_MUSIC_BUTTON_CLICK);
    // The answer event is the click event's name with "SetValue" added; the button takes its cross
    // from that event's boolean.
    EXPECT_EQ(music->crossOutEventName, "OnMusicButtonClickSetValue");
    Listen({"OnMusicButtonClickSetValue"});

    // The stored setting is pushed in the way the HUD does it when it starts.
    bus->TriggerEvent("OnMusicButtonClickSetValue", {InternalMember::playerInfo->musicOn});
    // The cross shows the opposite of the value: musicOn is true, so the cross is off.
    ASSERT_TRUE(InternalMember::playerInfo->musicOn);
    EXPECT_FALSE(music->CrossOutImage());

    // Drops the initial push, which the recorder also heard, so the count below covers the tap
    // alone.
    recorder->heard.clear();
    Tap({300, 900});
    EXPECT_FALSE(InternalMember::playerInfo->musicOn);
    EXPECT_TRUE(music->CrossOutImage());
    EXPECT_TRUE(mirror->CrossOutImage()) << "buttons on the same name follow";
    // Both raises carry the new value, false. They set the cross rather than toggle it, so the
    // second one leaves it as the first put it.
    ASSERT_EQ(recorder->heard.size(), 2u) << "the manager's answer, then the button's own raise";
    for (const auto& heard : recorder->heard) EXPECT_EQ(*heard.first.Value<bool>(), false);

    Tap({300, 900});
    EXPECT_TRUE(InternalMember::playerInfo->musicOn);
    EXPECT_FALSE(music->CrossOutImage()) << "two clicks restore the first state";
    EXPECT_FALSE(mirror->CrossOutImage());
}

TEST_F(CrossOutTest, ASwitchNobodyAnswersKeepsItsCrossAndRepeatsTheValueItShows) {
    ButtonWithCrossOutUIElement* autorun = Switch("Autorun", {540, 900}, "OnAutorunButtonClick");
    Listen({"OnAutorunButtonClickSetValue"});
    // Sending false puts the cross on, giving the tap a known state to keep.
    bus->TriggerEvent("OnAutorunButtonClickSetValue", {false});
    ASSERT_TRUE(autorun->CrossOutImage());
    recorder->heard.clear();

    Tap({540, 900});
    EXPECT_TRUE(autorun->CrossOutImage());
    // With no answer there is one raise instead of the two the music switch gets. Its value is
    // read back from the cross: the cross is on, so false is sent again.
    ASSERT_EQ(recorder->heard.size(), 1u);
    EXPECT_EQ(*recorder->heard[0].first.Value<bool>(), false);
}

TEST_F(CrossOutTest, WritingThePropertyShowsTheCrossOnEveryButtonOfTheName) {
    ButtonWithCrossOutUIElement* a = Switch("A", {300, 900}, "OnSoundSwitch");
    ButtonWithCrossOutUIElement* b = Switch("B", {800, 900}, "OnSoundSwitch");
    // Only `a` is written, yet `b` must change as well because the two share an event name.
    a->SetCrossOutImage(true);
    EXPECT_TRUE(a->CrossOutImage());
    EXPECT_TRUE(b->CrossOutImage());
    a->SetCrossOutImage(false);
    EXPECT_FALSE(a->CrossOutImage());
    EXPECT_FALSE(b->CrossOutImage());

    // An event without a boolean is reported and leaves the cross alone.
    TestSupport::LogCapture capture;
    bus->TriggerEvent("OnSoundSwitchSetValue", {std::string("yes")});
    // Both buttons listen to this event and each reports the string payload once, hence two lines.
    // The cross stays off, as the write of false above left it.
    EXPECT_EQ(capture.CountContaining("needs a boolean"), 2);
    EXPECT_FALSE(a->CrossOutImage());
}

}  // namespace
