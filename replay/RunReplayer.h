#pragma once
// roadgame --replay FILE: plays a recording back. The run starts from what the file recorded
// (seed, first scene, frame time, screen, driver, stored profile); each frame gets the recorded
// frame time, window changes and input, in the recorded order, through an input back end that
// replaces the window's, so a replay is the same run frame for frame, headless or in a window.
// The stored profile the replay starts from goes into a fresh data folder (never the player's
// own); at the end the profile is compared with the one the recording ended with.

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/platform/Application.h"
#include "replay/ReplayFile.h"

namespace Engine {
class InputState;
class World;
}  // namespace Engine

class RunReplayer {
public:
    /// Reads `file` and checks it was recorded by this game version on the assets in
    /// `assetsRoot`. Nullptr after one line on stderr per fault: a file that can't be read, is
    /// cut short or damaged (with its line and byte), or comes from another game version or other
    /// assets (unless `anyway`: then those are warnings and the file plays).
    static std::unique_ptr<RunReplayer> Load(const std::filesystem::path& file, const std::filesystem::path& assetsRoot,
                                             bool anyway);
    ~RunReplayer();
    RunReplayer(const RunReplayer&) = delete;
    RunReplayer& operator=(const RunReplayer&) = delete;

    const RunSetup& Setup() const { return file_.setup; }
    int64_t RecordedFrames() const { return file_.frames; }

    /// The data folder the replay runs in, holding the recorded starting profile: `requested`
    /// when given (it must be new or empty, so nothing of a player's is overwritten), else a
    /// temporary one removed by Finish. Empty after one line on stderr.
    std::filesystem::path PrepareDataDirectory(const std::filesystem::path& requested);

    /// Plays the recording into the application made from `options`: its input back end, frame
    /// times and window changes come from the file, for the recorded frames or `frameLimit`,
    /// whichever is fewer. The replayer must outlive the application.
    void Attach(Engine::ApplicationOptions& options, std::optional<int64_t> frameLimit);

    /// The recorded run ended by quitting and this one played all of it: the caller asks the world
    /// to quit as well, so both runs end the same way.
    bool EndsByQuit() const { return file_.endedByQuit && frame_ >= file_.frames; }

    /// After the run: compares the stored profile with the recorded end, says so on stderr, and
    /// removes a temporary data folder. 1 when they differ or the run left the recording on the
    /// way (its random numbers, checked each second, differed), else 0.
    int Finish();

private:
    class ReplayInput;
    explicit RunReplayer(ReplayFile file, std::filesystem::path path);
    float NextFrame(float pickedFrameTime);
    void MatchView(const ReplayStep& step);
    void Feed(Engine::InputState& state);

    ReplayFile file_;
    std::filesystem::path path_;
    Engine::World* world_ = nullptr;
    int64_t frame_ = 0;
    size_t nextInput_ = 0;
    size_t nextOther_ = 0;
    float frameTime_ = 0.0f;
    std::filesystem::path dataDirectory_;
    bool temporaryData_ = false;
    bool headless_ = true;
    int64_t leftAt_ = 0;  // first frame whose random numbers differ from the recording's; 0 = none
    bool viewWarned_ = false;
};
