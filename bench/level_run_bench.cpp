// A frame of a run in progress on the real first level, headless: a player who has seen the
// start tutorial, the car steered by the merge driver through traffic, boosters and a police
// pursuit launched from the admin event. Time per frame and heap allocations per frame, counted
// over 300 frames once the run is under way (the per-frame path should allocate nothing; spawning
// a car type the pool has not seen yet, a merge or a pickup may).

#include <filesystem>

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

void BM_LevelRunFrame(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    Engine::ApplicationOptions options;
    options.headless = true;
    options.assetsRoot = std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets";
    options.firstScene = 1;
    options.seed = 3;
    Engine::Application application(options);
    Engine::World& world = application.GetWorld();
    world.AddSystem(AutoDriver::Create("merge"));
    if (!application.Start()) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    // Past the first launch: no tutorial and no first-start window hold the run.
    if (!InternalMember::playerInfo) InternalMember::LoadData();
    InternalMember::playerInfo->tutorialStartTipWasShow = true;
    InternalMember::SavePlayerInfo();
    Member::firstSessionStart = false;
    for (int i = 0; i < 600; ++i) world.Tick(1.0f / 60.0f);  // traffic on the road, pools filled
    if (auto* bus = Utilities::EventManager::Instance()) bus->TriggerEvent("OnLaunchPoliceClick");
    for (int i = 0; i < 120; ++i) world.Tick(1.0f / 60.0f);  // the police car is on its way
    const auto* police = world.FindObjectOfType<PoliceCarManager>();
    const auto* field = world.FindObjectOfType<RoadGameField>();
    const long long allocations = BenchSupport::CountAllocations([&] {
        for (int i = 0; i < 300; ++i) world.Tick(1.0f / 60.0f);
    });
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / 300.0;
    state.counters["traffic"] = field ? static_cast<double>(field->ActiveTrafficCount()) : 0.0;
    state.counters["police"] = police && police->policeCar ? 1.0 : 0.0;
    const GameManager* manager = GameManager::Instance();
    const Car* player = manager ? manager->Player() : nullptr;
    state.counters["on_road"] = player && player->state == UnitState::Default ? 1.0 : 0.0;
    state.counters["distance"] = player ? player->distanceOnRoad : 0.0;
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    world.Shutdown();
    Engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_LevelRunFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
