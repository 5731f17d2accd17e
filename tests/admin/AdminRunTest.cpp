// The admin panel in the real game: a headless level 1 run with --admin, steered by scripted
// taps on the panel's corner spot and its controls, read back through the run trace and the
// stored profile.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/PlayerInfo.h"
#include "engine/storage/KeyValueStore.h"
#include "events/Constants.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/StoredProfile.h"

namespace {

// Canvas and screen are both 1080 × 1920 here, origin bottom-left; the panel's spot lies over
// the level label at the top centre.
constexpr const char* OPEN_PANEL =
    "at 20 tap 540 1810\nafter 4 tap 540 1810\nafter 4 tap 540 1810\nafter 4 tap 540 1810\nafter 4 tap 540 1810\n";
constexpr int HUNDRED_COINS_Y = 296;
constexpr int SKIP_LEVEL_Y = 116;
constexpr int CAR_EVERY_METER_Y = 983;

class AdminRunTest : public ::testing::Test {
protected:
    /// A stored profile that has seen the start tutorial, with `coins`.
    void SeedProfile(int coins) {
        StorageData::PlayerInfo info = TestSupport::TutorialSeenProfile();
        info.coinsCount = coins;
        ASSERT_TRUE(TestSupport::StoreProfile(data.Path(), info));
    }

    StorageData::PlayerInfo StoredProfile() {
        auto store = Engine::KeyValueStore::OpenInDirectory(data.Path());
        auto info = StorageData::PlayerInfo::FromJson(store->GetString(Utilities::Constants::PLAYER_INFO_KEY_PREFIX));
        EXPECT_TRUE(info.has_value());
        return info.value_or(StorageData::PlayerInfo());
    }

    /// Runs level 1 for `frames` with the admin switch and `script`; returns the trace lines.
    std::vector<nlohmann::json> Run(const std::string& script, int frames, const std::string& extra = "--admin") {
        const auto input = data.Path() / "input.txt";
        std::ofstream(input) << script;
        const auto events = data.Path() / "events.jsonl";
        const auto result = TestSupport::RunGame("--headless --scene 1 --seed 3 --size 1080x1920 --frames " +
                                                 std::to_string(frames) + " " + extra + " --data-dir '" +
                                                 data.Path().string() + "' --input '" + input.string() +
                                                 "' --events '" + events.string() + "'");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        std::vector<nlohmann::json> lines;
        std::ifstream in(events);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    /// Largest number of live traffic cars in the state lines.
    static int MaxTraffic(const std::vector<nlohmann::json>& lines) {
        int most = 0;
        for (const auto& line : lines) {
            if (line.value("kind", "") == "state") most = std::max(most, line.value("traffic", 0));
        }
        return most;
    }

    static int Count(const std::vector<nlohmann::json>& lines, const std::string& event) {
        int n = 0;
        for (const auto& line : lines) n += line.value("event", "") == event;
        return n;
    }

    TestSupport::TempDir data;
};

// The run pays its own coins too, so each case is compared with the same run without the tap.
TEST_F(AdminRunTest, HundredCoinsReachTheStoredProfileExactlyOnce) {
    const std::string tap = "after 20 tap 540 " + std::to_string(HUNDRED_COINS_Y) + "\n";
    SeedProfile(250);
    Run(OPEN_PANEL, 120);
    const int withoutCheat = StoredProfile().coinsCount;
    SeedProfile(250);
    Run(std::string(OPEN_PANEL) + tap, 120);
    EXPECT_EQ(StoredProfile().coinsCount, withoutCheat + 100);
}

TEST_F(AdminRunTest, SkipLevelWinsTheLevel) {
    SeedProfile(0);
    std::string script = OPEN_PANEL;
    script += "after 20 tap 540 " + std::to_string(SKIP_LEVEL_Y) + "\n";
    const auto lines = Run(script, 160);
    EXPECT_EQ(Count(lines, "OnSkipLevelClick"), 1);
    EXPECT_EQ(Count(lines, "WinLevel"), 1);
}

TEST_F(AdminRunTest, TheTrafficSliderThickensTrafficInTheSameRun) {
    // A fresh profile: the tutorial and the first-start window close on the first two taps, then
    // the panel opens.
    const std::string open = "at 40 tap 540 960\nat 70 tap 540 960\nat 100 tap 540 1810\nafter 4 tap 540 1810\n"
                             "after 4 tap 540 1810\nafter 4 tap 540 1810\nafter 4 tap 540 1810\n";
    const auto plain = Run(open, 1500);
    // Drag the spacing slider's handle to its left end (a car every metre), then close the panel.
    const std::string drag = "after 10 press 140 " + std::to_string(CAR_EVERY_METER_Y) + "\nafter 1 move 60 " +
                             std::to_string(CAR_EVERY_METER_Y) + " over 5\nafter 5 release\nafter 5 tap 540 1810\n";
    const auto dense = Run(open + drag, 1500);
    EXPECT_GT(MaxTraffic(dense), 3 * MaxTraffic(plain)) << "plain run: " << MaxTraffic(plain);
}

}  // namespace
