// The window's SDL events as a windowed run sees them: touch, mouse and keys through the input
// front door, focus and minimise as application calls, and closing the window as the quit path.
// Events are pushed into SDL's queue, which hands them over unconverted (no synthetic mouse
// events are made from pushed touches), so each case pushes exactly what a device would send.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "support/TempDir.h"

namespace {

using Engine::KeyCode;
using Engine::Vector2;

constexpr int kWidth = 90;  // a 9:16 window: the game viewport is all of it
constexpr int kHeight = 160;

// What game code saw in one frame.
struct FrameSeen {
    bool pressed, held, released;
    Vector2 position;
    bool keyPressed, keyHeld, keyReleased;  // the left arrow
};

struct RunLog {
    std::vector<FrameSeen> frames;
    std::vector<std::string> calls;
};

/// Pushes the events of step i at the end of frame i (the next frame's event pump takes them)
/// and records what the input front door and the application calls reported.
class SdlEventRecorder : public Engine::Component {
public:
    std::vector<std::vector<SDL_Event>> script;
    RunLog* log = nullptr;
    /// Ends the run after this many frames if nothing else does, so a missed close can't hang.
    size_t quitAfter = 100;

    void Update() override {
        // Calls heard before the first frame came from opening the window, not from the script.
        if (log->frames.empty()) log->calls.clear();
        log->frames.push_back({Engine::Input::PointerPressed(), Engine::Input::PointerHeld(),
                               Engine::Input::PointerReleased(), Engine::Input::PointerPosition(),
                               Engine::Input::GetKeyDown(KeyCode::LeftArrow), Engine::Input::GetKey(KeyCode::LeftArrow),
                               Engine::Input::GetKeyUp(KeyCode::LeftArrow)});
        const size_t step = log->frames.size() - 1;
        if (step < script.size()) {
            for (SDL_Event event : script[step]) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        if (log->frames.size() >= quitAfter) GetWorld().RequestQuit();
    }
    void OnApplicationFocus(bool hasFocus) override { log->calls.push_back(hasFocus ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { log->calls.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { log->calls.push_back("quit"); }
};
ENGINE_REGISTER_COMPONENT(SdlEventRecorder);

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;  // normalised window coordinates, y down
    e.tfinger.y = y;
    e.tfinger.pressure = 1.0f;
    return e;
}

// `which` is SDL_TOUCH_MOUSEID for the mouse events SDL makes up from touches.
SDL_Event MouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

SDL_Event Stick(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event Pad(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

class SdlEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::filesystem::create_directories(assets / "scenes");
        std::ofstream(assets / "build.json") << R"({ "scenes": ["scenes/Empty.json"] })";
        std::ofstream(assets / "scenes" / "Empty.json") << R"({ "objects": [] })";
    }

    /// A windowed run of `frames` frames (nothing = until something quits it) with the recorder
    /// playing `script`; returns the exit code.
    int Run(const std::vector<std::vector<SDL_Event>>& script, std::optional<int64_t> frames) {
        Engine::ApplicationOptions options;
        options.headless = false;
        options.assetsRoot = assets;
        options.frames = frames;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        options.seed = 1;
        Engine::Application app(options);
        if (!app.Start()) {
            ADD_FAILURE() << "the windowed run did not start";
            return -1;
        }
        auto* recorder = app.GetWorld().CreateGameObject("Recorder")->AddComponent<SdlEventRecorder>();
        recorder->script = script;
        recorder->log = &log;
        return app.Run();
    }

    TestSupport::TempDir folder;
    std::filesystem::path assets = folder / "assets";
    RunLog log;
};

TEST_F(SdlEventTest, TouchMouseAndKeysReachTheInputFrontDoorAsOnePrimaryPointer) {
    // Expectations for the frame after a step's events: pointer pressed / held / released this
    // frame, its position in pixels (origin bottom-left), then the left arrow key likewise.
    struct Step {
        std::vector<SDL_Event> events;
        bool pressed, held, released;
        Vector2 position;
        bool keyPressed = false, keyHeld = false, keyReleased = false;
    };
    struct Scenario {
        const char* name;
        std::vector<Step> steps;
    };
    const Uint32 touchMouse = SDL_TOUCH_MOUSEID;
    const std::vector<Scenario> scenarios = {
        {"a touch and the mouse events made from it",
         {
             // SDL sends its made-up mouse events before the touch; here they point elsewhere,
             // so the position shows which of the two was used.
             {{MouseMotion(touchMouse, 10, 10), MouseButton(SDL_MOUSEBUTTONDOWN, touchMouse, 10, 10),
               Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)},
              true, true, false, {22.5f, 40.0f}},
             // The made-up release alone must not end the touch.
             {{MouseButton(SDL_MOUSEBUTTONUP, touchMouse, 10, 10)}, false, true, false, {22.5f, 40.0f}},
             {{Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), MouseMotion(touchMouse, 80, 150)}, false, true, false, {45.0f, 80.0f}},
             {{Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)}, false, false, true, {45.0f, 80.0f}},
             {{MouseButton(SDL_MOUSEBUTTONDOWN, touchMouse, 10, 10)}, false, false, false, {45.0f, 80.0f}},
             // A real mouse button is the same primary pointer.
             {{MouseButton(SDL_MOUSEBUTTONDOWN, 0, 45, 40)}, true, true, false, {45.0f, 120.0f}},
             {{MouseMotion(0, 60, 100), MouseButton(SDL_MOUSEBUTTONUP, 0, 60, 100)}, false, false, true, {60.0f, 60.0f}},
         }},
        {"a second finger",
         {
             {{Finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f)}, true, true, false, {18.0f, 128.0f}},
             {{Finger(SDL_FINGERDOWN, 2, 0.8f, 0.8f), Finger(SDL_FINGERMOTION, 2, 0.9f, 0.9f)},
              false, true, false, {18.0f, 128.0f}},
             {{Finger(SDL_FINGERUP, 2, 0.9f, 0.9f)}, false, true, false, {18.0f, 128.0f}},
             {{Finger(SDL_FINGERMOTION, 1, 0.4f, 0.5f)}, false, true, false, {36.0f, 80.0f}},
             {{Finger(SDL_FINGERUP, 1, 0.4f, 0.5f)}, false, false, true, {36.0f, 80.0f}},
             // With no finger down, the next one to touch is the pointer.
             {{Finger(SDL_FINGERDOWN, 2, 0.6f, 0.1f)}, true, true, false, {54.0f, 144.0f}},
         }},
        {"keys",
         {
             {{Key(SDL_KEYDOWN, SDLK_LEFT)}, false, false, false, {0, 0}, true, true, false},
             {{}, false, false, false, {0, 0}, false, true, false},
             {{Key(SDL_KEYUP, SDLK_LEFT)}, false, false, false, {0, 0}, false, false, true},
             {{}, false, false, false, {0, 0}, false, false, false},
         }},
        {"a controller's left stick and d-pad as the arrow keys",
         {
             // Past half way the stick presses the arrow; back to 40 % it still holds it.
             {{Stick(SDL_CONTROLLER_AXIS_LEFTX, -20000)}, false, false, false, {0, 0}, true, true, false},
             {{Stick(SDL_CONTROLLER_AXIS_LEFTX, -13000)}, false, false, false, {0, 0}, false, true, false},
             // Below 30 % it lets go; nudging up to 40 % again presses nothing.
             {{Stick(SDL_CONTROLLER_AXIS_LEFTX, -5000)}, false, false, false, {0, 0}, false, false, true},
             {{Stick(SDL_CONTROLLER_AXIS_LEFTX, -13000)}, false, false, false, {0, 0}, false, false, false},
             // The other axis and the other side leave the left arrow alone.
             {{Stick(SDL_CONTROLLER_AXIS_LEFTY, -30000), Stick(SDL_CONTROLLER_AXIS_LEFTX, 30000)},
              false, false, false, {0, 0}, false, false, false},
             // Flicked straight across: right goes up and left goes down in one step.
             {{Stick(SDL_CONTROLLER_AXIS_LEFTX, -30000)}, false, false, false, {0, 0}, true, true, false},
             {{Stick(SDL_CONTROLLER_AXIS_LEFTX, 0)}, false, false, false, {0, 0}, false, false, true},
             {{Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, false, false, false, {0, 0}, true, true, false},
             {{Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, false, false, false, {0, 0}, false, false, true},
         }},
    };
    for (const Scenario& scenario : scenarios) {
        log = {};
        std::vector<std::vector<SDL_Event>> script;
        for (const Step& step : scenario.steps) script.push_back(step.events);
        ASSERT_EQ(Run(script, static_cast<int64_t>(script.size() + 1)), 0) << scenario.name;
        ASSERT_EQ(log.frames.size(), scenario.steps.size() + 1) << scenario.name;
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& want = scenario.steps[i];
            const FrameSeen& seen = log.frames[i + 1];
            const std::string where = std::string(scenario.name) + ", step " + std::to_string(i);
            EXPECT_EQ(seen.pressed, want.pressed) << where;
            EXPECT_EQ(seen.held, want.held) << where;
            EXPECT_EQ(seen.released, want.released) << where;
            EXPECT_NEAR(seen.position.x, want.position.x, 1e-3f) << where;
            EXPECT_NEAR(seen.position.y, want.position.y, 1e-3f) << where;
            EXPECT_EQ(seen.keyPressed, want.keyPressed) << where;
            EXPECT_EQ(seen.keyHeld, want.keyHeld) << where;
            EXPECT_EQ(seen.keyReleased, want.keyReleased) << where;
        }
    }
}

TEST_F(SdlEventTest, FocusAndMinimiseReachComponentsAsApplicationCalls) {
    const std::vector<std::vector<SDL_Event>> script = {
        {Window(SDL_WINDOWEVENT_FOCUS_LOST)},
        {Window(SDL_WINDOWEVENT_MINIMIZED)},
        {Window(SDL_WINDOWEVENT_RESTORED)},
        {Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
        // SDL also says "restored" when a maximised window goes back to normal: no pause ended.
        {Window(SDL_WINDOWEVENT_MAXIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
        // Restoring a minimised window straight to maximised ends the pause too.
        {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_MINIMIZED)},
        {Window(SDL_WINDOWEVENT_MAXIMIZED)},
    };
    ASSERT_EQ(Run(script, static_cast<int64_t>(script.size() + 1)), 0);
    const std::vector<std::string> expected{"blur", "pause", "resume", "focus", "pause", "resume", "quit"};
    EXPECT_EQ(log.calls, expected);
}

TEST_F(SdlEventTest, ClosingTheWindowEndsTheRunThroughTheQuitCalls) {
    struct Case {
        const char* name;
        SDL_Event event;
    };
    for (const Case& c : {Case{"close button", Window(SDL_WINDOWEVENT_CLOSE)}, Case{"system quit", Quit()}}) {
        log = {};
        // Runs until something asks it to stop; the close is pushed at the end of frame 2.
        EXPECT_EQ(Run({{}, {}, {c.event}}, std::nullopt), 0) << c.name;
        EXPECT_EQ(log.frames.size(), 4u) << c.name << ": the frame that saw the close is the last";
        EXPECT_EQ(log.calls, std::vector<std::string>{"quit"}) << c.name;
    }
}

}  // namespace
