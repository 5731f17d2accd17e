// The level's windows in real headless runs of the game, driven by scripted taps and read back
// from the run trace (--events), the saved profile and the analytics log: the first-launch
// tutorial and the reload into the run, pause and resume, the lose and win results with their
// Replay and Next buttons, and the sound and music switches kept across a restart.
//
// Tap positions are the template's layout on the 1080 x 1920 headless screen (origin bottom-left).

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/KeyValueStore.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using Json = nlohmann::json;

constexpr const char* CLOSE_START_WINDOWS = "at 40 tap 540 960\nat 70 tap 540 960\n";
constexpr const char* PAUSE_BUTTON = "112 1808";
constexpr const char* RESUME_BUTTON = "540 1160";
constexpr const char* SOUND_BUTTON = "390 920";
constexpr const char* MUSIC_BUTTON = "690 920";
constexpr const char* REPLAY_BUTTON = "540 640";
constexpr const char* NEXT_BUTTON = "540 630";

struct GameRun {
    int exitCode = -1;
    std::string output;
    std::vector<Json> lines;

    /// Event lines named `name` (and, when given, whose first payload object is `object`).
    std::vector<Json> Events(const std::string& name, const std::string& object = "") const {
        std::vector<Json> found;
        for (const Json& line : lines) {
            if (line.value("kind", "") != "event" || line.value("event", "") != name) continue;
            if (!object.empty()) {
                const Json& payload = line["payload"];
                if (payload.empty() || !payload[0].is_object() || payload[0].value("object", "") != object) continue;
            }
            found.push_back(line);
        }
        return found;
    }
    /// Frame of the first such event, or −1.
    int64_t FirstFrame(const std::string& name, const std::string& object = "") const {
        const auto found = Events(name, object);
        return found.empty() ? -1 : found.front()["frame"].get<int64_t>();
    }
    /// Game time of the last trace line at or before `frame`.
    double TimeAt(int64_t frame) const {
        double time = 0.0;
        for (const Json& line : lines) {
            if (line["frame"].get<int64_t>() > frame) break;
            time = line["time"].get<double>();
        }
        return time;
    }
};

class LevelWindowsRun : public ::testing::Test {
protected:
    /// Runs the game on the data folder `dir` (the test's own by default).
    GameRun Play(const std::string& script, int frames, int seed = 1, const std::string& extra = "",
             const TestSupport::TempDir* dir = nullptr) {
        const TestSupport::TempDir& folder = dir ? *dir : data;
        const std::filesystem::path input = files.Path() / ("input" + std::to_string(runs_) + ".txt");
        const std::filesystem::path trace = files.Path() / ("events" + std::to_string(runs_) + ".jsonl");
        ++runs_;
        std::ofstream(input) << script;
        const auto result = TestSupport::RunGame("--headless --data-dir '" + folder.Path().string() + "' --frames " +
                                                 std::to_string(frames) + " --seed " + std::to_string(seed) +
                                                 " --input '" + input.string() + "' --events '" + trace.string() +
                                                 "' " + extra);
        GameRun run;
        run.exitCode = result.exitCode;
        run.output = result.output;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) run.lines.push_back(Json::parse(line));
        }
        return run;
    }
    Json Profile() const {
        auto store = Engine::KeyValueStore::OpenInDirectory(data.Path());
        return Json::parse(store->GetString("PlayerInfo"));
    }
    /// "LevelStart" levels of the analytics log, in order.
    static std::vector<int> LevelStarts(const TestSupport::TempDir& dir) {
        std::vector<int> levels;
        std::ifstream in(dir.Path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const Json entry = Json::parse(line, nullptr, false);
            if (entry.is_object() && entry.value("kind", "") == "LevelStart") levels.push_back(entry.value("level", 0));
        }
        return levels;
    }
    /// One line of the input script.
    static std::string At(int64_t frame, const std::string& what) {
        return "at " + std::to_string(frame) + " " + what + "\n";
    }

    TestSupport::TempDir data;
    /// A second data folder, for a repeat of a run from a fresh profile.
    TestSupport::TempDir repeat;
    /// Input scripts and traces.
    TestSupport::TempDir files;

private:
    int runs_ = 0;
};

TEST_F(LevelWindowsRun, TheFirstLaunchShowsTheTutorialAndATapReloadsTheLevelIntoItsStart) {
    const GameRun run = Play("at 40 tap 540 960\n", 120);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const int64_t shown = run.FirstFrame("OnPopUpShow", "TutorialWindow");
    ASSERT_GT(shown, 0) << "the tutorial window opened";
    EXPECT_LT(run.FirstFrame("ShowTutorialPopUp"), shown);
    const int64_t closed = run.FirstFrame("OnTutorialClose", "TutorialWindow");
    EXPECT_EQ(closed, 41) << "the tap of frame 40 closed it";
    // The reloaded level starts its run: the HUD pushes the switches again and the "GO!"
    // sequence raises the first-start pause, whose window opens frozen.
    EXPECT_EQ(run.Events("OnMusicButtonClickSetValue").size(), 2u);
    EXPECT_GT(run.FirstFrame("PausePlay"), closed);
    EXPECT_GT(run.FirstFrame("OnPopUpShow", "StartWindow"), closed);
    EXPECT_TRUE(Profile()["tutorialStartTipWasShow"].get<bool>());

    // The next launch goes straight to the run.
    const GameRun again = Play("", 60);
    EXPECT_EQ(again.FirstFrame("ShowTutorialPopUp"), -1);
    EXPECT_GT(again.FirstFrame("PausePlay"), 0);
}

TEST_F(LevelWindowsRun, ThePauseButtonStopsGameTimeAndResumeGoesOn) {
    const GameRun run = Play(std::string(CLOSE_START_WINDOWS) + At(200, std::string("tap ") + PAUSE_BUTTON) +
                             At(320, std::string("tap ") + RESUME_BUTTON),
                         420);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const int64_t paused = run.FirstFrame("Pause");
    ASSERT_GT(paused, 200) << "the pause button raised Pause";
    EXPECT_GT(run.FirstFrame("OnPauseButtonClick"), 0);
    EXPECT_GT(run.FirstFrame("OnPopUpShow", "PauseWindow"), 0);
    const double stoppedAt = run.TimeAt(paused + 1);
    EXPECT_DOUBLE_EQ(run.TimeAt(319), stoppedAt) << "no game time passes while the window is open";
    const int64_t resumed = run.FirstFrame("GamePauseOff", "PauseWindow");
    EXPECT_EQ(resumed, 321) << "Resume closed the window";
    EXPECT_GT(run.TimeAt(420), stoppedAt + 1.5) << "and the game went on";
}

TEST_F(LevelWindowsRun, ALostRunOpensTheLoseResultAndReplayReloadsTheLevel) {
    const std::string drive = std::string(CLOSE_START_WINDOWS);
    // The same inputs give the same run: find the result, then tap Replay once it is open.
    const GameRun first = Play(drive, 3500, 1, "--autodrive crash");
    const int64_t lost = first.FirstFrame("LoseLevel");
    ASSERT_GT(lost, 0) << "seed 1 with the crash driver loses";
    ASSERT_GT(first.FirstFrame("OnPopUpShow", "LoseWindow"), lost);
    EXPECT_EQ(first.FirstFrame("OnPopUpShow", "WinWindow"), -1);

    const GameRun replay = Play(drive + At(lost + 60, std::string("tap ") + REPLAY_BUTTON),
                                static_cast<int>(lost) + 200, 1, "--autodrive crash", &repeat);
    ASSERT_EQ(replay.FirstFrame("LoseLevel"), lost);
    const int64_t clicked = replay.FirstFrame("OnRestartLevelButtonClick");
    EXPECT_EQ(clicked, lost + 61);
    // A new scene: the HUD's start-up pushes the switches a third time (tutorial reload, run, replay).
    const auto pushes = replay.Events("OnMusicButtonClickSetValue");
    ASSERT_EQ(pushes.size(), 3u);
    EXPECT_GT(pushes.back()["frame"].get<int64_t>(), clicked);
    // The knocked-out run advanced the counter, so the replayed scene starts as level 2.
    EXPECT_EQ(LevelStarts(repeat), (std::vector<int>{1, 2}));
}

TEST_F(LevelWindowsRun, AWonRunOpensTheWinResultAndNextLoadsTheNextLevel) {
    const std::string drive = std::string(CLOSE_START_WINDOWS);
    const GameRun first = Play(drive, 7600, 6, "--autodrive merge");
    const int64_t won = first.FirstFrame("WinLevel");
    ASSERT_GT(won, 0) << "seed 6 with the merge driver wins";
    ASSERT_GT(first.FirstFrame("OnPopUpShow", "WinWindow"), won);
    const auto result = first.Events("WinLevel");
    EXPECT_EQ(result[0]["payload"][0].value("record", ""), "LevelResultDataContainer");

    const GameRun next = Play(drive + At(won + 60, std::string("tap ") + NEXT_BUTTON), static_cast<int>(won) + 200,
                              6, "--autodrive merge", &repeat);
    ASSERT_EQ(next.FirstFrame("WinLevel"), won);
    const int64_t clicked = next.FirstFrame("OnPlayNextLevelClick");
    EXPECT_EQ(clicked, won + 61);
    EXPECT_EQ(next.FirstFrame("OnRestartLevelButtonClick"), -1);
    const auto pushes = next.Events("OnMusicButtonClickSetValue");
    ASSERT_EQ(pushes.size(), 3u);
    EXPECT_GT(pushes.back()["frame"].get<int64_t>(), clicked);
    EXPECT_EQ(LevelStarts(repeat), (std::vector<int>{1, 2}));
}

TEST_F(LevelWindowsRun, SoundAndMusicSwitchedOffInThePauseWindowStayOffAfterARestart) {
    const GameRun run = Play(std::string(CLOSE_START_WINDOWS) + At(200, std::string("tap ") + PAUSE_BUTTON) +
                             At(240, std::string("tap ") + SOUND_BUTTON) + At(280, std::string("tap ") + MUSIC_BUTTON),
                         320);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto sound = run.Events("OnVolumeButtonClickSetValue");
    ASSERT_FALSE(sound.empty());
    EXPECT_FALSE(sound.back()["payload"][0].get<bool>()) << "the sound button switched sound off";
    const auto music = run.Events("OnMusicButtonClickSetValue");
    EXPECT_FALSE(music.back()["payload"][0].get<bool>());
    const Json profile = Profile();
    EXPECT_FALSE(profile["soundsOn"].get<bool>());
    EXPECT_FALSE(profile["musicOn"].get<bool>());

    // A new process reads them back and the HUD crosses both buttons out from the start.
    const GameRun restarted = Play("", 30);
    const auto soundAtStart = restarted.Events("OnVolumeButtonClickSetValue");
    const auto musicAtStart = restarted.Events("OnMusicButtonClickSetValue");
    ASSERT_FALSE(soundAtStart.empty());
    ASSERT_FALSE(musicAtStart.empty());
    EXPECT_FALSE(soundAtStart.front()["payload"][0].get<bool>());
    EXPECT_FALSE(musicAtStart.front()["payload"][0].get<bool>());
    EXPECT_FALSE(Profile()["soundsOn"].get<bool>());
}

}  // namespace
