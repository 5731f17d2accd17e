#pragma once
// The game's one random source (see RandomSource for the algorithm and the ranges). Seeded once
// at start-up from `--seed N`, or from the clock (the seed is printed at debug level so the run
// can be repeated). Main thread only.

#include <cstdint>

#include "engine/math/Math.h"
#include "engine/math/RandomSource.h"

namespace Engine {

class Random {
public:
    /// Restarts the game's sequence from `seed`.
    static void InitState(uint64_t seed);
    /// Seed given to the last InitState (0 before the first).
    static uint64_t Seed();
    /// A seed from the clock and the process, for runs without --seed.
    static uint64_t SeedFromClock();

    /// Uniform in [0, 1], both ends included.
    static float Value() { return Source().Value(); }
    /// Uniform float in [min, max], both ends included.
    static float Range(float min, float max) { return Source().Range(min, max); }
    /// Uniform integer in [min, max); min when the range is empty.
    static int32_t Range(int32_t min, int32_t max) { return Source().Range(min, max); }
    static Vector2 InsideUnitCircle() { return Source().InsideUnitCircle(); }
    static Vector3 InsideUnitSphere() { return Source().InsideUnitSphere(); }

    /// The generator itself.
    static RandomSource& Source();
};

}  // namespace Engine
