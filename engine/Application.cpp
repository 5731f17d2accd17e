#include "engine/Application.h"

#include "engine/Log.h"
#include "engine/SceneManager.h"

namespace Engine {

Application::Application(ApplicationOptions options) : options_(std::move(options)) {
    world_.SetAssetsRoot(options_.assetsRoot);
}

bool Application::Start() {
    const std::filesystem::path build = options_.assetsRoot / "build.json";
    if (!world_.Scenes().LoadBuildOrder(build)) return false;
    const int count = world_.Scenes().SceneCountInBuildSettings();
    if (options_.firstScene < 0 || options_.firstScene >= count) {
        Log::Error("--scene " + std::to_string(options_.firstScene) + " is not in the build order (0.." +
                   std::to_string(count - 1) + ")");
        return false;
    }
    return world_.Scenes().LoadSceneNow(options_.firstScene);
}

int Application::Run() {
    int64_t frame = 0;
    while (!world_.QuitRequested() && (!options_.frames || frame < *options_.frames)) {
        world_.Tick(options_.frameTime);
        ++frame;
    }
    world_.Shutdown();
    return 0;
}

}  // namespace Engine
