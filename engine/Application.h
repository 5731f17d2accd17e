#pragma once
// Runs a world frame by frame: the headless loop with a fixed frame time. The window loop joins
// it with the presentation layer.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/World.h"

namespace Engine {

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
    /// Screen size in pixels of headless runs (portrait phone by default).
    int screenWidth = 1080;
    int screenHeight = 1920;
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

    ApplicationOptions options_;
    World world_;
};

}  // namespace Engine
