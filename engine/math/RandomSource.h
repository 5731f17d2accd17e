#pragma once
// A seedable random generator with the draws the game uses.
//
// Algorithm: PCG32 (O'Neill's permuted congruential generator, variant XSH-RR 64/32): a 64-bit
// linear congruential state (multiplier 6364136223846793005, odd increment chosen by the stream)
// whose output is a 32-bit xorshift-high followed by a random rotation. Seeding follows the
// reference `pcg32_srandom_r(seed, stream)`. Every draw below is built from 32-bit outputs with
// integer arithmetic and exactly rounded float operations only, so the same seed gives the same
// sequence on every machine and compiler.

#include <cstdint>

#include "engine/math/Math.h"

namespace Engine {

class RandomSource {
public:
    /// Stream used when none is given (the reference implementation's default increment).
    static constexpr uint64_t DEFAULT_STREAM = 1442695040888963407ULL >> 1;

    explicit RandomSource(uint64_t seed = 0, uint64_t stream = DEFAULT_STREAM) { Seed(seed, stream); }

    /// Restarts the sequence of `seed` (and `stream`).
    void Seed(uint64_t seed, uint64_t stream = DEFAULT_STREAM);

    /// Next raw 32-bit output.
    uint32_t NextUInt();
    /// Uniform integer in [0, bound), without modulo bias; 0 when bound is 0.
    uint32_t NextBelow(uint32_t bound);

    /// Uniform float in [0, 1], both ends included: one of the 2^24 evenly spaced values k / (2^24 − 1).
    float Value();
    /// Uniform float between `min` and `max`, both ends included (either order).
    float Range(float min, float max);
    /// Uniform integer in [min, max): `max` is never returned. An empty range (max ≤ min) gives min.
    int32_t Range(int32_t min, int32_t max);
    /// Uniform point inside or on the unit circle (rejection sampling).
    Vector2 InsideUnitCircle();
    /// Uniform point inside or on the unit sphere (rejection sampling).
    Vector3 InsideUnitSphere();

    /// Where the sequence stands: equal for two sources that have drawn the same numbers from the
    /// same seed (a replay checks it against the recording).
    uint64_t State() const { return state_; }

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 1;
};

}  // namespace Engine
