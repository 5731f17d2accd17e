// The real binary, headless, with a temporary data directory: boot to the first level, the
// profile at exit (defaults plus the first level start), the game-start report, and a run that meets a damaged stored profile.

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/ProfileText.h"

#include "engine/storage/KeyValueStore.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

const std::string& DEFAULT_TEXT = TestSupport::DEFAULT_PROFILE_TEXT;

// The default profile after the first level's first start: the start tutorial has been shown
// (a tap closed its window, so the level reloaded, and a second tap closed the first-start
// window), that start counted as the first attempt, and the car's first two seconds on the road
// paid two coins (one a second at the first car level), which the quit save keeps.
std::string AfterFirstLevelStart() {
    std::string text = DEFAULT_TEXT;
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    replace(R"("AttemptNumPassLevel":0)", R"("AttemptNumPassLevel":1)");
    replace(R"("tutorialStartTipWasShow":false)", R"("tutorialStartTipWasShow":true)");
    replace(R"("coinsCount":0)", R"("coinsCount":2)");
    return text;
}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The stored text with its quit stamp taken out (set back to 0), and the stamp itself.
std::string WithoutStamp(const std::string& text, int64_t& stamp) {
    static const std::regex field(R"("lastApplicationWorkTime":(\d+))");
    std::smatch match;
    stamp = std::regex_search(text, match, field) ? std::stoll(match[1]) : -1;
    return std::regex_replace(text, field, R"("lastApplicationWorkTime":0)");
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int ErrorLines(const std::string& output) {
    int count = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) count += line.rfind("error: ", 0) == 0 ? 1 : 0;
    return count;
}

std::string RunGameIn(const TestSupport::TempDir& dir, int& exitCode) {
    // A tap anywhere closes the start tutorial's window, another the first-start window after
    // the reload; then the car drives for two seconds and a bit.
    const std::filesystem::path taps = dir.Path() / "close-windows.txt";
    std::ofstream(taps) << "at 30 tap 540 960\nat 40 tap 540 960\n";
    const auto result = TestSupport::RunGame("--headless --data-dir '" + dir.Path().string() +
                                             "' --frames 150 --seed 1 --input '" + taps.string() + "'");
    exitCode = result.exitCode;
    return result.output;
}

TEST(HeadlessRun, BootsIntoTheFirstLevelAndLeavesTheDefaultProfileAndTheGameStartReport) {
    TestSupport::TempDir dir;
    const int64_t before = Now();
    int exitCode = -1;
    const std::string output = RunGameIn(dir, exitCode);
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_EQ(ErrorLines(output), 0) << output;

    auto store = Engine::KeyValueStore::OpenInDirectory(dir.Path());
    int64_t stamp = 0;
    EXPECT_EQ(WithoutStamp(store->GetString("PlayerInfo"), stamp), AfterFirstLevelStart());
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, Now());
    EXPECT_EQ(store->Count(), 1u);

    const std::string analytics = ReadFile(dir / "analytics.jsonl");
    EXPECT_NE(analytics.find(R"("kind":"GameStart")"), std::string::npos) << analytics;
    // The level's manager ran: only a level scene has one, and its quit call saved the profile.
    EXPECT_NE(analytics.find(R"("kind":"GameAnalyticsInitialize")"), std::string::npos);
}

TEST(HeadlessRun, ADamagedStoredProfileIsKeptAsideAndTheRunStartsFresh) {
    TestSupport::TempDir dir;
    {
        auto store = Engine::KeyValueStore::OpenInDirectory(dir.Path());
        store->SetString("PlayerInfo", "not json");
        ASSERT_TRUE(store->Flush());
    }
    int exitCode = -1;
    const std::string output = RunGameIn(dir, exitCode);
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_EQ(ErrorLines(output), 1) << output;
    EXPECT_NE(output.find("PlayerInfo.damaged"), std::string::npos) << output;

    auto store = Engine::KeyValueStore::OpenInDirectory(dir.Path());
    EXPECT_EQ(store->GetString("PlayerInfo.damaged"), "not json");
    int64_t stamp = 0;
    EXPECT_EQ(WithoutStamp(store->GetString("PlayerInfo"), stamp), AfterFirstLevelStart()) << "started from defaults";
}

}  // namespace
