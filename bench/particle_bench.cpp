// Particle systems: one frame with N looping systems of 200 particles each, simulated only
// (headless) and drawn offscreen, with heap allocations per frame once the pools are full (must
// be zero: particles live in pools made once, the renderer's vertex scratch is kept). Then the
// game's own bursts (level-up sparkles, crash smoke) at the distance the game camera sees them,
// with the renderer choosing how to draw them and with the reduced-size image forced.
//
//   SDL_VIDEODRIVER=offscreen bench_particle_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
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

// CPU time of the whole process (the rasteriser's threads too), in milliseconds.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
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

// A 540x960 offscreen window drawn by `world` with a camera clearing to a solid colour; nullptr
// (and the bench skipped) when no window can be made.
RenderSystem* MakeDrawnScene(World& world, benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = std::make_unique<SdlWindowBackend>("bench", 540, 960, false);
    if (!window->Ok()) {
        state.SkipWithError("no offscreen GL window");
        return nullptr;
    }
    RenderSystem* render = world.AddSystem(std::make_unique<RenderSystem>(std::move(window)));
    auto* camera = world.CreateGameObject("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    return render;
}

void BM_DrawParticleSystems(benchmark::State& state) {
    World world;
    RenderSystem* render = MakeDrawnScene(world, state);
    if (!render) return;
    const int count = static_cast<int>(state.range(0));
    AddSystems(world, count);
    render->WaitForGpu();  // the warm-up frames must not land in the first timed one
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
        render->WaitForGpu();
    }
    // Work of all threads per frame: steadier than the wall time on a busy machine.
    state.counters["cpu_ms_all_threads"] = (ProcessCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count * 200);
    state.counters["draws"] = render->DrawCalls();
    CountAllocationsPerFrame(state, world);
}
BENCHMARK(BM_DrawParticleSystems)->Arg(0)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's two bursts, with the values of the car templates.
struct GameBurst {
    int maxParticles, burstCount;
    float duration;
    Vector2 lifetime, startSpeed;
    float startSize, endSize;
    Color startColor, endColor;
    float gravityModifier, radius;
    ParticleBlend blend;
};
const GameBurst kGameBursts[] = {
    // level-up sparkles
    {40, 36, 1.1f, {0.5f, 1.1f}, {3.0f, 6.0f}, 0.35f, 0.05f, {1.0f, 0.85f, 0.25f, 1.0f}, {1.0f, 1.0f, 0.7f, 0.0f},
     0.4f, 1.0f, ParticleBlend::Additive},
    // crash smoke
    {24, 18, 1.6f, {0.8f, 1.6f}, {1.0f, 3.0f}, 0.8f, 2.2f, {0.35f, 0.35f, 0.38f, 0.85f}, {0.6f, 0.6f, 0.62f, 0.0f},
     -0.15f, 0.8f, ParticleBlend::Alpha},
};

// Arguments: which burst (0 level-up sparkles, 1 crash smoke), and whether the reduced-size image
// is forced (1) or chosen by the renderer (0).
void BM_DrawGameBurst(benchmark::State& state) {
    World world;
    RenderSystem* render = MakeDrawnScene(world, state);
    if (!render) return;
    if (state.range(1)) render->particleOverlayCost = 0;
    GameObject* object = world.CreateGameObject("Burst");
    object->SetActive(false);
    object->transform().SetPosition({0.0f, -1.0f, 12.0f});
    auto* particles = object->AddComponent<ParticleSystem>();
    particles->emissionRate = 0.0f;
    particles->shape = ParticleShape::Sphere;
    const GameBurst& burst = kGameBursts[state.range(0)];
    particles->maxParticles = burst.maxParticles;
    particles->burstCount = burst.burstCount;
    particles->duration = burst.duration;
    particles->lifetime = burst.lifetime;
    particles->startSpeed = burst.startSpeed;
    particles->startSize = burst.startSize;
    particles->endSize = burst.endSize;
    particles->startColor = burst.startColor;
    particles->endColor = burst.endColor;
    particles->gravityModifier = burst.gravityModifier;
    particles->radius = burst.radius;
    particles->blend = burst.blend;
    object->SetActive(true);
    for (int frame = 0; frame < 30; ++frame) world.Tick(1.0f / 60.0f);
    render->WaitForGpu();
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
        render->WaitForGpu();
    }
    state.counters["cpu_ms_all_threads"] = (ProcessCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["draws"] = render->DrawCalls();
}
BENCHMARK(BM_DrawGameBurst)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
