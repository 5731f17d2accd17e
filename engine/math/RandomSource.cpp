/*
 * Draws reproducible random numbers, with NextUInt as the one place that advances the state after
 * seeding. The other draws reshape its output, so the order and number of calls decide what comes
 * next.
 */
#include "engine/math/RandomSource.h"

namespace Engine {

namespace {
constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
// A float holds 24 significant bits: every k / (2^24 - 1) is distinct, and k = 2^24 - 1 gives exactly 1.
constexpr uint32_t VALUE_BITS = 24;
constexpr float VALUE_DIVISOR = float((1u << VALUE_BITS) - 1u);
}  // namespace

void RandomSource::Seed(uint64_t seed, uint64_t stream) {
    state_ = 0;
    // The shift and the set bit make the increment odd, as the generator needs for its full
    // period.
    increment_ = (stream << 1u) | 1u;
    NextUInt();
    state_ += seed;
    NextUInt();
}

uint32_t RandomSource::NextUInt() {
    const uint64_t old = state_;
    state_ = old * MULTIPLIER + increment_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift of 32, undefined for this type, into 0 when the rotation is 0.
    return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
}

uint32_t RandomSource::NextBelow(uint32_t bound) {
    if (bound == 0) return 0;
    // Outputs below `threshold` (= 2^32 mod bound) would make the low values more likely.
    const uint32_t threshold = (0u - bound) % bound;
    // For bound 6 the threshold is 4: outputs 0 to 3 are redrawn, leaving a count divisible by 6.
    for (;;) {
        const uint32_t r = NextUInt();
        if (r >= threshold) return r % bound;
    }
}

float RandomSource::Value() { return float(NextUInt() >> (32u - VALUE_BITS)) / VALUE_DIVISOR; }

float RandomSource::Range(float min, float max) {
    const float t = Value();
    // The ends are returned exactly: min + (max - min) * 1 can round past max.
    if (t <= 0.0f) return min;
    if (t >= 1.0f) return max;
    const float value = min + (max - min) * t;
    const float low = std::min(min, max);
    const float high = std::max(min, max);
    return std::clamp(value, low, high);
}

int32_t RandomSource::Range(int32_t min, int32_t max) {
    // An empty range returns before drawing, so the sequence does not advance.
    if (max <= min) return min;
    // The 64-bit subtraction avoids overflow for ranges wider than int32_t can hold.
    const auto span = static_cast<uint32_t>(int64_t(max) - int64_t(min));
    return static_cast<int32_t>(int64_t(min) + NextBelow(span));
}

Vector2 RandomSource::InsideUnitCircle() {
    for (;;) {
        // Braces fix the evaluation order, x before y. A corner such as (1, 1) is rejected, so the
        // number of draws varies.
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vector3 RandomSource::InsideUnitSphere() {
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace Engine
