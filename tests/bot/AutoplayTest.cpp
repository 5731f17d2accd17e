// roadgame --autoplay on the real level 1, read back through the run trace: the bot's touches
// change lanes, it merges, it answers the result window, and a seeded run is repeatable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "trace/TraceFile.h"

namespace {

using TraceTest::Json;

class AutoplayTest : public ::testing::Test {
protected:
    // A headless autoplay run of level 1 (build index 1) long enough to reach the result window.
    std::vector<Json> Play(const std::string& name, const std::string& extra = "") {
        const auto trace = folder / name;
        std::filesystem::remove_all(folder / "data");
        const auto result = TestSupport::RunGame("--headless --scene 1 --frames 4000 --autoplay --data-dir '" +
                                                 (folder / "data").string() + "' --events '" + trace.string() +
                                                 "' " + extra);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return TraceTest::ReadTrace(trace);
    }

    TestSupport::TempDir folder;
};

int64_t FirstFrame(const std::vector<Json>& events) {
    return events.empty() ? -1 : events.front()["frame"].get<int64_t>();
}

TEST_F(AutoplayTest, TheBotSwipesIntoOtherLanesMergesAndAnswersTheResultWindow) {
    const std::vector<Json> lines = Play("run.jsonl", "--seed 7");
    ASSERT_FALSE(lines.empty());

    // It closed the start tutorial with a tap, so the run began.
    EXPECT_FALSE(TraceTest::Events(lines, "OnTutorialClose").empty());
    // Lane changes that follow its strokes: a lane state line within a few frames of a touch.
    const auto touches = TraceTest::Events(lines, "OnTouchBegan");
    int steered = 0;
    for (const Json& state : TraceTest::OfKind(lines, "state")) {
        if (state["cause"] != "lane") continue;
        const int64_t frame = state["frame"].get<int64_t>();
        for (const Json& touch : touches) {
            const int64_t began = touch["frame"].get<int64_t>();
            if (began < frame && frame - began <= 6) {
                ++steered;
                break;
            }
        }
    }
    EXPECT_GE(steered, 2) << "the bot's swipes changed lanes " << steered << " times";
    // Merges with cars of the player's kind.
    const auto merges = TraceTest::Events(lines, "OnPlayerCurrentMergeIndexChange");
    EXPECT_GE(merges.size(), 1u);
    // The run ended in a result, and the bot tapped "Next" after a win or "Replay" after a loss.
    const int64_t won = FirstFrame(TraceTest::Events(lines, "WinLevel"));
    const int64_t lost = FirstFrame(TraceTest::Events(lines, "LoseLevel"));
    ASSERT_TRUE(won > 0 || lost > 0) << "no result in 4000 frames";
    if (won > 0 && (lost < 0 || won < lost)) {
        EXPECT_GT(FirstFrame(TraceTest::Events(lines, "OnPlayNextLevelClick")), won);
    } else {
        EXPECT_GT(FirstFrame(TraceTest::Events(lines, "OnRestartLevelButtonClick")), lost);
    }
}

TEST_F(AutoplayTest, TheSameSeedAndSkillPlayTheSameRun) {
    const std::string extra = "--seed 12 --autoplay-skill 0.4";
    Play("a.jsonl", extra);
    Play("b.jsonl", extra);
    const std::string a = TraceTest::ReadAll(folder / "a.jsonl");
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == TraceTest::ReadAll(folder / "b.jsonl")) << "two runs with the same seed differ";
}

TEST(AutoplayCommandLine, ConflictingOrOutOfRangeOptionsExitWithTwo) {
    TestSupport::TempDir folder;
    const std::string script = (folder / "input.txt").string();
    TestSupport::RunCommand("echo 'at 5 tap 10 10' > '" + script + "'");
    for (const std::string& arguments : {"--headless --autoplay --input '" + script + "'",
                                        std::string("--headless --autoplay --autoplay-skill 1.5"),
                                        std::string("--headless --autoplay --autoplay-skill -0.1")}) {
        SCOPED_TRACE(arguments);
        const auto result = TestSupport::RunGame(arguments + " --frames 1");
        EXPECT_EQ(result.exitCode, 2) << result.output;
    }
}

}  // namespace
