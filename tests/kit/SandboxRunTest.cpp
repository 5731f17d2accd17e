// The kit sandbox level, run headless from the real build order and assets with scripted keys:
// the runner changes lanes (stopped at the kerb), picks coins up, a barrier stuns it, and a wave
// from the tower damages and stuns the crates within its reach and nothing beyond.

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

// Each test passes this position to --scene, so inserting a scene ahead of it in the list would
// make them load a different level.
constexpr int kSandboxIndex = 3;  // appended at the end of assets/build.json

// A file that can't be opened gives an empty string, not an error, so a missing trace shows up
// later as empty payload lists.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Payloads of the trace lines of one bus event, in order.
std::vector<std::string> Payloads(const std::string& trace, const std::string& event) {
    std::vector<std::string> found;
    // The event name goes into the pattern unescaped, so it must hold no regex metacharacters. The
    // capture runs to the first closing bracket: "payload":[true,false] gives true,false, while a
    // payload with a nested array would be cut short.
    const std::regex line("\"event\":\"" + event + "\",\"payload\":\\[([^\\]]*)\\]");
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), line); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

TEST(SandboxRun, TheRunnerChangesLanesAndPicksUpAndAWaveReachesOnlyWhatIsInRange) {
    TestSupport::TempDir dir;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // script before the game starts and reads it.
    std::ofstream(dir / "keys.txt") << "at 20 key tap RightArrow\n"
                                       "at 60 key tap RightArrow\n"  // already next to the kerb
                                       "at 100 key tap LeftArrow\n"
                                       "at 240 key tap Space\n"
                                       "at 420 key tap LeftArrow\n";
    const auto result = TestSupport::RunGame("--headless --scene " + std::to_string(kSandboxIndex) +
                                             " --frames 600 --seed 1 --data-dir '" + dir.Path().string() +
                                             "' --input '" + (dir / "keys.txt").string() + "' --events '" +
                                             (dir / "trace.jsonl").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("error: "), std::string::npos) << result.output;
    const std::string trace = ReadFile(dir / "trace.jsonl");

    // Four lane keys but three events: 1 from the tap at frame 20, nothing from frame 60, 0 from
    // frame 100 and -1 from frame 420.
    EXPECT_EQ(Payloads(trace, "OnRunnerLane"), (std::vector<std::string>{"1", "0", "-1"}))
        << "the second flick to the right is stopped by the kerb";
    const auto pickUps = Payloads(trace, "OnRunnerPickUp");
    ASSERT_GE(pickUps.size(), 5u);
    EXPECT_EQ(pickUps.front(), "1");

    // Stuns: the crates the wave reached, then the runner at a barrier.
    std::vector<std::string> stunned;
    // The stun payload carries the object's name as a JSON field. A payload without one is
    // skipped, and the membership checks below then notice the missing name.
    for (const std::string& payload : Payloads(trace, "OnStun")) {
        std::smatch name;
        if (std::regex_search(payload, name, std::regex("\"object\":\"([^\"]+)\""))) stunned.push_back(name[1]);
    }
    for (const char* crate : {"Crate A", "Crate B", "Crate C", "Crate F", "Runner body"}) {
        EXPECT_NE(std::find(stunned.begin(), stunned.end(), crate), stunned.end()) << crate;
    }
    for (const char* crate : {"Crate far D", "Crate far E"}) {
        EXPECT_EQ(std::find(stunned.begin(), stunned.end(), crate), stunned.end()) << crate << " is beyond the reach";
    }

    // The report after the wave: health of each crate by its distance from the tower (reach 10 m).
    const std::regex report(R"(after wave: ([^\n]+) at ([0-9.]+) m: heals ([0-9]+)/100, stunned (yes|no))");
    // Without these counts a run that printed no report line would pass, since the loop would then
    // check nothing.
    int reached = 0, spared = 0;
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), report);
         it != std::sregex_iterator(); ++it) {
        const float distance = std::stof((*it)[2]);
        const int heals = std::stoi((*it)[3]);
        if (distance < 10.0f) {
            ++reached;
            // 100 - 20 × 2 leaves 60, so a crate damaged twice by the wave would fail here.
            EXPECT_EQ(heals, 60) << (*it)[1] << ": 20 power × 2";
            EXPECT_EQ((*it)[4], "yes");
        } else {
            ++spared;
            EXPECT_EQ(heals, 100) << (*it)[1];
            EXPECT_EQ((*it)[4], "no");
        }
    }
    EXPECT_EQ(reached, 4);
    EXPECT_EQ(spared, 2);
}

TEST(SandboxRun, TheCameraKeyCyclesThroughTheFourFreeCameras) {
    TestSupport::TempDir dir;
    std::ofstream(dir / "keys.txt") << "at 10 key tap C\nat 20 key tap C\nat 30 key tap C\nat 40 key tap C\n";
    const auto result = TestSupport::RunGame("--headless --scene " + std::to_string(kSandboxIndex) +
                                             " --frames 50 --data-dir '" + dir.Path().string() + "' --input '" +
                                             (dir / "keys.txt").string() + "' --events '" +
                                             (dir / "trace.jsonl").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Four taps give five events because the level announces its starting camera too; the fourth
    // tap wraps round to the chase camera. String payloads keep their JSON quotes.
    EXPECT_EQ(Payloads(ReadFile(dir / "trace.jsonl"), "OnCameraMode"),
              (std::vector<std::string>{"\"Chase camera\"", "\"Orbit camera\"", "\"Pan camera\"",
                                        "\"Free-fly camera\"", "\"Chase camera\""}));
}

TEST(SandboxRun, TheEndOfTheTrackEndsTheGameOnceAndTheLevelReloads) {
    TestSupport::TempDir dir;
    // No keys are sent, so the runner gets to the end unaided. 2000 frames must be enough to get
    // there and reload, yet too few to reach the end a second time, or OnGameOver would appear
    // twice.
    const auto result = TestSupport::RunGame("--headless --scene " + std::to_string(kSandboxIndex) +
                                             " --frames 2000 --data-dir '" + dir.Path().string() + "' --events '" +
                                             (dir / "trace.jsonl").string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string trace = ReadFile(dir / "trace.jsonl");
    EXPECT_EQ(Payloads(trace, "OnGameOver"), (std::vector<std::string>{"true,false"}));
    // A level start publishes the camera mode once, so two events with no key pressed mean one
    // first load and one reload.
    EXPECT_EQ(Payloads(trace, "OnCameraMode").size(), 2u) << "the level started again after the end";
}

}  // namespace
