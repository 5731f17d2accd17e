// Running tweens: cost of one frame with N tweens moving objects, and heap allocations per frame
// once they are running (must be zero: records are pooled and reused).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/animation/Tween.h"
#include "engine/scene/World.h"

namespace {

// N objects, each with a long position tween; one frame per iteration.
void BM_FrameWithRunningTweens(benchmark::State& state) {
    Engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* object = world.CreateGameObject("o");
        Engine::Tween::Move(object->transform(), {10.0f, 0.0f, static_cast<float>(i)}, 1e6f)
            .SetEase(Engine::Ease::InOutSine)
            .OnComplete([] {});
    }
    world.Tick(1.0f / 60.0f);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    // Outside the timed loop, so the framework's own allocations don't count.
    const long long before = BenchSupport::allocations.load();
    for (int frame = 0; frame < 100; ++frame) world.Tick(1.0f / 60.0f);
    state.counters["allocs_per_frame"] = static_cast<double>(BenchSupport::allocations.load() - before) / 100.0;
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(100)->Arg(1000);

// Starting a short tween, running it to completion and starting the next from the callback, as a
// chained animation does: after the pool is warm, only the callback's own storage is allocated.
void BM_StartAndCompleteTweens(benchmark::State& state) {
    Engine::World world;
    Engine::GameObject* object = world.CreateGameObject("o");
    int completed = 0;
    for (auto _ : state) {
        Engine::Tween::MoveX(object->transform(), 1.0f, 0.0f).OnComplete([&completed] { ++completed; });
        world.Tick(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(completed);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StartAndCompleteTweens);

}  // namespace
