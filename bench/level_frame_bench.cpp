// A headless frame of the real first level scene with every engine system the game runs
// (input, physics, rendering back end, UI, audio, tweens): time per frame and heap allocations
// per frame once it runs (the per-frame path should allocate nothing).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/CountingAllocator.h"
#include "engine/Application.h"
#include "engine/Log.h"

#ifndef ROADGAME_SOURCE_DIR
#define ROADGAME_SOURCE_DIR "."
#endif

namespace {

void BM_LevelFrameHeadless(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    Engine::ApplicationOptions options;
    options.headless = true;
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
BENCHMARK(BM_LevelFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
