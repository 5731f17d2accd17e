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
};

class Application {
public:
    explicit Application(ApplicationOptions options);

    World& GetWorld() { return world_; }

    /// Loads the build order and the first scene; false (with an error line) when they can't be.
    bool Start();
    /// Runs the frames, then the quit calls. Returns the process exit code.
    int Run();

private:
    ApplicationOptions options_;
    World world_;
};

}  // namespace Engine
