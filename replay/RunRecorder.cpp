/*
 * Records a run while it plays, by hooking into the application's options. At the start of a frame
 * the frame-time hook advances the frame number and writes what changed; then the wrapped input
 * back end is polled and what it feeds is written under that same number. Start writes the header,
 * Attach sets the hooks, Watch supplies the world, and Finish writes the end. The hooks and the
 * input wrapper hold pointers to the recorder and share its frame counter and writer.
 */
#include "replay/RunRecorder.h"

#include <iostream>
#include <system_error>

#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "replay/AssetHash.h"
#include "replay/StoredProfile.h"

volatile std::sig_atomic_t RunRecorder::caughtSignal_ = 0;

namespace {
// With 60, the state is written at frames 1, 61, 121 and so on, because the test below looks for a
// remainder of 1.
constexpr int64_t RANDOM_CHECK_FRAMES = 60;
}

// The back end the run would have used, with the recorder listening to what it feeds.
class RunRecorder::RecordingInput final : public Engine::InputBackend {
public:
    RecordingInput(std::unique_ptr<Engine::InputBackend> inner, RunRecorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder) {}

    void Poll(Engine::InputState& state) override {
        // The signal handler only stores a number. The quit is requested here, in ordinary code,
        // because a handler may not call into the world.
        if (caughtSignal_ != 0 && recorder_.world_ && recorder_.catchSignals_) recorder_.world_->RequestQuit();
        Engine::InputFeedListener* previous = state.FeedListener();
        // The recorder listens only while the inner back end polls, and the listener that was
        // there before is put back afterwards. Input fed to the state outside this call is not
        // recorded by it.
        state.SetFeedListener(&recorder_);
        if (inner_) inner_->Poll(state);
        state.SetFeedListener(previous);
    }

private:
    std::unique_ptr<Engine::InputBackend> inner_;
    RunRecorder& recorder_;
};

std::unique_ptr<RunRecorder> RunRecorder::Start(const std::filesystem::path& file, const RunSetup& setup,
                                                const std::filesystem::path& assetsRoot,
                                                const std::filesystem::path& dataDirectory) {
    std::string error;
    std::unique_ptr<ReplayWriter> writer = ReplayWriter::Open(file, error);
    if (!writer) {
        std::cerr << "roadgame: --record: can't write " << file.string() << ": " << error
                  << "; give a file in a folder that exists and can be written\n";
        return nullptr;
    }
    // The profile is read here, before the run can change it. If none can be read, the header gets
    // an empty one, "prefs 0", whereas Finish passes the missing value on and writes "unknown".
    writer->WriteHeader(setup, HashAssets(assetsRoot), ReadStoredProfile(dataDirectory).value_or(StoredPrefs{}));
    return std::unique_ptr<RunRecorder>(new RunRecorder(std::move(writer), setup, dataDirectory));
}

// Frame time and view size start from the values the header has just stated, so a first frame that
// matches them writes no step.
RunRecorder::RunRecorder(std::unique_ptr<ReplayWriter> writer, const RunSetup& setup, std::filesystem::path dataDirectory)
    : writer_(std::move(writer)),
      dataDirectory_(std::move(dataDirectory)),
      frameTime_(setup.frameTime),
      viewWidth_(setup.screenWidth),
      viewHeight_(setup.screenHeight) {}

RunRecorder::~RunRecorder() {
    if (finished_) return;
    // The path is copied first because the writer owns it, and the writer is reset so that the
    // file is closed before it is removed.
    const std::filesystem::path path = writer_->Path();
    writer_.reset();
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void RunRecorder::Attach(Engine::ApplicationOptions& options) {
    options.wrapInput = [this](std::unique_ptr<Engine::InputBackend> inner) -> std::unique_ptr<Engine::InputBackend> {
        return std::make_unique<RecordingInput>(std::move(inner), *this);
    };
    options.pickFrameTime = [this](float dt) {
        ++frame_;
        // Only changes are written, and a value holds until the next one: if frames 120 to 130 all
        // last 0.0171, there is one line, at 120.
        if (dt != frameTime_) {
            ReplayStep step;
            step.frame = frame_;
            step.kind = ReplayStep::Kind::FrameTime;
            step.frameTime = dt;
            writer_->WriteStep(step);
            frameTime_ = dt;
        }
        // Once a second of frames, where the random numbers stand: a replay that drifts from the
        // run is caught within a second of it.
        if (frame_ % RANDOM_CHECK_FRAMES == 1) {
            ReplayStep step;
            step.frame = frame_;
            step.kind = ReplayStep::Kind::Random;
            step.random = Engine::Random::Source().State();
            writer_->WriteStep(step);
        }
        // A window that was resized (or draws at a higher density) changes the game view before
        // the frame; a replay without the window needs the size.
        const auto* render = world_ ? world_->GetSystem<Engine::RenderSystem>() : nullptr;
        if (const Engine::ViewportRect view = render ? render->GameViewport() : Engine::ViewportRect{};
            view.width > 0 && view.height > 0 && (view.width != viewWidth_ || view.height != viewHeight_)) {
            ReplayStep step;
            step.frame = frame_;
            step.kind = ReplayStep::Kind::Viewport;
            // The remembered size is updated along with the step, so an unchanged view is not
            // written again on the next frame.
            step.width = viewWidth_ = view.width;
            step.height = viewHeight_ = view.height;
            writer_->WriteStep(step);
        }
        return dt;
    };
    // The window reports these between frames: they belong to the frame that comes next.
    options.windowChange = [this](Engine::WindowChange change, bool on) {
        ReplayStep step;
        step.frame = frame_ + 1;
        step.kind = ReplayStep::Kind::Window;
        step.window = change;
        step.on = on;
        writer_->WriteStep(step);
        return true;
    };
}

void RunRecorder::OnFeed(const Engine::InputFeed& feed) {
    ReplayStep step;
    step.frame = frame_;
    step.input = feed;
    writer_->WriteStep(step);
}

// The first signal leaves the run going until the next poll sees the number. A second one skips
// destructors and buffered output, with the usual status of 128 plus the signal: 130 for SIGINT,
// which is 2.
void RunRecorder::OnSignal(int signal) {
    // A second signal ends the process at once.
    if (caughtSignal_ != 0) std::_Exit(128 + signal);
    caughtSignal_ = signal;
}

void RunRecorder::Watch(Engine::World& world, bool catchSignals) {
    world_ = &world;
    catchSignals_ = catchSignals;
    if (!catchSignals) return;
    std::signal(SIGINT, &RunRecorder::OnSignal);
    std::signal(SIGTERM, &RunRecorder::OnSignal);
}

// The number of the last frame begun is also the frame count. The profile is read back from the
// data folder, so the run must have stored it before this call.
bool RunRecorder::Finish(bool quit) {
    finished_ = true;
    std::string error;
    if (!writer_->Finish(frame_, quit, ReadStoredProfile(dataDirectory_), error)) {
        std::cerr << "roadgame: --record: " << writer_->Path().string() << " could not be written completely: " << error
                  << "\n";
        return false;
    }
    return true;
}
