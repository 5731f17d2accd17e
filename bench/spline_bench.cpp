// Spline path queries on a 3 km road: point + rotation at a distance (what a car asks every
// physics step), the whole frame at once, and building the path. Also counts heap allocations per
// query, which must be zero.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/math/SplinePath.h"

namespace {

// Allocations are counted outside the timed loop, so the framework's own don't count.
using BenchSupport::CountAllocations;

// A road of gentle curves and low hills, a control point every 50 m, about 2.95 km along.
std::vector<Engine::Vector3> GentleRoad() {
    std::vector<Engine::Vector3> points;
    for (double z = 0.0; z <= 2900.0; z += 50.0) {
        points.emplace_back(40.0 * std::sin(z / 230.0) + 12.0 * std::sin(z / 71.0), 4.0 * std::sin(z / 310.0),
                            z + 6.0 * std::sin(z / 50.0));
    }
    return points;
}

// Distances all over the road, a tenth of them past the end (wrapped by the loop instruction).
std::vector<float> Distances(float length) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(0.0f, length * 1.1f);
    std::vector<float> distances(4096);
    for (float& d : distances) d = along(random);
    return distances;
}

void BM_SplinePointAndRotation(benchmark::State& state) {
    const Engine::SplinePath path(GentleRoad(), false);
    const std::vector<float> distances = Distances(path.Length());
    auto query = [&path](float d) {
        benchmark::DoNotOptimize(path.PointAtDistance(d, Engine::EndOfPathInstruction::Loop));
        benchmark::DoNotOptimize(path.RotationAtDistance(d, Engine::EndOfPathInstruction::Loop));
    };
    size_t i = 0;
    for (auto _ : state) query(distances[i++ & 4095]);
    state.SetItemsProcessed(state.iterations());
    const long long made = CountAllocations([&] {
        for (float d : distances) query(d);
    });
    state.counters["allocs_per_query"] = static_cast<double>(made) / static_cast<double>(distances.size());
    state.counters["table_entries"] = path.SampleCount();
}
BENCHMARK(BM_SplinePointAndRotation);

void BM_SplineFrame(benchmark::State& state) {
    const Engine::SplinePath path(GentleRoad(), false);
    const std::vector<float> distances = Distances(path.Length());
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(path.FrameAtDistance(distances[i++ & 4095]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplineFrame);

void BM_SplineBuild3km(benchmark::State& state) {
    const std::vector<Engine::Vector3> points = GentleRoad();
    Engine::SplinePath path;
    for (auto _ : state) {
        path.Build(points, false);
        benchmark::DoNotOptimize(path.Length());
    }
}
BENCHMARK(BM_SplineBuild3km)->Unit(benchmark::kMillisecond);

}  // namespace
