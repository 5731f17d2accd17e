// The run trace on the real first level: a level frame with the trace written to a file, next
// to the same frame without it, and the cost and heap allocations of one traced event of each
// common payload shape (the per-frame touch event, an object reference, a state line).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/support/CountingAllocator.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "events/EventManager.h"
#include "trace/RunTrace.h"

#ifndef ROADGAME_SOURCE_DIR
#define ROADGAME_SOURCE_DIR "."
#endif

namespace {

struct TracedLevel {
    explicit TracedLevel(bool traced) : application(Options()) {
        Engine::Log::SetStderrEnabled(false);
        if (traced) {
            file = std::filesystem::temp_directory_path() / "roadgame-trace-bench.jsonl";
            trace = application.GetWorld().AddSystem(RunTrace::Open(file, application.GetWorld()));
        }
        ok = application.Start();
        for (int i = 0; ok && i < 120; ++i) application.GetWorld().Tick(1.0f / 60.0f);
    }
    ~TracedLevel() {
        application.GetWorld().Shutdown();
        if (trace) trace->Finish("frames");
        if (!file.empty()) std::filesystem::remove(file);
        Engine::Log::SetStderrEnabled(true);
    }
    static Engine::ApplicationOptions Options() {
        Engine::ApplicationOptions options;
        options.assetsRoot = std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets";
        options.firstScene = 1;
        options.seed = 1;
        return options;
    }

    Engine::Application application;
    RunTrace* trace = nullptr;
    std::filesystem::path file;
    bool ok = false;
};

// range(0): 0 = untraced, 1 = traced.
void BM_LevelFrameTraced(benchmark::State& state) {
    TracedLevel level(state.range(0) == 1);
    if (!level.ok) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    Engine::World& world = level.application.GetWorld();
    const long long allocations = BenchSupport::CountAllocations([&] {
        for (int i = 0; i < 100; ++i) world.Tick(1.0f / 60.0f);
    });
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / 100.0;
}
BENCHMARK(BM_LevelFrameTraced)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// range(0): 0 = touch position (one vector), 1 = an object reference, 2 = a state line.
void BM_TracedLine(benchmark::State& state) {
    TracedLevel level(true);
    Utilities::EventManager* bus = Utilities::EventManager::Instance();
    if (!level.ok || !bus) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    Engine::GameObject* object = level.application.GetWorld().Find("PlayerCar");
    const Utilities::GameEventArg reference(object);
    const long shape = state.range(0);
    auto once = [&] {
        if (shape == 0) bus->TriggerEventWith("OnTouch", Engine::Vector3(540, 960, 0));
        else if (shape == 1) bus->TriggerEventWith("CarOutOfRoad", reference);
        else level.trace->WriteState("second");
    };
    for (int i = 0; i < 100; ++i) once();  // warm the line buffer
    const long long allocations = BenchSupport::CountAllocations([&] {
        for (int i = 0; i < 1000; ++i) once();
    });
    for (auto _ : state) once();
    state.counters["allocs_per_line"] = static_cast<double>(allocations) / 1000.0;
}
BENCHMARK(BM_TracedLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

}  // namespace
