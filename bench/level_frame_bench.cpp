// A frame of the real first level scene with every engine system the game runs (input, physics,
// rendering, UI, audio, tweens), headless and drawn offscreen: time per frame and heap
// allocations per frame once it runs (the per-frame path should allocate nothing). Drawn frames
// return with GL work possibly still queued; render_bench measures finished frames.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/support/CountingAllocator.h"
#include "engine/Application.h"
#include "engine/Log.h"

#ifndef ROADGAME_SOURCE_DIR
#define ROADGAME_SOURCE_DIR "."
#endif

namespace {

// range(0): 0 = headless back end, 1 = drawn through the offscreen window back end at 540x960.
void BM_LevelFrame(benchmark::State& state) {
    const bool drawn = state.range(0) == 1;
    if (drawn) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::Log::SetStderrEnabled(false);
    Engine::ApplicationOptions options;
    options.headless = !drawn;
    if (drawn) {
        options.screenWidth = 540;
        options.screenHeight = 960;
        options.screenshot = "unused.png";  // no vsync wait: frames as fast as they draw
    }
    options.assetsRoot = std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets";
    options.firstScene = 1;
    options.seed = 1;
    Engine::Application application(options);
    if (!application.Start()) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    Engine::World& world = application.GetWorld();
    for (int i = 0; i < 120; ++i) world.Tick(1.0f / 60.0f);  // past start-up and pool top-up
    const long long allocations =
        BenchSupport::CountAllocations([&] {
            for (int i = 0; i < 100; ++i) world.Tick(1.0f / 60.0f);
        });
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / 100.0;
    world.Shutdown();
    Engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
