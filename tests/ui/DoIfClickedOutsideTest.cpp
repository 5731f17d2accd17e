// DoIfClickedOutside: a shown panel hides on a touch outside its rectangles, with the pointer
// played through the scripted input back end and the touch events raised on the bus.

#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "behaviours/IVisualizable.h"
#include "engine/scene/GameObject.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "support/WorldFixture.h"
#include "ui/DoIfClickedOutside.h"

namespace {

/// Counts Show and Hide calls.
class FakePanel : public Engine::Component, public IVisualizable {
public:
    // Set directly by the tests to choose the starting state, so preparing a hidden panel leaves
    // the hide count at 0.
    bool shown = true;
    int hides = 0;
    bool IsView() const override { return shown; }
    void Show() override { shown = true; }
    // Does not ask whether the panel is already hidden: a second call counts again, so a needless
    // Hide from the component shows up in the count.
    void Hide() override {
        shown = false;
        ++hides;
    }
};

/// Two rectangles on the left half of the screen, (0..540) × (0..400) and (0..540) × (1500..1920).
class DoIfClickedOutsideTest : public TestSupport::WorldFixture {
protected:
    // Builds the world in dependency order: the input system and the event bus exist before the
    // component that uses them. The menu and both rectangles hang under one canvas, while the
    // hider sits on an object of its own.
    void SetUp() override {
        world.MakeCurrent();
        input = world.AddSystem(std::make_unique<Engine::InputSystem>());
        bus = world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
        Engine::GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::GameObject* menu = world.CreateGameObject("Menu", &canvas->transform());
        panel = menu->AddComponent<FakePanel>();
        hider = world.CreateGameObject("Hider")->AddComponent<DoIfClickedOutside>();
        // Kept inactive while its fields are filled in. Each test activates it itself, after
        // choosing onKeyDown where that matters.
        hider->gameObject()->SetActive(false);
        // The second size is a height, not an end: 1500 + 420 = 1920. The band between y = 400 and
        // y = 1500 belongs to neither rectangle.
        hider->panels = {Rect(canvas, {0, 0}, {540, 400}), Rect(canvas, {0, 1500}, {540, 420})};
        hider->visualizableObject = menu;
        hider->doEvent.AddListener([this] { ++doEvents; });
    }

    // With anchors and pivot all at (0, 0), anchoredPosition is the lower-left corner and
    // sizeDelta the full size, so the arguments read directly as canvas coordinates.
    Engine::GameObject* Rect(Engine::GameObject* canvas, Engine::Vector2 corner, Engine::Vector2 size) {
        Engine::GameObject* object = world.CreateGameObject("Panel", &canvas->transform());
        auto* rect = object->AddComponent<Engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->anchoredPosition = corner;
        rect->sizeDelta = size;
        return object;
    }

    /// Presses the pointer at `at`, then raises `event` as the game manager does that frame.
    void TouchAt(Engine::Vector2 at, const char* event) {
        const std::string script = "at 1 press " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
        input->SetBackend(std::make_unique<Engine::ScriptedInputBackend>(*Engine::InputScript::Parse(script, "t")));
        // The frame has to run before the event is raised: it plays the scripted press, so the
        // pointer is already in place when the listener asks for it.
        Step();
        bus->TriggerEvent(event, {});
    }

    Engine::InputSystem* input = nullptr;
    Utilities::EventManager* bus = nullptr;
    FakePanel* panel = nullptr;
    DoIfClickedOutside* hider = nullptr;
    int doEvents = 0;
};

struct TouchCase {
    const char* name;
    bool onKeyDown;
    Engine::Vector2 at;
    const char* event;
    bool shownBefore;
    // Serves for both counters, since the callback must run exactly as often as the panel is
    // hidden.
    int expectedHides;
};

// Shown as the case's name in test listings, not as raw bytes.
void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }

class DoIfClickedOutsideCaseTest : public DoIfClickedOutsideTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(DoIfClickedOutsideCaseTest, TouchOutsideEveryPanelHidesOnceAndInvokesTheCallback) {
    const TouchCase& c = GetParam();
    hider->onKeyDown = c.onKeyDown;
    // Activated after onKeyDown is set, so the component is enabled with the case's choice of
    // event already made.
    hider->gameObject()->SetActive(true);
    Step();
    panel->shown = c.shownBefore;
    TouchAt(c.at, c.event);
    EXPECT_EQ(panel->hides, c.expectedHides);
    EXPECT_EQ(doEvents, c.expectedHides) << "the callback follows the hiding";
}

using Utilities::Constants;
// (800, 900) is outside both rectangles, as x exceeds 540 and y lies in the gap. (540, 1920) is
// exactly the far corner of the second one and counts as inside, so the edges are inclusive. The
// last two cases swap event and mode: each listener must stay quiet on the other's event.
INSTANTIATE_TEST_SUITE_P(
    Touches, DoIfClickedOutsideCaseTest,
    ::testing::Values(TouchCase{"OutsideHeldTouch", false, {800, 900}, Constants::ON_TOUCH, true, 1},
                      TouchCase{"InsideFirstPanel", false, {200, 200}, Constants::ON_TOUCH, true, 0},
                      TouchCase{"OnSecondPanelsCorner", false, {540, 1920}, Constants::ON_TOUCH, true, 0},
                      TouchCase{"OutsideAlreadyHidden", false, {800, 900}, Constants::ON_TOUCH, false, 0},
                      TouchCase{"OutsidePressListenerHearsPress", true, {800, 900}, Constants::ON_TOUCH_BEGAN, true, 1},
                      TouchCase{"PressListenerIgnoresHeldFrames", true, {800, 900}, Constants::ON_TOUCH, true, 0},
                      TouchCase{"HeldListenerIgnoresPress", false, {800, 900}, Constants::ON_TOUCH_BEGAN, true, 0}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

// The hider still refers to the menu after its destruction. The panel pointer dangles from then
// on, so the test reads doEvents and not the hide count.
TEST_F(DoIfClickedOutsideTest, DestroyedTargetIsIgnored) {
    hider->gameObject()->SetActive(true);
    Step();
    world.Destroy(panel->gameObject());
    Step();
    TouchAt({800, 900}, Utilities::Constants::ON_TOUCH);
    EXPECT_EQ(doEvents, 0);
}

}  // namespace
