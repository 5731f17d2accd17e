/*
 * Brings a world up, ticks it with a constant frame time and takes it down again. Start has to
 * succeed before Run, since it provides the services and the first scene; its first failing step
 * ends it and the later ones are not tried.
 */
#include "engine/Application.h"

#include "engine/InputScript.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/ScriptedInputBackend.h"

namespace Engine {

Application::Application(ApplicationOptions options) : options_(std::move(options)) {
    world_.SetAssetsRoot(options_.assetsRoot);
}

bool Application::Start() {
    // Services come first, so the store, the seeded random source and the input exist before a
    // scene loads.
    if (!StartServices()) return false;
    const std::filesystem::path build = options_.assetsRoot / "build.json";
    if (!world_.Scenes().LoadBuildOrder(build)) return false;
    const int count = world_.Scenes().SceneCountInBuildSettings();
    // With 3 scenes, 0 to 2 pass; an empty build order rejects every index.
    if (options_.firstScene < 0 || options_.firstScene >= count) {
        Log::Error("--scene " + std::to_string(options_.firstScene) + " is not in the build order (0.." +
                   std::to_string(count - 1) + ")");
        return false;
    }
    return world_.Scenes().LoadSceneNow(options_.firstScene);
}

bool Application::StartServices() {
    PlayerPrefs::Configure(options_.dataDirectory);

    const uint64_t seed = options_.seed.value_or(Random::SeedFromClock());
    Random::InitState(seed);
    if (!options_.seed) Log::Debug("random seed " + std::to_string(seed) + " (repeat this run with --seed " +
                                   std::to_string(seed) + ")");

    auto input = std::make_unique<InputSystem>();
    input->State().SetScreenSize(options_.screenWidth, options_.screenHeight);
    if (!options_.inputScript.empty()) {
        std::optional<InputScript> script = InputScript::Load(options_.inputScript);
        // Leaving here means the world gets no input system.
        if (!script) return false;
        input->SetBackend(std::make_unique<ScriptedInputBackend>(std::move(*script)));
    }
    world_.AddSystem(std::move(input));
    return true;
}

int Application::Run() {
    int64_t frame = 0;
    // The conditions are checked between ticks: a quit request lets the current tick finish, and a
    // limit of 0 runs none.
    while (!world_.QuitRequested() && (!options_.frames || frame < *options_.frames)) {
        world_.Tick(options_.frameTime);
        ++frame;
    }
    // Shutdown precedes Close so that values set by the quit calls are still saved.
    world_.Shutdown();
    PlayerPrefs::Close();
    return 0;
}

}  // namespace Engine
