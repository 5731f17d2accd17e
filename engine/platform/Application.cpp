/*
 * Builds a world from the options, drives it frame by frame and turns the outcome into an exit
 * code. Start brings up storage, log file, random seed, input and physics, then the presentation,
 * and only then loads the first scene, so that scene finds these systems in place. Run has to
 * follow a successful Start: it pumps window events, picks a frame time, ticks the world and, in
 * real-time runs, sleeps off the rest of the frame. The world owns the systems; window_ and
 * render_ are plain pointers into them, with window_ null in headless runs.
 */
#include "engine/platform/Application.h"

#include "engine/platform/Haptics.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ControllerHaptics.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlInputBackend.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace Engine {

Application::Application(ApplicationOptions options) : options_(std::move(options)) {
    world_.SetAssetsRoot(options_.assetsRoot);
}

bool Application::Start() {
    if (!StartServices()) return false;
    const std::filesystem::path build = options_.assetsRoot / "build.json";
    if (!world_.Scenes().LoadBuildOrder(build)) return false;
    const int count = world_.Scenes().SceneCountInBuildSettings();
    // With three scenes the valid indices are 0 to 2, and a firstScene of 3 stops the start here.
    if (options_.firstScene < 0 || options_.firstScene >= count) {
        Log::Error("--scene " + std::to_string(options_.firstScene) + " is not in the build order (0.." +
                   std::to_string(count - 1) + ")");
        return false;
    }
    return world_.Scenes().LoadSceneNow(options_.firstScene);
}

bool Application::StartServices() {
    PlayerPrefs::Configure(options_.dataDirectory);
    // The same lines as on stderr go to a rotated log file beside the saved data.
    if (!options_.dataDirectory.empty()) Log::OpenFileInDataDirectory(options_.dataDirectory);

    // The source is seeded before input, physics or a scene exists, so a run with the same seed
    // draws from the same start.
    const uint64_t seed = options_.seed.value_or(Random::SeedFromClock());
    Random::InitState(seed);
    if (!options_.seed) Log::Debug("random seed " + std::to_string(seed) + " (repeat this run with --seed " +
                                   std::to_string(seed) + ")");

    auto input = std::make_unique<InputSystem>();
    input->State().SetScreenSize(options_.screenWidth, options_.screenHeight);
    if (!options_.inputScript.empty()) {
        std::optional<InputScript> script = InputScript::Load(options_.inputScript);
        if (!script) return false;
        input->SetBackend(std::make_unique<ScriptedInputBackend>(std::move(*script)));
    }
    // Comes after the script, so this back end replaces it; a script that can't be loaded has
    // still failed the start by then.
    if (options_.inputBackend) input->SetBackend(options_.inputBackend(world_));
    InputSystem& inputSystem = *world_.AddSystem(std::move(input));
    // Physics from the start, so it never joins in the middle of another system's frame phase.
    PhysicsWorld::Of(world_);
    return StartPresentation(inputSystem);
}

bool Application::StartPresentation(InputSystem& input) {
    std::unique_ptr<IRenderBackend> backend;
    if (options_.headless) {
        backend = std::make_unique<HeadlessBackend>(options_.screenWidth, options_.screenHeight);
    } else {
        auto window = std::make_unique<SdlWindowBackend>("Road Game", options_.screenWidth, options_.screenHeight,
                                                         options_.screenshot.empty());
        if (!window->Ok()) return false;
        window_ = window.get();
        window->events.onQuit = [this] { world_.RequestQuit(); };
        window->events.onFocus = [this](bool focus) {
            if (!options_.windowChange || options_.windowChange(WindowChange::Focus, focus)) world_.SetApplicationFocus(focus);
        };
        window->events.onMinimise = [this](bool minimised) {
            if (!options_.windowChange || options_.windowChange(WindowChange::Minimise, minimised)) {
                world_.SetApplicationPause(minimised);
            }
        };
        backend = std::move(window);
    }
    render_ = world_.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    // A script or a supplied back end keeps the device input out, so the real mouse can't disturb
    // a scripted or bot run.
    if (window_ && options_.inputScript.empty() && !options_.inputBackend) {
        SdlWindowBackend* window = window_;
        RenderSystem* render = render_;
        auto sdlInput = std::make_unique<SdlInputBackend>(
            [render] { return render->GameViewport(); },
            [window] { return Vector2(static_cast<float>(window->Width()), static_cast<float>(window->Height())); },
            [window] {
                return Vector2(static_cast<float>(window->WindowWidth()), static_cast<float>(window->WindowHeight()));
            });
        // The event sink holds this raw pointer, so the input back end must live as long as window
        // events are pumped, even after wrapInput has taken it over.
        SdlInputBackend* feed = sdlInput.get();
        window_->SetEventSink([feed](const SDL_Event& event) { feed->Push(event); });
        input.SetBackend(std::move(sdlInput));
        Haptics::SetBackend(std::make_unique<ControllerHaptics>());
    }
    auto* ui = world_.AddSystem(std::make_unique<UiSystem>());
    ui->SetScreenSize({static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight)});
    // The UI polls the same InputState through this pointer, so it sees scripted, bot and window
    // input alike.
    InputState* state = &input.State();
    ui->SetPointerSource([state] {
        return PointerState{state->ButtonPressed(0), state->ButtonHeld(0), state->ButtonReleased(0),
                            state->PointerPosition()};
    });
    // Has to follow each SetBackend above, since a later one would replace the wrapper.
    if (options_.wrapInput) input.SetBackend(options_.wrapInput(input.TakeBackend()));
    AudioOptions audio;
    audio.captureFile = options_.audioCapture;
    audio.preferDevice = !options_.headless;
    // Headless runs are heard by nobody: their voices are followed, not mixed (unless captured).
    audio.mix = !options_.headless;
    world_.AddSystem(std::make_unique<AudioSystem>(audio));
    return true;
}

void Application::HoldFrameRate(double frameStartSeconds) const {
    const int target = render_ ? render_->targetFrameRate : 0;
    if (target <= 0) return;
    using Clock = std::chrono::steady_clock;
    // At a target of 60 a frame may last 16.7 ms; if the tick took 5 ms, 11.7 ms are slept. A
    // frame that ran over is not made up for later.
    const double end = frameStartSeconds + 1.0 / target;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (end > now) std::this_thread::sleep_for(std::chrono::duration<double>(end - now));
}

int Application::Run() {
    using Clock = std::chrono::steady_clock;
    auto seconds = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    // Window runs take real time unless they only make a screenshot, which must not depend on speed.
    const bool realTime = window_ && options_.screenshot.empty();
    const bool shooting = !options_.screenshot.empty();
    // Without an explicit count a screenshot run draws one frame, and other runs get -1, which the
    // loop reads as no limit.
    const int64_t frames = options_.frames.value_or(shooting ? 1 : -1);
    int64_t frame = 0;
    // Taken right before the loop, so the first real-time step is close to zero rather than
    // including the start-up.
    double last = seconds();
    while (!world_.QuitRequested() && (frames < 0 || frame < frames)) {
        const double start = seconds();
        if (window_) window_->PumpEvents();
        // The capture is asked for before the last tick: with 3 frames, when frame is 2. If the
        // world quits earlier, it is not asked for at all.
        if (shooting && render_ && frame + 1 == frames) render_->RequestCapture();
        // Real frames are clamped so a stall (a dragged window) doesn't become one huge step.
        float dt = realTime ? static_cast<float>(std::min(start - last, 0.25)) : options_.frameTime;
        if (options_.pickFrameTime) dt = options_.pickFrameTime(dt);
        last = start;
        world_.Tick(dt);
        ++frame;
        if (realTime) HoldFrameRate(start);
    }
    int code = 0;
    if (shooting) {
        const RenderImage* image = render_ ? render_->Capture() : nullptr;
        if (!image || !image->SavePng(options_.screenshot)) {
            if (!image) Log::Error("--screenshot: no frame was drawn (give --frames 1 or more)");
            code = 1;
        } else {
            Log::Info("screenshot written to " + options_.screenshot.string());
        }
    }
    // Shutdown comes before the store is closed so values written by the quit calls are still
    // saved, and the log file closes last to catch lines from both.
    world_.Shutdown();
    PlayerPrefs::Close();
    Log::CloseFile();
    return code;
}

}  // namespace Engine
