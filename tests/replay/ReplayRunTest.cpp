// Record and replay with the real game binary on the real level: a recorded run replayed gives
// the same run trace byte for byte and ends with the same profile, whether the input came from
// the bot, a driver or a window; a recording from another version or other assets, or one that
// is cut short or damaged, is refused with one line; wrong arguments stop before the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/PlayerInfo.h"
#include "engine/storage/KeyValueStore.h"
#include "events/Constants.h"
#include "replay/ReplayFile.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/StoredProfile.h"
#include "trace/TraceFile.h"

namespace {

namespace fs = std::filesystem;
using TraceTest::Json;

class ReplayRunTest : public ::testing::Test {
protected:
    // Records a headless or window run of level 1 (build index 1) into run.rgr and its trace into
    // recorded.jsonl, from a fresh data folder or from one whose profile has seen the tutorial.
    void Record(const std::string& arguments, bool tutorialSeen = false) {
        fs::remove_all(folder / "data");
        if (tutorialSeen) {
            ASSERT_TRUE(TestSupport::StoreProfile(folder / "data", TestSupport::TutorialSeenProfile()));
        }
        const auto result = TestSupport::RunGame("--scene 1 --data-dir '" + Path("data") + "' --record '" +
                                                 Path("run.rgr") + "' --events '" + Path("recorded.jsonl") + "' " +
                                                 arguments);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    TestSupport::ProcessResult Replay(const std::string& arguments, const std::string& file = "run.rgr") {
        fs::remove_all(folder / "replayed");
        return TestSupport::RunGame("--replay '" + Path(file) + "' --data-dir '" + Path("replayed") + "' --events '" +
                                    Path("replayed.jsonl") + "' " + arguments);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::string Read(const std::string& name) const { return TraceTest::ReadAll(folder / name); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    // The stored profile as JSON, without the wall-clock time of the last run.
    Json Profile(const std::string& data) const {
        auto store = Engine::KeyValueStore::OpenInDirectory(folder / data);
        Json info = Json::parse(store->GetString(Utilities::Constants::PLAYER_INFO_KEY_PREFIX, "{}"));
        info.erase("lastApplicationWorkTime");
        return info;
    }

    TestSupport::TempDir folder;
};

// The check line again after an edit, as a file written elsewhere (another version, say) has.
std::string Reseal(std::string text) {
    text.erase(text.rfind("check "));
    Fnv1a hash;
    hash.Add(text);
    return text + "check " + FormatReplayHash(hash.value) + "\n";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(ReplayRunTest, ABotRunWithTrafficMergesAndACrashReplaysToTheSameTraceAndProfile) {
    // The weakest bot on seed 4 merges, is caught up in crashes and loses level 1, then taps "Replay".
    Record("--headless --frames 4000 --autoplay --autoplay-skill 0 --seed 4");
    const std::vector<Json> lines = TraceTest::ReadTrace(folder / "recorded.jsonl");
    int traffic = 0;
    for (const Json& state : TraceTest::OfKind(lines, "state")) traffic = std::max(traffic, state.value("traffic", 0));
    EXPECT_GE(traffic, 5) << "the run had no traffic";
    EXPECT_GE(TraceTest::Events(lines, "OnPlayerCurrentMergeIndexChange").size(), 2u) << "no merges";
    EXPECT_FALSE(TraceTest::Events(lines, "LoseLevel").empty()) << "the car never crashed out";
    EXPECT_FALSE(TraceTest::Events(lines, "OnRestartLevelButtonClick").empty());
    // The bot's touches are in the file, frame by frame.
    const std::string recording = Read("run.rgr");
    EXPECT_NE(recording.find(" down 0 "), std::string::npos);
    EXPECT_NE(recording.find(" move "), std::string::npos);

    // Played back with no bot: only the recorded input drives it.
    const auto result = Replay("--headless");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("replayed all 4000 frames; the profile ends as recorded"), std::string::npos)
        << result.output;
    EXPECT_TRUE(Read("recorded.jsonl") == Read("replayed.jsonl")) << "the replay's trace differs from the run's";
    EXPECT_EQ(Profile("replayed"), Profile("data"));
    EXPECT_GT(Profile("data").value("coinsCount", 0), 0) << "the run earned nothing, so the profile shows little";
}

TEST_F(ReplayRunTest, RunsOfEveryInputReplayToTheSameTrace) {
    struct Case {
        const char* name;
        std::string record;
        bool tutorialSeen;
        std::string replay;
    };
    const std::vector<Case> cases = {
        // The driver steers without input; the recording names it and the replay brings it back.
        {"crash driver", "--headless --frames 2400 --autodrive crash --seed 1", false, "--headless"},
        // A stored profile that has seen the tutorial: the replay starts from it, not from a fresh one.
        {"scripted keys from a stored profile", "--headless --frames 300 --seed 5 --input '" + Path("keys.txt") + "'",
         true, "--headless"},
        // A window run: real frame times that vary, replayed headless and in a window.
        {"window, replayed headless", "--frames 240 --autoplay --seed 3", false, "--headless"},
        {"window, replayed in a window", "--frames 240 --autoplay --seed 3", false, ""},
    };
    Write("keys.txt", "at 20 key tap LeftArrow\nat 60 key down RightArrow\nafter 30 key up RightArrow\n"
                      "at 120 tap 540 960\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record(c.record, c.tutorialSeen);
        const auto result = Replay(c.replay);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::string recorded = Read("recorded.jsonl");
        EXPECT_GT(recorded.size(), 1000u);
        EXPECT_TRUE(recorded == Read("replayed.jsonl")) << "the replay's trace differs from the run's";
        EXPECT_EQ(Profile("replayed"), Profile("data"));
    }
    // The window run's frames did not all last the same: the recording holds their times (which
    // frames change depends on the machine's timing, so any change after the first frame counts).
    std::istringstream lines(Read("run.rgr"));
    int changedTimes = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" dt ");
        if (at != std::string::npos && at > 0 && line.find_first_not_of("0123456789") == at) ++changedTimes;
    }
    EXPECT_GE(changedTimes, 2);
}

TEST_F(ReplayRunTest, ARecordingThatDoesNotFitIsRefusedWithOneLine) {
    Record("--headless --frames 300 --autoplay --seed 4");
    const std::string good = Read("run.rgr");
    // Other assets: a copy with one file changed (still valid JSON) and one added.
    const fs::path assets = folder / "assets";
    fs::copy(fs::path(ROADGAME_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "Settings" / "Physics.json", std::ios::app) << "\n";
    std::ofstream(assets / "notes.txt") << "new\n";
    const std::string otherAssets = "--assets '" + assets.string() + "'";

    const size_t body = good.find("\nframes\n") + 8;
    const size_t cutLine = 1 + std::count(good.begin(), good.begin() + static_cast<long>(body), '\n');
    std::string garbled = good;
    garbled[body + 1] = '\x01';

    struct Case {
        const char* name;
        std::string file;
        std::string arguments;
        std::string line;  // the refusal line, after "roadgame: --replay FILE: "
    };
    const std::vector<Case> cases = {
        {"another game version", Reseal(Replace(good, "\ngame " + std::string(GameVersion()), "\ngame 0.0.1")), "",
         "recorded by game version 0.0.1, this is " + std::string(GameVersion()) +
             "; --replay-anyway plays it regardless"},
        {"other assets", good, otherAssets,
         "recorded with other assets than " + assets.string() +
             " (2 files differ: Settings/Physics.json changed, notes.txt added); --replay-anyway plays it regardless"},
        {"cut short", good.substr(0, body + 3), "",
         "line " + std::to_string(cutLine) + ", byte " + std::to_string(body + 4) +
             ": the file ends in the middle of this line: it was cut short"},
        {"a garbled byte", garbled, "",
         "line " + std::to_string(cutLine) + ", byte " + std::to_string(body + 2) +
             ": byte 0x01 is not text: the file is damaged"},
        {"a missing file", "", "", "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.file.empty() ? "missing.rgr" : "case.rgr";
        if (!c.file.empty()) Write(name, c.file);
        const auto result = Replay(c.arguments, name);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        const std::string line = "roadgame: --replay " + Path(name) + ": " + c.line + "\n";
        EXPECT_EQ(result.output, line);
        EXPECT_FALSE(fs::exists(folder / "replayed.jsonl") && fs::file_size(folder / "replayed.jsonl") > 0 &&
                     Read("replayed.jsonl").find("\"kind\":\"event\"") != std::string::npos)
            << "a refused recording still ran";
        fs::remove(folder / "replayed.jsonl");
    }
}

TEST_F(ReplayRunTest, ReplayAnywayPlaysARecordingFromAnotherVersionOrOtherAssets) {
    Record("--headless --frames 600 --autoplay --seed 4");
    Write("other.rgr", Reseal(Replace(Read("run.rgr"), "\ngame " + std::string(GameVersion()), "\ngame 0.0.1")));
    const fs::path assets = folder / "assets";
    fs::copy(fs::path(ROADGAME_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "notes.txt") << "new\n";
    for (const auto& [file, arguments] : std::vector<std::pair<std::string, std::string>>{
             {"other.rgr", ""}, {"run.rgr", "--assets '" + assets.string() + "'"}}) {
        SCOPED_TRACE(file + " " + arguments);
        const auto result = Replay("--headless --replay-anyway " + arguments, file);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("; playing it anyway (--replay-anyway)"), std::string::npos) << result.output;
        // Nothing that matters to the run differs, so it is still the same run.
        EXPECT_TRUE(Read("recorded.jsonl") == Read("replayed.jsonl"));
    }
}

TEST_F(ReplayRunTest, AReplayThatLeavesTheRecordingSaysByWhichFrameAndFails) {
    Record("--headless --frames 600 --autoplay --seed 4");
    const std::string good = Read("run.rgr");
    // Each second's check of the random numbers, as the run had them.
    const size_t check = good.find("\n121 random ");
    ASSERT_NE(check, std::string::npos);
    EXPECT_NE(good.find("\n61 random "), std::string::npos);
    std::string edited = good;
    edited.replace(check + 12, 16, "0123456789abcdef");
    Write("edited.rgr", Reseal(edited));
    const auto result = Replay("--headless", "edited.rgr");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("the run left the recording by frame 121: the game drew other random numbers than "
                                 "the recorded run did"),
              std::string::npos)
        << result.output;
}

TEST_F(ReplayRunTest, AReplayThatEndsWithAnotherProfileSaysWhereAndFails) {
    Record("--headless --frames 600 --autoplay --seed 4");
    const std::string good = Read("run.rgr");
    // The recorded end profile claims coins the run never earned.
    const size_t end = good.find("\nend-prefs ");
    const size_t coins = good.find("coinsCount\\\":", end);
    ASSERT_NE(coins, std::string::npos) << good.substr(end);
    std::string edited = good;
    edited.insert(coins + 13, "7");
    Write("edited.rgr", Reseal(edited));
    const auto result = Replay("--headless", "edited.rgr");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("the profile ends differently from the recording: PlayerInfo.coinsCount: recorded 7"),
              std::string::npos)
        << result.output;
}

TEST_F(ReplayRunTest, ARecordedLossOfWindowFocusPausesTheReplayOnItsFrame) {
    // What a window records when the player switches away during the run: the game pauses.
    Record("--headless --frames 400 --autoplay --seed 4");
    EXPECT_TRUE(TraceTest::Events(TraceTest::ReadTrace(folder / "recorded.jsonl"), "Pause").empty());
    // In frame order: before the first line of a later frame.
    std::string text = Read("run.rgr");
    size_t at = text.find("\nframes\n") + 8;
    while (text.compare(at, 4, "end ") != 0 && std::stoll(text.substr(at)) <= 300) at = text.find('\n', at) + 1;
    text.insert(at, "300 focus no\n");
    Write("focus.rgr", Reseal(text));
    const auto result = Replay("--headless", "focus.rgr");
    // Played, not refused; the paused run may end with another profile than the recorded one.
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.output;
    const auto pauses = TraceTest::Events(TraceTest::ReadTrace(folder / "replayed.jsonl"), "Pause");
    ASSERT_EQ(pauses.size(), 1u);
    // The window reports it between frames 299 and 300, as it did in the recorded run: the
    // trace names the frame that ended last.
    EXPECT_EQ(pauses[0]["frame"], 299);
}

TEST_F(ReplayRunTest, ARecordingThatEndedByQuittingReplaysToTheSameEnd) {
    // The last frame of a run is its end: a replay cut shorter says it compared no profile.
    Record("--headless --frames 200 --autoplay --seed 4");
    const std::string text = Reseal(Replace(Read("run.rgr"), "\nend 200 frames\n", "\nend 200 quit\n"));
    Write("quit.rgr", text);
    auto result = Replay("--headless", "quit.rgr");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(TraceTest::ReadTrace(folder / "replayed.jsonl").back()["reason"], "quit");
    result = Replay("--headless --frames 50", "quit.rgr");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<Json> lines = TraceTest::ReadTrace(folder / "replayed.jsonl");
    EXPECT_EQ(lines.back()["reason"], "frames");
    EXPECT_EQ(lines.back()["frame"], 50);
    EXPECT_NE(result.output.find("replayed 50 of 200 frames"), std::string::npos) << result.output;
}

TEST_F(ReplayRunTest, WrongArgumentsStopBeforeTheRunWithExitTwo) {
    Record("--headless --frames 30 --seed 4");
    fs::create_directories(folder / "full");
    std::ofstream(folder / "full" / "keep.txt") << "a player's file\n";
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"--headless --frames 5 --record '" + Path("b.rgr") + "' --replay '" + Path("run.rgr") + "'",
         "roadgame: --record and --replay both given; record a new run or replay one, not both"},
        {"--headless --frames 5 --record '" + Path("no/such/folder/x.rgr") + "'",
         "roadgame: --record: can't write " + Path("no/such/folder/x.rgr") +
             ": No such file or directory; give a file in a folder that exists and can be written"},
        {"--headless --replay-anyway", "roadgame: --replay-anyway goes with --replay FILE"},
        {"--headless --frames 5 --autodrive sideways --record '" + Path("b.rgr") + "'",
         "--autodrive \"sideways\": use merge, crash or chase"},
        {"--headless --replay '" + Path("run.rgr") + "' --seed 3",
         "roadgame: --seed and --replay both given; the recording says how its run started and what its input was, "
         "so leave out --seed"},
        {"--headless --replay '" + Path("run.rgr") + "' --autoplay", "roadgame: --autoplay and --replay both given"},
        {"--headless --replay '" + Path("run.rgr") + "' --data-dir '" + Path("full") + "'",
         "roadgame: --replay: --data-dir " + Path("full") + " is not empty"},
    };
    for (const Case& c : cases) {
        const auto result = TestSupport::RunGame(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
    }
    EXPECT_FALSE(fs::exists(folder / "b.rgr"));
    EXPECT_EQ(TraceTest::ReadAll(folder / "full" / "keep.txt"), "a player's file\n");
    // A run that can't start leaves no half-written recording behind.
    const auto result = TestSupport::RunGame("--headless --frames 5 --scene 99 --record '" + Path("c.rgr") + "'");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_FALSE(fs::exists(folder / "c.rgr"));
}

}  // namespace
