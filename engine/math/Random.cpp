#include "engine/math/Random.h"

#include <chrono>

#include <unistd.h>

namespace Engine {

namespace {
uint64_t currentSeed = 0;
}  // namespace

RandomSource& Random::Source() {
    static RandomSource source(0);
    return source;
}

void Random::InitState(uint64_t seed) {
    currentSeed = seed;
    Source().Seed(seed);
}

uint64_t Random::Seed() { return currentSeed; }

uint64_t Random::SeedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    // Two runs started in the same instant (a test farm) still differ by their process id.
    uint64_t mixed = nanoseconds ^ (static_cast<uint64_t>(::getpid()) << 32);
    // SplitMix64 finaliser: spreads the clock's low-entropy high bits over the whole seed.
    mixed ^= mixed >> 30;
    mixed *= 0xbf58476d1ce4e5b9ULL;
    mixed ^= mixed >> 27;
    mixed *= 0x94d049bb133111ebULL;
    mixed ^= mixed >> 31;
    return mixed;
}

}  // namespace Engine
