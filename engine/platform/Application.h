#pragma once
// Runs a world frame by frame: the headless loop with a fixed frame time. The window loop joins
// it with the presentation layer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/input/InputBackend.h"
#include "engine/scene/World.h"

namespace Engine {

/// What the window tells the world besides input: it gained or lost focus, it was minimised or restored.
enum class WindowChange { Focus, Minimise };

struct ApplicationOptions {
    bool headless = true;
    /// Frames to run; nothing = until the application asks to quit.
    std::optional<int64_t> frames;
    /// Frame length of headless frames, in seconds.
    float frameTime = 1.0f / 60.0f;
    std::filesystem::path assetsRoot;
    /// Build index of the first scene.
    int firstScene = 0;
    /// Folder of the key-value store; empty keeps the store in memory.
    std::filesystem::path dataDirectory;
    /// Seed of the game's random source; nothing = a seed from the clock, printed at debug level.
    std::optional<uint64_t> seed;
    /// Scripted input played from the first frame; empty = no input device in headless runs.
    std::filesystem::path inputScript;
    /// Input back end made for the world (the autoplay bot); replaces the script and, in a
    /// window, the mouse and touch input. Empty = none.
    std::function<std::unique_ptr<InputBackend>(World&)> inputBackend;
    /// Screen size in pixels of headless runs (portrait phone by default).
    int screenWidth = 1080;
    int screenHeight = 1920;
    /// Window runs: write the last frame as a PNG here (works with SDL_VIDEODRIVER=offscreen).
    /// Such runs use the fixed frame time and do not wait for the target frame rate.
    std::filesystem::path screenshot;
    /// Write the mixed sound output to this WAV file.
    std::filesystem::path audioCapture;
    /// Wraps the input back end in use (script, bot, window or none) once all is set up: the
    /// recorder of runs. Empty = none.
    std::function<std::unique_ptr<InputBackend>(std::unique_ptr<InputBackend>)> wrapInput;
    /// Called before every frame with the frame time the loop picked; returns the one to use
    /// (recording and replaying window runs, whose frame times vary). Empty = as picked.
    std::function<float(float)> pickFrameTime;
    /// Called when the window gains or loses focus, or is minimised or restored (`on`: focus
    /// gained, minimised), before the world hears of it; false keeps it from the world (a replay
    /// plays the recorded ones instead). Empty = all reach the world.
    std::function<bool(WindowChange, bool on)> windowChange;
};

class Application {
public:
    explicit Application(ApplicationOptions options);

    World& GetWorld() { return world_; }

    /// Sets up the services (key-value store, random seed, input) and loads the build order and
    /// the first scene; false (with an error line) when one of them can't be.
    bool Start();
    /// Runs the frames, then the quit calls, then saves the key-value store. Returns the process
    /// exit code.
    int Run();

private:
    bool StartServices();
    /// Window (or headless screen), renderer, UI event system and sound.
    bool StartPresentation(class InputSystem& input);
    /// Sleeps what is left of the frame to hold the target frame rate.
    void HoldFrameRate(double frameStartSeconds) const;

    ApplicationOptions options_;
    World world_;
    class SdlWindowBackend* window_ = nullptr;  // owned by the render system
    class RenderSystem* render_ = nullptr;
};

}  // namespace Engine
