#pragma once
// roadgame --record FILE: writes what a run starts from (seed, first scene, frame time, screen,
// driver, the game version, the assets' hashes, the stored profile), then, frame by frame, every
// input that reaches the game's input state, each frame time that differs from the one before and
// the window's focus changes; at the end the frame count, the stored profile and a check sum.
// It wraps whichever input back end the run uses (window, script, bot), so the recording is the
// same whatever produced the input.

#include <csignal>
#include <filesystem>
#include <memory>

#include "engine/input/InputState.h"
#include "engine/platform/Application.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayWriter.h"

namespace Engine {
class World;
}

class RunRecorder : public Engine::InputFeedListener {
public:
    /// Opens `file` and writes the run's start; nullptr after one line on stderr when the file
    /// can't be written.
    static std::unique_ptr<RunRecorder> Start(const std::filesystem::path& file, const RunSetup& setup,
                                              const std::filesystem::path& assetsRoot,
                                              const std::filesystem::path& dataDirectory);

    /// Wraps the application's input and watches its frame times and window changes. Call before
    /// the application is made from `options`; the recorder must outlive it.
    void Attach(Engine::ApplicationOptions& options);
    /// Watches the application's world: the size of its game view (what the interface lays out
    /// in) is recorded whenever it changes. With `catchSignals`, SIGINT and SIGTERM end the run
    /// after the current frame, so the recording is complete (for runs without a trace, which
    /// catches them itself).
    void Watch(Engine::World& world, bool catchSignals);
    static int CaughtSignal() { return caughtSignal_; }

    /// After the run: writes the end (`quit`: the run ended by quitting), the stored profile and
    /// the check sum. False after one line on stderr when the file could not be written.
    bool Finish(bool quit);

    /// A recording that was never finished (the run did not start) is removed.
    ~RunRecorder() override;

    /// Frames recorded so far.
    int64_t Frames() const { return frame_; }

    void OnFeed(const Engine::InputFeed& feed) override;

private:
    class RecordingInput;
    RunRecorder(std::unique_ptr<ReplayWriter> writer, const RunSetup& setup, std::filesystem::path dataDirectory);
    static void OnSignal(int signal);

    std::unique_ptr<ReplayWriter> writer_;
    std::filesystem::path dataDirectory_;
    Engine::World* world_ = nullptr;
    bool catchSignals_ = false;
    bool finished_ = false;
    int64_t frame_ = 0;
    float frameTime_;
    int viewWidth_;
    int viewHeight_;
    static volatile std::sig_atomic_t caughtSignal_;
};
