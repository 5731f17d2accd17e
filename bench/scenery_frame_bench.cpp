// A drawn frame (540x960, offscreen) of the first level with an environment template placed in
// it, the way a level scene carries one: road surface, scenery, sky and fog on top of the level's
// traffic. Time per frame, plus what the frame drew: draw calls, triangles, culled renderers.
// range(0): 0 = Countryside, 1 = Desert.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "engine/render/RenderSystem.h"

#ifndef ROADGAME_SOURCE_DIR
#define ROADGAME_SOURCE_DIR "."
#endif

namespace {

void BM_SceneryFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::Log::SetStderrEnabled(false);
    Engine::ApplicationOptions options;
    options.headless = false;
    options.screenWidth = 540;
    options.screenHeight = 960;
    options.screenshot = "unused.png";  // no vsync wait
    options.assetsRoot = std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets";
    options.firstScene = 1;
    options.seed = 1;
    Engine::Application application(options);
    if (!application.Start()) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    Engine::World& world = application.GetWorld();
    const char* environment = state.range(0) == 0 ? "templates/env/Countryside" : "templates/env/Desert";
    world.Tick(1.0f / 60.0f);
    if (Engine::GameObject* root = world.Templates().Get(environment)) world.Instantiate(*root);
    for (int i = 0; i < 240; ++i) world.Tick(1.0f / 60.0f);  // traffic out on the road
    auto* render = world.GetSystem<Engine::RenderSystem>();
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    if (render) {
        render->WaitForGpu();
        const Engine::RenderStats& stats = render->LastFrameStats();
        state.counters["draws"] = stats.drawCalls;
        state.counters["triangles"] = static_cast<double>(stats.triangles);
        state.counters["culled"] = stats.culled;
    }
    world.Shutdown();
    Engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_SceneryFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
