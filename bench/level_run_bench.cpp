// A whole run of the real first level, headless, started from the boot scene as the game starts
// (loading screen, pools filled, level 1 loaded): a player who has seen the start tutorial, the
// car steered by the merge driver through traffic and boosters, merging and levelling up into the
// police pursuit the level launches at its car level, up to the springboard flight, the landing
// and the end of the run.
//
// After a warm-up (traffic on the road, pools and lists grown) every frame is counted until the
// player's car comes to rest and the run ends: heap allocations per frame in that steady state
// (the per-frame path should allocate nothing), the frames that allocated at all and the largest
// count in one frame, and the time per frame (the benchmark's time, with median and p99). The end
// of the run (profile saved, analytics, result window) is counted apart, as `end_allocs`.
// A steady state that allocates is also listed on stderr, frame by frame. `load_ms` is the time
// from the boot scene to the run set up in level 1 (headless: no textures drawn, no vsync).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"
#include "core/GameManager.h"
#include "core/Member.h"
#include "data/InternalMember.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "events/EventManager.h"
#include "road/AutoDriver.h"
#include "road/PoliceCar.h"
#include "road/PoliceCarManager.h"
#include "road/RoadGameField.h"

#ifndef ROADGAME_SOURCE_DIR
#define ROADGAME_SOURCE_DIR "."
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 600;
constexpr int kMaxRunFrames = 60 * 180;

bool runResultRaised = false;
bool runWon = false;

void ObserveRaise(void*, std::string_view name, std::span<const Utilities::GameEventArg>) {
    if (name == "WinLevel" || name == "LoseLevel") {
        runResultRaised = true;
        runWon = name == "WinLevel";
    }
}

void BM_LevelRun(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    Engine::ApplicationOptions options;
    options.headless = true;
    options.assetsRoot = std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets";
    options.firstScene = 0;  // the boot scene, as the game starts: it loads level 1 and fills the pools
    options.seed = 3;
    Engine::Application application(options);
    Engine::World& world = application.GetWorld();
    world.AddSystem(AutoDriver::Create("merge"));
    // Loading: the scene, and its first frame, in which the road field sets up the run (pools).
    const auto loadStart = std::chrono::steady_clock::now();
    if (!application.Start()) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
    // Past the first launch: no tutorial and no first-start window hold the run.
    if (!InternalMember::playerInfo) InternalMember::LoadData();
    InternalMember::playerInfo->tutorialStartTipWasShow = true;
    InternalMember::SavePlayerInfo();
    Member::firstSessionStart = false;
    runResultRaised = false;
    Utilities::EventManager::SetRaiseObserver(&ObserveRaise, nullptr);
    // Loading goes on until the level's road field has set up the run.
    const auto firstFrame = std::chrono::steady_clock::now();
    for (int i = 0; i < 600 && !(GameManager::IsInit && world.FindObjectOfType<RoadGameField>()); ++i) world.Tick(kFrame);
    world.Tick(kFrame);
    loadMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstFrame).count();
    if (!world.FindObjectOfType<RoadGameField>()) {
        state.SkipWithError("level 1 did not load from the boot scene");
        return;
    }

    for (int i = 0; i < kWarmUpFrames; ++i) world.Tick(kFrame);
    const auto* police = world.FindObjectOfType<PoliceCarManager>();
    const auto* field = world.FindObjectOfType<RoadGameField>();

    struct AllocatingFrame {
        int frame;
        long long allocations;
    };
    std::vector<double> frameTimes;
    frameTimes.reserve(kMaxRunFrames);
    std::vector<AllocatingFrame> allocating;
    allocating.reserve(kMaxRunFrames);
    long long steadyAllocations = 0;
    long long endAllocations = 0;
    int traffic = 0;
    bool policeSeen = false;
    double distance = 0.0;
    for (auto _ : state) {
        int frame = 0;
        bool ended = false;
        for (; frame < kMaxRunFrames && !runResultRaised; ++frame) {
            const long long before = BenchSupport::allocations.load();
            const auto start = std::chrono::steady_clock::now();
            world.Tick(kFrame);
            const auto stop = std::chrono::steady_clock::now();
            const long long made = BenchSupport::allocations.load() - before;
            // The run ends when the car has come to rest: from that frame on it is the end of the run.
            const GameManager* manager = GameManager::Instance();
            const Car* player = manager ? manager->Player() : nullptr;
            ended = ended || !player || player->state == UnitState::Dying || runResultRaised;
            if (ended) {
                endAllocations += made;
                continue;
            }
            frameTimes.push_back(std::chrono::duration<double>(stop - start).count());
            steadyAllocations += made;
            if (made > 0) allocating.push_back({frame, made});
            traffic = std::max(traffic, field ? field->ActiveTrafficCount() : 0);
            policeSeen = policeSeen || (police && police->policeCar);
            distance = player->distanceOnRoad;
        }
        // A frame of the result window, so what the end of the run starts is counted with it.
        const long long before = BenchSupport::allocations.load();
        world.Tick(kFrame);
        endAllocations += BenchSupport::allocations.load() - before;
        double total = 0.0;
        for (double t : frameTimes) total += t;
        state.SetIterationTime(frameTimes.empty() ? 0.0 : total / static_cast<double>(frameTimes.size()));
    }
    Utilities::EventManager::SetRaiseObserver(nullptr, nullptr);

    std::vector<double> sorted = frameTimes;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&sorted](double q) {
        return sorted.empty() ? 0.0 : sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))] * 1e6;
    };
    const double frames = static_cast<double>(frameTimes.size());
    long long worst = 0;
    for (const AllocatingFrame& f : allocating) worst = std::max(worst, f.allocations);
    state.counters["frames"] = frames;
    state.counters["load_ms"] = loadMs;
    state.counters["allocs_per_frame"] = frames > 0.0 ? static_cast<double>(steadyAllocations) / frames : 0.0;
    state.counters["alloc_frames"] = static_cast<double>(allocating.size());
    state.counters["alloc_max"] = static_cast<double>(worst);
    state.counters["end_allocs"] = static_cast<double>(endAllocations);
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["traffic_max"] = traffic;
    state.counters["police"] = policeSeen ? 1.0 : 0.0;
    state.counters["won"] = runResultRaised && runWon ? 1.0 : 0.0;
    state.counters["distance"] = distance;
    if (!runResultRaised) state.SkipWithError("the run did not end within three minutes");
    if (!allocating.empty()) {
        std::fprintf(stderr, "steady state allocated in %zu of %.0f frames (frame after warm-up: allocations):",
                     allocating.size(), frames);
        for (const AllocatingFrame& f : allocating) std::fprintf(stderr, " %d:%lld", f.frame, f.allocations);
        std::fprintf(stderr, "\n");
    }
    world.Shutdown();
    Engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_LevelRun)->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();

}  // namespace
