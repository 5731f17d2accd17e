// Input: edges of the pointer and keys within and across frames, the named axes, the screen,
// the script format and its error lines, and scripted input played through a world.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/scene/World.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using Engine::Input;
using Engine::InputScript;
using Engine::InputState;
using Engine::KeyCode;
using Engine::Vector2;

// Pointer events of one frame as letters: D down, U up, M move.
void FeedPointer(InputState& state, const std::string& events, int button = 0) {
    // Events apply in the order of the letters, so "UD" is a release followed by a new press
    // within one frame. An empty string feeds nothing.
    for (char event : events) {
        if (event == 'D') state.PointerDown(button, {10.0f, 20.0f});
        if (event == 'U') state.PointerUp(button, {10.0f, 20.0f});
        if (event == 'M') state.PointerMove({30.0f, 40.0f});
    }
}

// "phr": pressed, held, released this frame ('-' for false).
std::string PointerFlags(const InputState& state, int button = 0) {
    std::string flags;
    flags += state.ButtonPressed(button) ? 'p' : '-';
    flags += state.ButtonHeld(button) ? 'h' : '-';
    flags += state.ButtonReleased(button) ? 'r' : '-';
    return flags;
}

TEST(InputStateTest, PointerEdgesFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> frames;     // events of each frame
        std::vector<std::string> expected;   // flags after each frame
    };
    // In "release and press again", the second frame starts with the button held; U sets the
    // released edge and D the pressed edge and holds it again, so all three flags read true. A tap
    // inside one frame shows both edges while held is already false.
    const Case cases[] = {
        {"press, hold, release", {"D", "", "", "U", ""}, {"ph-", "-h-", "-h-", "--r", "---"}},
        {"tap inside one frame is not lost", {"DU", ""}, {"p-r", "---"}},
        {"release and press again in one frame", {"D", "UD", "U"}, {"ph-", "phr", "--r"}},
        {"a second down while held is ignored", {"D", "D", "U"}, {"ph-", "-h-", "--r"}},
        {"an up while not held is ignored", {"U", "M"}, {"---", "---"}},
        {"moving changes no button", {"D", "M", "M"}, {"ph-", "-h-", "-h-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputState state;
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            // Drops the edges of the frame before but keeps what is held, so it has to run before
            // the new events are fed.
            state.BeginFrame();
            FeedPointer(state, c.frames[frame]);
            state.EndFrame(1.0f / 60.0f);
            // The flags are read after EndFrame, so the edges have to last until the next
            // BeginFrame.
            EXPECT_EQ(PointerFlags(state), c.expected[frame]) << "frame " << frame;
            EXPECT_EQ(PointerFlags(state, 1), "---") << "other buttons stay up";
        }
    }
}

TEST(InputStateTest, KeysHaveTheSameEdgesAndUnknownButtonsReadAsUp) {
    InputState state;
    state.BeginFrame();
    state.KeyDown(KeyCode::Space);
    state.KeyDown(KeyCode::Space);
    EXPECT_TRUE(state.KeyPressed(KeyCode::Space));
    EXPECT_TRUE(state.KeyHeld(KeyCode::Space));
    EXPECT_TRUE(state.AnyHeld());
    state.BeginFrame();
    EXPECT_FALSE(state.KeyPressed(KeyCode::Space));
    EXPECT_TRUE(state.KeyHeld(KeyCode::Space));
    // Key changes show at once, without waiting for EndFrame.
    state.KeyUp(KeyCode::Space);
    EXPECT_TRUE(state.KeyReleased(KeyCode::Space));
    EXPECT_FALSE(state.KeyHeld(KeyCode::Space));
    EXPECT_FALSE(state.KeyHeld(KeyCode::A));
    // Indexes below and above the known buttons are dropped without effect.
    for (int button : {-1, 3, 100}) {
        state.PointerDown(button, {0, 0});
        EXPECT_FALSE(state.ButtonHeld(button));
    }
    state.KeyDown(static_cast<KeyCode>(5000));
    // Space is up again by now, so this also shows that neither the odd buttons nor key code 5000
    // left anything held.
    EXPECT_FALSE(state.AnyHeld());
}

TEST(InputStateTest, ReleaseAllReportsReleasesForWhatWasHeld) {
    InputState state;
    state.PointerDown(0, {1, 1});
    state.KeyDown(KeyCode::LeftArrow);
    // Puts the presses into an earlier frame, so that the releases below are the only new edges.
    state.BeginFrame();
    state.ReleaseAll();
    EXPECT_TRUE(state.ButtonReleased(0));
    EXPECT_TRUE(state.KeyReleased(KeyCode::LeftArrow));
    EXPECT_FALSE(state.AnyHeld());
}

TEST(InputStateTest, HorizontalAndVerticalAxesFollowTheKeysSmoothly) {
    InputState state;
    constexpr float FRAME = 1.0f / 60.0f;
    // Plays one whole frame. The keys change before EndFrame, which moves the smoothed axes by the
    // frame time according to what is held then.
    auto frame = [&](const std::vector<KeyCode>& down, const std::vector<KeyCode>& up) {
        state.BeginFrame();
        for (KeyCode key : down) state.KeyDown(key);
        for (KeyCode key : up) state.KeyUp(key);
        state.EndFrame(FRAME);
    };
    frame({KeyCode::RightArrow}, {});
    // The axis moves 3 units per second, so one frame of 1/60 s takes it to 0.05, while the raw
    // axis jumps straight to 1.
    EXPECT_FLOAT_EQ(state.Axis("Horizontal"), 3.0f * FRAME);
    EXPECT_EQ(state.AxisRaw("Horizontal"), 1.0f);
    // With the first frame this makes 31 steps of 0.05, or 1.55 without a limit. Full deflection
    // is reached after 20.
    for (int i = 0; i < 30; ++i) frame({}, {});
    EXPECT_EQ(state.Axis("Horizontal"), 1.0f) << "clamped at full deflection after 1/3 s";
    // Reversing starts from rest instead of sliding back through the old direction.
    frame({KeyCode::A}, {KeyCode::RightArrow});
    // The old value of 1 is dropped and the first step the other way starts at 0, which gives
    // -0.05. Sliding back would give 0.95.
    EXPECT_FLOAT_EQ(state.Axis("Horizontal"), -3.0f * FRAME);
    EXPECT_EQ(state.AxisRaw("Horizontal"), -1.0f);
    frame({}, {KeyCode::A});
    // The return to rest has to stop exactly at 0 and not swing past it.
    EXPECT_EQ(state.Axis("Horizontal"), 0.0f);
    // Opposite keys cancel; W/S and the up/down arrows drive Vertical.
    frame({KeyCode::W, KeyCode::DownArrow}, {});
    EXPECT_EQ(state.AxisRaw("Vertical"), 0.0f);
    frame({}, {KeyCode::DownArrow});
    EXPECT_EQ(state.AxisRaw("Vertical"), 1.0f);
    EXPECT_GT(state.Axis("Vertical"), 0.0f);
}

TEST(InputStateTest, MouseAxesAreThisFramesPointerMovement) {
    TestSupport::LogCapture log;
    InputState state;
    state.BeginFrame();
    // Sets the starting point in a frame of its own, so that the jump to it does not count in the
    // movement measured below.
    state.PointerMove({100.0f, 100.0f});
    state.BeginFrame();
    state.PointerMove({130.0f, 90.0f});
    // The moves of one frame add up: 30 and 20 px to the right make 50, and 10 and 10 px down the
    // scale make −20.
    state.PointerMove({150.0f, 80.0f});
    state.Scroll(2.0f);
    state.EndFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(state.Axis("Mouse X"), 5.0f);   // 50 px × 0.1
    EXPECT_FLOAT_EQ(state.Axis("Mouse Y"), -2.0f);  // −20 px × 0.1
    EXPECT_FLOAT_EQ(state.Axis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(state.PointerPosition(), Vector2(150.0f, 80.0f));
    state.BeginFrame();
    EXPECT_EQ(state.Axis("Mouse X"), 0.0f) << "a still pointer reads 0 the next frame";
    EXPECT_TRUE(log.Errors().empty());

    EXPECT_EQ(state.Axis("Jump"), 0.0f);
    EXPECT_EQ(state.AxisRaw("Jump"), 0.0f);
    // Axis names are case-sensitive, so this is a second unknown name. The two "Jump" calls share
    // one error line, which makes two lines for three calls.
    EXPECT_EQ(state.Axis("horizontal"), 0.0f);
    ASSERT_EQ(log.Errors().size(), 2u) << "one line per unknown name";
    EXPECT_NE(log.Errors()[0].find("\"Jump\""), std::string::npos);
}

TEST(InputFrontDoorTest, WithoutAnInputSystemEverythingIsIdleOnAPortraitScreen) {
    Engine::World world;
    // The Input and Screen calls take no world argument, so the test first makes its world, which
    // has no input system, the current one.
    world.MakeCurrent();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Engine::Screen::Width(), 1080);
    EXPECT_EQ(Engine::Screen::Height(), 1920);
    EXPECT_EQ(Engine::Screen::SafeArea(), (Engine::Rect{0, 0, 1080, 1920}));
}

// A back end fed by the test, one lambda per frame.
class FakeBackend : public Engine::InputBackend {
public:
    std::vector<std::function<void(InputState&)>> frames;
    void Poll(InputState& state) override {
        // The poll count picks the entry, so the first poll plays frames[0]. An empty entry, or a
        // poll past the end of the list, feeds nothing but is still counted.
        if (polls < frames.size() && frames[polls]) frames[polls](state);
        ++polls;
    }
    size_t polls = 0;
};

// Reads the front door from Update, as game code does.
class InputProbe : public Engine::Component {
public:
    std::vector<std::string> seen;
    void Update() override {
        // One entry per Update: the three pointer flags, then the position cut to whole pixels.
        seen.push_back(std::string(Input::PointerPressed() ? "p" : "-") + (Input::PointerHeld() ? "h" : "-") +
                       (Input::PointerReleased() ? "r" : "-") + " " +
                       std::to_string(static_cast<int>(Input::MousePosition().x)) + "," +
                       std::to_string(static_cast<int>(Input::MousePosition().y)));
    }
};

class InputWorldTest : public TestSupport::WorldFixture {
protected:
    Engine::InputSystem* AddInput(std::unique_ptr<Engine::InputBackend> backend) {
        // The world takes ownership of the system; the returned pointer is only for the test to
        // use.
        return world.AddSystem(std::make_unique<Engine::InputSystem>(std::move(backend)));
    }
};

TEST_F(InputWorldTest, ComponentsSeeTheInputOfTheirFrame) {
    auto backend = std::make_unique<FakeBackend>();
    backend->frames = {
        nullptr,
        [](InputState& s) { s.PointerDown(0, {540, 100}); },
        [](InputState& s) { s.PointerMove({300, 100}); },
        [](InputState& s) { s.PointerUp(0, {200, 100}); },
    };
    // Taken before the move, since the unique_ptr is empty afterwards. It stays usable only as
    // long as the input system keeps this back end.
    FakeBackend* fake = backend.get();
    AddInput(std::move(backend));
    auto* probe = world.CreateGameObject("probe")->AddComponent<InputProbe>();
    Step(4);
    EXPECT_EQ(fake->polls, 4u);
    // The position starts at 0,0 until the first event, and the release in the last frame also
    // moves the pointer, to 200,100.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"--- 0,0", "ph- 540,100", "-h- 300,100", "--r 200,100"}));
}

TEST_F(InputWorldTest, ChangingTheBackendReleasesWhatTheOldOneHeld) {
    auto backend = std::make_unique<FakeBackend>();
    backend->frames = {[](InputState& s) {
        s.PointerDown(0, {1, 1});
        s.KeyDown(KeyCode::Space);
    }};
    Engine::InputSystem* input = AddInput(std::move(backend));
    Step();
    EXPECT_TRUE(Input::PointerHeld());
    // Once the old back end is gone, nobody would send the missing up events, so the button and
    // the key would stay held forever unless the change released them.
    input->SetBackend(nullptr);
    Step();
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST(InputScriptTest, ParsesEveryActionWithAbsoluteAndRelativeFrames) {
    TestSupport::LogCapture log;
    const auto script = InputScript::Parse(R"(
        # comment line
        at 3 press 540 600        # trailing comment
        after 1 move 140.5 600 over 10
        after 10 release
        at 20 tap 1 2 button 1
        after 0 key down LeftArrow
        after 5 key up LeftArrow
        at 30 key tap Space
        at 30 scroll -1.5
        at 31 screen 1170 2532 safe 0 102 1170 2328
        at 32 screen 800 600
    )", "test.input");
    ASSERT_TRUE(script.has_value());
    EXPECT_TRUE(log.Errors().empty());
    using Kind = Engine::InputAction::Kind;
    const auto& a = script->Actions();
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a[0].kind, Kind::Press);
    EXPECT_EQ(a[0].frame, 3);
    EXPECT_EQ(a[0].position, Vector2(540, 600));
    EXPECT_EQ(a[0].line, 3);
    EXPECT_EQ(a[1].kind, Kind::Move);
    EXPECT_EQ(a[1].frame, 4);
    EXPECT_EQ(a[1].frames, 10);
    EXPECT_EQ(a[1].position, Vector2(140.5f, 600));
    EXPECT_EQ(a[2].kind, Kind::Release);
    // "after" counts from the frame the previous action starts in, not from its end: the move
    // starts in frame 4, so "after 10" gives 14.
    EXPECT_EQ(a[2].frame, 14);
    EXPECT_EQ(a[3].kind, Kind::Tap);
    EXPECT_EQ(a[3].button, 1);
    EXPECT_EQ(a[4].kind, Kind::KeyDown);
    // "after 0" stays in the frame of the previous line, here 20.
    EXPECT_EQ(a[4].frame, 20);
    EXPECT_EQ(a[4].key, KeyCode::LeftArrow);
    EXPECT_EQ(a[5].frame, 25);
    EXPECT_EQ(a[6].kind, Kind::KeyTap);
    EXPECT_EQ(a[6].key, KeyCode::Space);
    EXPECT_EQ(a[7].kind, Kind::Scroll);
    // A scroll keeps its amount in the x of the position.
    EXPECT_EQ(a[7].position.x, -1.5f);
    EXPECT_EQ(a[8].kind, Kind::Screen);
    EXPECT_EQ(a[8].safeArea, (Engine::Rect{0, 102, 1170, 2328}));
    // Without a "safe" part the safe area is the whole screen.
    EXPECT_EQ(a[9].safeArea, (Engine::Rect{0, 0, 800, 600}));
    EXPECT_EQ(script->LastFrame(), 32);
}

TEST(InputScriptTest, MalformedScriptsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    };
    // Each text holds one mistake, and line is where it must be reported, with empty lines
    // counted. The last case also pins the limit: frame 1000000000 on its first line passes, and
    // one frame more is refused.
    const Case cases[] = {
        {"at 1 press 1 2\nat 2 jump", 2, "unknown action \"jump\""},
        {"press 1 2", 1, "a line starts with \"at F\" or \"after N\""},
        {"\n\nat x press 1 2", 3, "expected a frame number"},
        {"at 0 press 1 2", 1, "numbered from 1"},
        {"at 5 tap 1 2\nat 4 release", 2, "comes before the previous line's frame 5"},
        {"after -1 release", 1, "0 or more frames"},
        {"at 1 press 1", 1, "expected y in pixels"},
        {"at 1 press 1 2 3", 1, "unexpected \"3\""},
        {"at 1 move 1 2 over 0", 1, "at least 1 frame"},
        {"at 1 move 1 2 in 5", 1, "expected \"over\""},
        {"at 1 key down Spacebar", 1, "unknown key \"Spacebar\""},
        {"at 1 key press A", 1, "expected \"down\", \"up\" or \"tap\""},
        {"at 1 tap 1 2 button 7", 1, "button 7"},
        {"at 1 screen 0 100", 1, "out of range"},
        {"at 1 screen 100 100 safe 1 2", 1, "the safe area's width"},
        {"at 1 press nan 2", 1, "expected x in pixels"},
        {"at 1", 1, "action is missing"},
        // Frame numbers that would overflow the frame counter.
        {"at 9223372036854775807 release", 1, "beyond the last frame a script can use"},
        {"at 5 tap 1 2\nafter 9223372036854775807 release", 2, "beyond the last frame"},
        {"at 1000000000 tap 1 2\nafter 1 release", 2, "beyond the last frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestSupport::LogCapture log;
        EXPECT_FALSE(InputScript::Parse(c.text, "swipe.input").has_value());
        const auto errors = log.Errors();
        // A refused script gives exactly one line, however the text goes on after the mistake.
        ASSERT_EQ(errors.size(), 1u);
        // A result of 0 means that the message starts with the script name and the line number; a
        // match further on would not do.
        EXPECT_EQ(errors[0].rfind("swipe.input:" + std::to_string(c.line) + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
    }
}

TEST(InputScriptTest, MissingFileIsReported) {
    TestSupport::LogCapture log;
    EXPECT_FALSE(InputScript::Load("/nonexistent/folder/script.input").has_value());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("/nonexistent/folder/script.input"), std::string::npos);
}

TEST_F(InputWorldTest, ScriptedSwipeTapAndKeysPlayFrameByFrame) {
    // The move covers 400 px in 4 frames from frame 3 on, so x reads 400, 300, 200 and 100 in
    // frames 3 to 6, and the release follows in frame 7.
    auto script = InputScript::Parse(R"(
        at 2 press 500 300
        after 1 move 100 300 over 4
        after 4 release
        at 10 tap 50 60
        at 12 key tap Space
        at 14 screen 1170 2532 safe 0 102 1170 2328
    )", "swipe.input");
    // Has to stop the test here, because the next line takes the script out of the optional.
    ASSERT_TRUE(script);
    auto backend = std::make_unique<Engine::ScriptedInputBackend>(std::move(*script));
    Engine::ScriptedInputBackend* player = backend.get();
    AddInput(std::move(backend));

    struct Expect {
        int frame;
        const char* flags;
        float x;
        float mouseX;  // the "Mouse X" axis
    };
    // Mouse X is the change in x times 0.1: the press jumps from 0 to 500 and gives 50, each move
    // step of −100 gives −10, and the tap from 100 to 50 gives −5. A tap is down in its own frame
    // and up in the next.
    const Expect expected[] = {
        {1, "---", 0, 0},     {2, "ph-", 500, 50},  {3, "-h-", 400, -10}, {4, "-h-", 300, -10},
        {5, "-h-", 200, -10}, {6, "-h-", 100, -10}, {7, "--r", 100, 0},   {8, "---", 100, 0},
        {9, "---", 100, 0},   {10, "ph-", 50, -5},  {11, "--r", 50, 0},
    };
    for (const Expect& e : expected) {
        // The first step plays frame 1, as script frames are numbered from 1.
        Step();
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_EQ(player->Frame(), e.frame);
        const InputState& state = Input::State();
        EXPECT_EQ(PointerFlags(state), e.flags);
        EXPECT_FLOAT_EQ(Input::PointerPosition().x, e.x);
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), e.mouseX);
    }
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, 60.0f);
    Step();  // frame 12
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    Step();  // frame 13
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    // The screen action is not due until frame 14, so the old size still holds and the player is
    // not finished.
    EXPECT_EQ(Engine::Screen::Width(), 1080);
    EXPECT_FALSE(player->Finished());
    Step();  // frame 14
    EXPECT_EQ(Engine::Screen::Width(), 1170);
    EXPECT_EQ(Engine::Screen::Height(), 2532);
    EXPECT_EQ(Engine::Screen::SafeArea().y, 102.0f);
    EXPECT_TRUE(player->Finished());
}

TEST(KeyCodeTest, NamesRoundTrip) {
    for (KeyCode key : {KeyCode::Space, KeyCode::A, KeyCode::Z, KeyCode::Alpha0, KeyCode::Alpha9, KeyCode::LeftArrow,
                        KeyCode::F12, KeyCode::LeftShift, KeyCode::Escape}) {
        const std::string_view name = Engine::KeyCodeName(key);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(Engine::KeyCodeFromName(name), key) << name;
    }
    EXPECT_EQ(Engine::KeyCodeName(KeyCode::A), "A");
    EXPECT_EQ(Engine::KeyCodeName(KeyCode::Alpha1), "Alpha1");
    // Names match only in their exact case, so "a" is no key although "A" is.
    EXPECT_FALSE(Engine::KeyCodeFromName("a").has_value());
    // A code outside the known keys has an empty name, which tells it apart from the real keys
    // above.
    EXPECT_TRUE(Engine::KeyCodeName(static_cast<KeyCode>(5000)).empty());
}

}  // namespace
