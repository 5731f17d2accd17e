// The recorder and the replayer on the application's hooks, without a window: what the wrapped
// back end feeds, the frame times the loop picks and the window's focus changes are written with
// their frames, and the replayer gives each frame back the same time, window change and input.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "replay/ReplayFile.h"
#include "replay/RunRecorder.h"
#include "replay/RunReplayer.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Kind = Engine::InputFeed::Kind;

const fs::path kAssets = fs::path(ROADGAME_SOURCE_DIR) / "assets";

// What one frame left in an input state.
struct Seen {
    bool pressed, held, released;
    Engine::Vector2 pointer;
    bool keyPressed;
    bool operator==(const Seen&) const = default;
};

Seen Look(const Engine::InputState& state) {
    return {state.ButtonPressed(0), state.ButtonHeld(0), state.ButtonReleased(0), state.PointerPosition(),
            state.KeyPressed(Engine::KeyCode::Space)};
}

TEST(RecorderReplayerTest, EachFrameGetsBackItsTimeWindowChangeAndInput) {
    TestSupport::TempDir folder;
    const fs::path file = folder / "run.rgr";
    RunSetup setup;
    setup.seed = 77;
    const std::vector<float> times = {1.0f / 60.0f, 0.02f, 0.02f, 0.0125f};

    // Recording: a script taps at frame 2 and presses a key at frame 4; the window loses focus
    // between frames 1 and 2.
    std::vector<Seen> recorded;
    {
        std::optional<Engine::InputScript> script =
            Engine::InputScript::Parse("at 2 tap 10 20\nat 4 key tap Space\n", "test");
        ASSERT_TRUE(script);
        std::unique_ptr<RunRecorder> recorder = RunRecorder::Start(file, setup, kAssets, "");
        ASSERT_TRUE(recorder);
        Engine::ApplicationOptions options;
        recorder->Attach(options);
        std::unique_ptr<Engine::InputBackend> input =
            options.wrapInput(std::make_unique<Engine::ScriptedInputBackend>(std::move(*script)));
        Engine::InputState state;
        for (size_t frame = 0; frame < times.size(); ++frame) {
            if (frame == 1) {
                EXPECT_TRUE(options.windowChange(Engine::WindowChange::Focus, false));
            }
            EXPECT_EQ(options.pickFrameTime(times[frame]), times[frame]);
            state.BeginFrame();
            input->Poll(state);
            recorded.push_back(Look(state));
        }
        EXPECT_EQ(state.FeedListener(), nullptr) << "the recorder still listens after its poll";
        ASSERT_TRUE(recorder->Finish(false));
    }

    std::string error;
    const std::optional<ReplayFile> read = ReplayFile::Load(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->frames, 4);
    EXPECT_EQ(read->setup.seed, 77u);
    EXPECT_FALSE(read->endPrefs);
    std::vector<std::string> lines;
    for (const ReplayStep& step : read->steps) {
        char text[128];
        lines.emplace_back(text, FormatReplayStep(step, text, sizeof text));
    }
    // The first frame's time is the header's; later ones only when they change. Where the random
    // numbers stand is written on the first frame of each second.
    const std::string random = "1 random " + FormatReplayHash(Engine::Random::Source().State());
    EXPECT_EQ(lines, (std::vector<std::string>{random, "2 focus no", "2 dt 0.02", "2 down 0 10 20", "3 up 0 10 20",
                                               "4 dt 0.0125", "4 key-down Space"}));

    // Replaying into a fresh state: the same frame times and the same input, frame by frame.
    std::unique_ptr<RunReplayer> replayer = RunReplayer::Load(file, kAssets, false);
    ASSERT_TRUE(replayer);
    Engine::ApplicationOptions options;
    replayer->Attach(options, std::nullopt);
    EXPECT_EQ(options.frames, 4);
    EXPECT_FALSE(options.windowChange(Engine::WindowChange::Focus, true)) << "a live window change got through";
    Engine::World world;
    std::unique_ptr<Engine::InputBackend> input = options.inputBackend(world);
    Engine::InputState state;
    for (size_t frame = 0; frame < times.size(); ++frame) {
        EXPECT_EQ(options.pickFrameTime(1.0f), times[frame]) << "frame " << frame + 1;
        state.BeginFrame();
        input->Poll(state);
        EXPECT_EQ(Look(state), recorded[frame]) << "frame " << frame + 1;
    }
    EXPECT_FALSE(replayer->EndsByQuit());
    EXPECT_EQ(replayer->Finish(), 0);

    // Drawn numbers the recorded run never drew: the replay says it left the recording.
    std::unique_ptr<RunReplayer> drifting = RunReplayer::Load(file, kAssets, false);
    ASSERT_TRUE(drifting);
    Engine::ApplicationOptions again;
    drifting->Attach(again, std::nullopt);
    std::unique_ptr<Engine::InputBackend> unused = again.inputBackend(world);
    Engine::Random::Value();
    again.pickFrameTime(1.0f);
    EXPECT_EQ(drifting->Finish(), 1);
}

TEST(RecorderReplayerTest, ARecordingFileThatCantBeWrittenIsRefused) {
    TestSupport::TempDir folder;
    EXPECT_FALSE(RunRecorder::Start(folder / "missing" / "run.rgr", RunSetup{}, kAssets, ""));
    EXPECT_FALSE(RunRecorder::Start(folder.Path(), RunSetup{}, kAssets, ""));
}

}  // namespace
