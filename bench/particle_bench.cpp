// Particle systems: one frame with N looping systems of 200 particles each, simulated only
// (headless) and drawn offscreen, with heap allocations per frame once the pools are full (must
// be zero: particles live in pools made once, the renderer's vertex scratch is kept).
//
//   SDL_VIDEODRIVER=offscreen bench_particle_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/support/CountingAllocator.h"
#include "engine/scene/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindowBackend.h"

namespace {

using namespace Engine;

void AddSystems(World& world, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* object = world.CreateGameObject("Smoke");
        object->SetActive(false);
        object->transform().SetPosition({static_cast<float>(i % 5) - 2.0f, static_cast<float>(i / 5) * 0.5f - 1.0f, 8.0f});
        auto* particles = object->AddComponent<ParticleSystem>();
        particles->maxParticles = 200;
        particles->emissionRate = 200.0f;
        particles->lifetime = {0.8f, 1.2f};
        particles->gravityModifier = -0.1f;
        particles->startColor = {0.6f, 0.6f, 0.6f, 0.7f};
        particles->endSize = 1.0f;
        particles->blend = i % 2 ? ParticleBlend::Additive : ParticleBlend::Alpha;
        object->SetActive(true);
    }
    // Two seconds: the pools are full and particles die and are born every frame.
    for (int frame = 0; frame < 120; ++frame) world.Tick(1.0f / 60.0f);
}

void CountAllocationsPerFrame(benchmark::State& state, World& world) {
    // Outside the timed loop, so the framework's own allocations don't count.
    const long long allocations = BenchSupport::CountAllocations([&] {
        for (int frame = 0; frame < 100; ++frame) world.Tick(1.0f / 60.0f);
    });
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / 100.0;
}

void BM_SimulateParticleSystems(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    AddSystems(world, count);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count * 200);
    CountAllocationsPerFrame(state, world);
}
BENCHMARK(BM_SimulateParticleSystems)->Arg(1)->Arg(10)->Arg(50);

void BM_DrawParticleSystems(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    World world;
    auto window = std::make_unique<SdlWindowBackend>("bench", 540, 960, false);
    if (!window->Ok()) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    RenderSystem* render = world.AddSystem(std::make_unique<RenderSystem>(std::move(window)));
    auto* camera = world.CreateGameObject("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    const int count = static_cast<int>(state.range(0));
    AddSystems(world, count);
    render->WaitForGpu();  // the warm-up frames must not land in the first timed one
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
        render->WaitForGpu();
    }
    state.SetItemsProcessed(state.iterations() * count * 200);
    state.counters["draws"] = render->DrawCalls();
    CountAllocationsPerFrame(state, world);
}
BENCHMARK(BM_DrawParticleSystems)->Arg(0)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
