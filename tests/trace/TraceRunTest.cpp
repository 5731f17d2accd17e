// The run trace of the real game binary on the real level: what a tool reading a run sees, that
// two runs with the same seed and input write the same bytes, that a terminated run still ends
// in a complete file, and that a file that can't be written stops the run before it starts.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "data/PlayerInfo.h"
#include "engine/storage/KeyValueStore.h"
#include "events/Constants.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/StoredProfile.h"
#include "trace/TraceFile.h"

extern char** environ;

namespace {

using TraceTest::Json;

class TraceRunTest : public ::testing::Test {
protected:
    /// A stored profile that has seen the start tutorial, so the level starts at once.
    void SetUp() override {
        ASSERT_TRUE(TestSupport::StoreProfile(folder / "data", TestSupport::TutorialSeenProfile()));
    }

    std::string Game(const std::string& arguments) const {
        return "--headless --data-dir '" + (folder / "data").string() + "' " + arguments;
    }
    std::filesystem::path Script(const std::string& text) const {
        const std::filesystem::path path = folder / "input.txt";
        std::ofstream(path) << text;
        return path;
    }

    TestSupport::TempDir folder;
};

// A fresh profile meets two windows first: the start tutorial (its closing reloads the level)
// and the first-start window. A tap anywhere closes each.
constexpr const char* kCloseWindows = "at 30 tap 540 960\nat 40 tap 540 960\n";

// Then a stroke to the left, a tap and a key, in the level scene (build index 1).
constexpr const char* kInput = R"(at 80 press 540 600
after 1 move 140 600 over 10
after 10 release
at 120 tap 540 960
at 140 key tap LeftArrow
)";

TEST_F(TraceRunTest, TouchEventsOfAScriptedRunAreTracedInOrderWithTheirPositions) {
    const auto trace = folder / "run.jsonl";
    const auto result = TestSupport::RunGame(Game("--scene 1 --frames 210 --seed 5 --input '" +
                                                  Script(std::string(kCloseWindows) + kInput).string() +
                                                  "' --events '" + trace.string() + "'"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<Json> lines = TraceTest::ReadTrace(trace);
    ASSERT_FALSE(lines.empty());
    int64_t frame = 0;
    double time = 0.0;
    for (const Json& line : lines) {
        EXPECT_GE(line["frame"].get<int64_t>(), frame) << line.dump();
        frame = line["frame"].get<int64_t>();
        // Game time: it stands still while a window (the start tutorial) freezes the game.
        EXPECT_GE(line["time"].get<double>(), time - 1e-4) << line.dump();
        time = line["time"].get<double>();
        EXPECT_LE(time, frame / 60.0 + 1e-4) << line.dump();
    }
    const auto began = TraceTest::Events(lines, "OnTouchBegan");
    ASSERT_EQ(began.size(), 4u);
    EXPECT_EQ(began[0]["frame"], 30);
    EXPECT_EQ(began[2]["frame"], 80);
    EXPECT_EQ(began[2]["payload"], Json::parse("[[540, 600, 0]]"));
    EXPECT_EQ(began[3]["frame"], 120);
    const auto touch = TraceTest::Events(lines, "OnTouch");
    ASSERT_GE(touch.size(), 10u);
    EXPECT_EQ(touch[9]["payload"], Json::parse("[[140, 600, 0]]"));
    std::vector<Json> seconds, lanes;
    for (const Json& state : TraceTest::OfKind(lines, "state")) (state["cause"] == "lane" ? lanes : seconds).push_back(state);
    EXPECT_EQ(seconds.size(), 4u);  // seconds 0, 1, 2 and 3 of 3.5
    // The player's car moves one lane up by itself as it starts (to lane 2, while the windows are
    // still up, so not always traced). The stroke to the left is accepted once the finger is a
    // tenth of the width away (frame 83) and moves the car one lane to the left; the left arrow
    // at frame 140 moves it to the leftmost lane.
    std::erase_if(lanes, [](const Json& state) { return state["frame"].get<int64_t>() <= 70; });
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_EQ(lanes[0]["frame"], 83);
    EXPECT_EQ(lanes[0]["player"]["lane"], 1);
    EXPECT_EQ(lanes[1]["frame"], 140);
    EXPECT_EQ(lanes[1]["player"]["lane"], 0);
    EXPECT_EQ(lines.back()["kind"], "end");
    EXPECT_EQ(lines.back()["reason"], "frames");
    EXPECT_EQ(lines.back()["frame"], 210);
}

TEST_F(TraceRunTest, ArrowKeysSteerThePlayersCarLikeSwipes) {
    // Right (already on lane 2), left, left, left: lanes 1, 0 and still 0; up and down leave the speed alone on a
    // level that doesn't allow speed changes.
    const auto trace = folder / "keys.jsonl";
    const std::string input = Script(std::string(kCloseWindows) +
                                     "at 90 key tap RightArrow\n"
                                     "at 150 key tap LeftArrow\n"
                                     "at 210 key down LeftArrow\n"
                                     "after 30 key up LeftArrow\n"
                                     "at 300 key tap LeftArrow\n"
                                     "at 330 key tap UpArrow\n"
                                     "at 340 key tap DownArrow\n")
                                  .string();
    const auto result = TestSupport::RunGame(
        Game("--scene 1 --frames 390 --seed 5 --input '" + input + "' --events '" + trace.string() + "'"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::pair<int64_t, int>> lanes;
    float speed = -1.0f;
    for (const Json& state : TraceTest::OfKind(TraceTest::ReadTrace(trace), "state")) {
        if (state["cause"] == "lane") lanes.emplace_back(state["frame"].get<int64_t>(), state["player"]["lane"].get<int>());
        if (!state["player"].is_null() && state["frame"].get<int64_t>() > 120) {
            if (speed < 0.0f) speed = state["player"]["speed"].get<float>();
            EXPECT_FLOAT_EQ(state["player"]["speed"].get<float>(), speed) << state.dump();
        }
    }
    // The car is on lane 2 after its own start move, so the right arrow changes nothing.
    std::erase_if(lanes, [](const auto& lane) { return lane.first <= 70; });
    EXPECT_EQ(lanes, (std::vector<std::pair<int64_t, int>>{{150, 1}, {210, 0}}));
}

TEST_F(TraceRunTest, TheSameSeedAndInputWriteTheSameTrace) {
    const std::string input = Script(kInput).string();
    std::vector<std::string> traces;
    for (const char* name : {"a.jsonl", "b.jsonl"}) {
        const auto trace = folder / name;
        SetUp();  // the same stored profile for both
        const auto result = TestSupport::RunGame(
            Game("--scene 1 --frames 400 --seed 11 --input '" + input + "' --events '" + trace.string() + "'"));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        traces.push_back(TraceTest::ReadAll(trace));
    }
    EXPECT_GT(traces[0].size(), 1000u);
    EXPECT_TRUE(traces[0] == traces[1]) << "the two traces differ";
}

TEST_F(TraceRunTest, SigtermEndsTheRunAfterItsFrameWithACompleteTrace) {
    const auto trace = folder / "stopped.jsonl";
    const std::string data = (folder / "data").string();
    const std::string input = Script(kCloseWindows).string();
    const std::string events = trace.string();
    std::vector<std::string> arguments = {ROADGAME_TEST_BINARY, "--headless", "--scene", "1", "--data-dir",
                                          data, "--input", input, "--events", events};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, ROADGAME_TEST_BINARY, nullptr, nullptr, argv.data(), environ), 0);
    // Whatever fails below, the endless run must not outlive the test.
    struct Reaper {
        pid_t& pid;
        ~Reaper() {
            if (pid <= 0) return;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reaper{pid};

    // Runs without a frame limit: wait until two game seconds are in the file, then stop it.
    bool running = false;
    for (int i = 0; i < 400 && !running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        running = TraceTest::ReadAll(trace).find("\"time\":2.0") != std::string::npos;
    }
    ASSERT_TRUE(running) << "the run wrote no trace";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    pid = 0;
    ASSERT_TRUE(WIFEXITED(status)) << "killed instead of ending cleanly";
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

    const std::string text = TraceTest::ReadAll(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<Json> lines = TraceTest::ReadTrace(trace);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back()["kind"], "end");
    EXPECT_EQ(lines.back()["reason"], "SIGTERM");
    EXPECT_GE(lines.back()["time"].get<double>(), 2.0);
}

TEST_F(TraceRunTest, AnUnwritableTraceFileIsNamedAndTheRunDoesNotStart) {
    const auto result = TestSupport::RunGame(Game("--frames 5 --events '" + (folder / "no/such/dir/t.jsonl").string() + "'"));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("no/such/dir/t.jsonl"), std::string::npos) << result.output;
}

}  // namespace
