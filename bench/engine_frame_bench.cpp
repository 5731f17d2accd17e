// Cost of the frame loop: per-frame calls over many components, and resuming many timed sequences.

#include <benchmark/benchmark.h>

#include "engine/time/Coroutine.h"
#include "engine/scene/World.h"

namespace {

class Counter : public Engine::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class Idle : public Engine::Component {};

class Waiter : public Engine::Component {
public:
    int resumes = 0;
    Engine::Coroutine Loop() {
        while (true) {
            ++resumes;
            co_await Engine::NextFrame();
        }
    }
};

// One frame over N objects with one updating component each: time per frame / N = cost per call.
void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    Engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateGameObject("o")->AddComponent<Counter>();
    world.Tick(1.0f / 60.0f);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000);

// Components without per-frame hooks cost nothing per frame: only the ones that override Update
// are walked.
void BM_FrameWithIdleComponents(benchmark::State& state) {
    Engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateGameObject("o")->AddComponent<Idle>();
    world.Tick(1.0f / 60.0f);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(10000);

// One frame that resumes N sequences waiting for the next frame.
void BM_ResumeWaitingSequences(benchmark::State& state) {
    Engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* waiter = world.CreateGameObject("w")->AddComponent<Waiter>();
        waiter->StartCoroutine(waiter->Loop());
    }
    world.Tick(1.0f / 60.0f);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_sequence"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeWaitingSequences)->Arg(10000);

}  // namespace
