/*
 * Plays a recording back by feeding its steps to the application through the same hooks the
 * recorder uses. Load checks the file, PrepareDataDirectory lays out the starting profile, Attach
 * sets the hooks, and Finish judges the result and cleans up. Two cursors walk the same list of
 * steps: NextFrame advances the frame number and applies times, views, window changes and random
 * checks, then Feed hands over that frame's input when the back end is polled. Neither cursor goes
 * back, so a replayer plays its file once.
 */
#include "replay/RunReplayer.h"

#include <cstdlib>
#include <iostream>
#include <system_error>

#include "engine/input/InputBackend.h"
#include "engine/input/InputState.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "replay/AssetHash.h"
#include "replay/StoredProfile.h"

class RunReplayer::ReplayInput final : public Engine::InputBackend {
public:
    explicit ReplayInput(RunReplayer& replayer) : replayer_(replayer) {}
    void Poll(Engine::InputState& state) override { replayer_.Feed(state); }

private:
    RunReplayer& replayer_;
};

std::unique_ptr<RunReplayer> RunReplayer::Load(const std::filesystem::path& path,
                                               const std::filesystem::path& assetsRoot, bool anyway) {
    const std::string label = "roadgame: --replay " + path.string() + ": ";
    std::string error;
    std::optional<ReplayFile> file = ReplayFile::Load(path, error);
    if (!file) {
        std::cerr << label << error << "\n";
        return nullptr;
    }
    // Version and assets are both checked before the decision, so a recording that differs in both
    // gets both messages. A file that can't be parsed is refused above, whatever `anyway` says.
    bool refused = false;
    const char* const howToPlay = anyway ? "; playing it anyway (--replay-anyway)" : "; --replay-anyway plays it regardless";
    if (file->game != GameVersion()) {
        std::cerr << label << "recorded by game version " << file->game << ", this is " << GameVersion() << howToPlay
                  << "\n";
        refused = !anyway;
    }
    if (const std::string assets = DescribeAssetDifference(file->assets, HashAssets(assetsRoot)); !assets.empty()) {
        std::cerr << label << "recorded with other assets than " << assetsRoot.string() << " (" << assets << ")"
                  << howToPlay << "\n";
        refused = refused || !anyway;
    }
    if (refused) return nullptr;
    return std::unique_ptr<RunReplayer>(new RunReplayer(std::move(*file), path));
}

// The frame time is read from the member file_, not from the moved-from parameter. This relies on
// file_ being declared before frameTime_ in the class, since members are initialised in that
// order.
RunReplayer::RunReplayer(ReplayFile file, std::filesystem::path path)
    : file_(std::move(file)), path_(std::move(path)), frameTime_(file_.setup.frameTime) {}

// Covers a replayer that is dropped without Finish. Finish clears the flag after removing the
// folder, so it is not removed twice.
RunReplayer::~RunReplayer() {
    std::error_code ec;
    if (temporaryData_) std::filesystem::remove_all(dataDirectory_, ec);
}

std::filesystem::path RunReplayer::PrepareDataDirectory(const std::filesystem::path& requested) {
    std::error_code ec;
    std::filesystem::path folder = requested;
    if (folder.empty()) {
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "roadgame-replay-XXXXXX").string();
        // mkdtemp creates the folder and replaces the six X's in place, which is why the pattern
        // is a string that can be written to; afterwards it holds the real folder name.
        if (!::mkdtemp(pattern.data())) {
            std::cerr << "roadgame: --replay: no temporary folder can be made in " << base.string()
                      << "; pass --data-dir with a new folder\n";
            return {};
        }
        folder = pattern;
        // Set only for a folder made here. Cleanup depends on this flag, so a folder the caller
        // named is never deleted.
        temporaryData_ = true;
    } else if (std::filesystem::exists(folder, ec) && !std::filesystem::is_empty(folder, ec)) {
        std::cerr << "roadgame: --replay: --data-dir " << folder.string()
                  << " is not empty; a replay starts from the profile in the recording and stores it there, so give "
                     "a new or empty folder (or leave --data-dir out for a temporary one)\n";
        return {};
    }
    std::string error;
    if (!WriteStoredProfile(folder, file_.startPrefs, error)) {
        std::cerr << "roadgame: --replay: " << error << "\n";
        return {};
    }
    dataDirectory_ = folder;
    return folder;
}

void RunReplayer::Attach(Engine::ApplicationOptions& options, std::optional<int64_t> frameLimit) {
    // With 3600 recorded frames, a limit of 500 plays 500 and a limit of 5000 still plays 3600.
    options.frames = frameLimit ? std::min(*frameLimit, file_.frames) : file_.frames;
    headless_ = options.headless;
    options.inputBackend = [this](Engine::World& world) -> std::unique_ptr<Engine::InputBackend> {
        // The world is first known when the application asks for its back end. NextFrame and
        // MatchView check for null because world_ is unset until then.
        world_ = &world;
        return std::make_unique<ReplayInput>(*this);
    };
    options.pickFrameTime = [this](float picked) { return NextFrame(picked); };
    // The window's own focus changes are not this run's: the recorded ones are played instead.
    options.windowChange = [](Engine::WindowChange, bool) { return false; };
}

// The time the application picked is ignored. The current frame time stays until a step changes
// it: with a single step of 0.0171 at frame 120, frames 1 to 119 get the header's time and later
// ones 0.0171. Input steps match no branch here; this cursor just passes them and leaves them to
// Feed.
float RunReplayer::NextFrame(float) {
    ++frame_;
    const std::vector<ReplayStep>& steps = file_.steps;
    for (; nextOther_ < steps.size() && steps[nextOther_].frame <= frame_; ++nextOther_) {
        const ReplayStep& step = steps[nextOther_];
        if (step.kind == ReplayStep::Kind::FrameTime) {
            frameTime_ = step.frameTime;
        } else if (step.kind == ReplayStep::Kind::Viewport) {
            MatchView(step);
        } else if (step.kind == ReplayStep::Kind::Random) {
            // The state is compared as the frame begins, the same point at which the recorder
            // wrote it. Only the first difference is reported, since the numbers usually stay
            // apart afterwards. Checks are 60 frames apart, so the cause may lie up to 60 frames
            // before the reported one.
            if (leftAt_ == 0 && Engine::Random::Source().State() != step.random) {
                leftAt_ = step.frame;
                std::cerr << "roadgame: --replay " << path_.string() << ": the run left the recording by frame "
                          << step.frame << ": the game drew other random numbers than the recorded run did\n";
            }
        } else if (step.kind == ReplayStep::Kind::Window && world_) {
            // A window change other than focus is played as a pause.
            if (step.window == Engine::WindowChange::Focus) world_->SetApplicationFocus(step.on);
            else world_->SetApplicationPause(step.on);
        }
    }
    return frameTime_;
}

void RunReplayer::MatchView(const ReplayStep& step) {
    auto* render = world_ ? world_->GetSystem<Engine::RenderSystem>() : nullptr;
    if (!render) return;
    const Engine::ViewportRect view = render->GameViewport();
    // A view that already has the recorded size is left alone, so neither a resize nor a warning
    // follows.
    if (view.width == step.width && view.height == step.height) return;
    if (headless_) {
        // The interface lays out in the game view: it gets the recorded size.
        render->SetResolution(step.width, step.height, false);
    } else if (!viewWarned_) {
        // A window stays the size the player gave it.
        viewWarned_ = true;
        std::cerr << "roadgame: --replay " << path_.string() << ": the window's game view is " << view.width << "x"
                  << view.height << ", the recording's was " << step.width << "x" << step.height
                  << " from frame " << step.frame
                  << "; the interface may lay out differently, so replay it headless for an exact run\n";
    }
}

// Needs its own cursor because NextFrame has already gone past this frame's steps. Input is fed in
// file order, which keeps a press before its release within one frame. A second poll in the same
// frame feeds nothing more, as the cursor has moved on.
void RunReplayer::Feed(Engine::InputState& state) {
    const std::vector<ReplayStep>& steps = file_.steps;
    for (; nextInput_ < steps.size() && steps[nextInput_].frame <= frame_; ++nextInput_) {
        if (steps[nextInput_].kind == ReplayStep::Kind::Input) state.Feed(steps[nextInput_].input);
    }
}

int RunReplayer::Finish() {
    // A run that drifted gives 1 even if the profile matches in the end; a differing profile gives
    // 1 as well.
    int code = leftAt_ == 0 ? 0 : 1;
    const std::string label = "roadgame: --replay " + path_.string() + ": ";
    // After 500 of 3600 frames the profile can't be expected to match the recorded end, so it is
    // not compared. The result then rests on the random checks alone.
    if (frame_ < file_.frames) {
        std::cerr << label << "replayed " << frame_ << " of " << file_.frames
                  << " frames; the profile is compared after a whole replay only\n";
    } else if (!file_.endPrefs) {
        std::cerr << label << "the recording has no stored profile to compare with (it ran without a data folder)\n";
    } else if (const std::optional<StoredPrefs> now = ReadStoredProfile(dataDirectory_); now) {
        const std::string difference = DescribeProfileDifference(*file_.endPrefs, *now);
        if (difference.empty()) {
            std::cerr << label << "replayed all " << file_.frames << " frames; the profile ends as recorded\n";
            if (leftAt_ != 0) std::cerr << label << "but the run left the recording by frame " << leftAt_ << "\n";
        } else {
            std::cerr << label << "the profile ends differently from the recording: " << difference << "\n";
            code = 1;
        }
    }
    std::error_code ec;
    // Must come after the comparison, which reads the profile from this folder.
    if (temporaryData_) std::filesystem::remove_all(dataDirectory_, ec);
    temporaryData_ = false;
    return code;
}
