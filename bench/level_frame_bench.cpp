// A frame of the real first road level with every engine system the game runs (input, physics,
// rendering, UI, audio, tweens), headless and drawn offscreen (540x960 or 1080x1920, Medium
// quality), in the middle of a run:
// the player's car on the road with traffic spawned ahead, recycled behind and pooled. Time per
// frame (mean, and median and p99 of single frames as counters), live traffic cars, and heap
// allocations per frame once the run has settled (the per-frame path should allocate nothing).
// Drawn frames return with GL work possibly still queued; render_bench measures finished frames.
//
// The player's car is kept on the road by a shield (no crash ends the run) and is put back to the
// start of the run when it nears the finish, so every measured frame is a frame of driving.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "core/GameManager.h"
#include "core/Member.h"
#include "data/InternalMember.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "road/Car.h"
#include "road/RoadGameField.h"
#include "services/PoolManager.h"

#ifndef ROADGAME_SOURCE_DIR
#define ROADGAME_SOURCE_DIR "."
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Keeps the run going: a shielded player's car that never reaches the springboard.
void KeepDriving(Engine::World& world) {
    GameManager* manager = GameManager::Instance();
    Car* player = manager ? manager->Player() : nullptr;
    auto* field = world.FindObjectOfType<RoadGameField>();
    if (!player || !field) return;
    player->activeBooster = BoosterType::Shield;
    if (player->distanceOnRoad > field->finishPoint - 300.0f) {
        player->distanceOnRoad = field->startPoint + 100.0f;
        field->nextCarDistGenerate = player->distanceOnRoad;
        field->ClearAllUnits();
    }
}

// CPU time of the whole process (the rasteriser's threads too), in milliseconds.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

int LiveTraffic(Engine::World& world) {
    auto* field = world.FindObjectOfType<RoadGameField>();
    return field ? field->ActiveTrafficCount() : 0;
}

// range(0): 0 = headless back end, 1 = drawn through the offscreen window back end;
// range(1): width of the window (the height keeps the 9:16 portrait shape).
void BM_LevelFrame(benchmark::State& state) {
    const bool drawn = state.range(0) == 1;
    const int width = static_cast<int>(state.range(1));
    // Each case is a fresh launch: the pools (kept across scenes) of an earlier case's world,
    // whose templates went with it, are forgotten.
    PoolManager::ForgetAllPools();
    if (drawn) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::Log::SetStderrEnabled(false);
    Engine::ApplicationOptions options;
    options.headless = !drawn;
    if (drawn) {
        options.screenWidth = width;
        options.screenHeight = width * 16 / 9;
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
    // A returning player: no start tutorial and no first-start window, which wait for a tap.
    for (int i = 0; i < 5; ++i) world.Tick(kFrame);
    if (InternalMember::playerInfo) {
        InternalMember::playerInfo->tutorialStartTipWasShow = true;
        InternalMember::SavePlayerInfo();
    }
    Member::firstSessionStart = false;
    if (GameManager* manager = GameManager::Instance()) manager->RestartGame();
    // Past the start (a first start shows the tutorial and reloads), the pool top-up, and long
    // enough for the traffic ahead and behind to reach its steady number and the pools to fill.
    for (int i = 0; i < 60 * 40; ++i) {
        world.Tick(kFrame);
        KeepDriving(world);
    }
    if (!world.FindObjectOfType<RoadGameField>() || LiveTraffic(world) == 0) {
        state.SkipWithError("no road field with traffic in the level");
        return;
    }
    const long long allocations = BenchSupport::CountAllocations([&] {
        for (int i = 0; i < 300; ++i) {
            world.Tick(kFrame);
            KeepDriving(world);
        }
    });
    std::vector<double> frames;
    frames.reserve(1 << 16);
    int traffic = 0;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Tick(kFrame);
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        KeepDriving(world);
        traffic = std::max(traffic, LiveTraffic(world));
        state.ResumeTiming();
    }
    // Work of all threads per frame: steadier than the wall time on a busy machine.
    state.counters["cpu_ms_all_threads"] = (ProcessCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    std::sort(frames.begin(), frames.end());
    const auto at = [&frames](double q) { return frames.empty() ? 0.0 : frames[static_cast<size_t>(q * (frames.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["traffic_max"] = traffic;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / 300.0;
    world.Shutdown();
    Engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"drawn", "w"})
    ->Args({0, 540})
    ->Args({1, 540})
    ->Args({1, 1080})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1500);

}  // namespace
