// The random source: the published PCG32 sequence, determinism, and the ends of every range.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "engine/math/Random.h"
#include "engine/math/RandomSource.h"

namespace {

using Engine::RandomSource;

// Checks the generator in two ways: exact equality where draws must repeat, and counted statistics
// where they must be spread evenly. Most draws come from a RandomSource with a fixed seed, so a
// statistical check gives the same result on each run and its tolerances can't fail by chance.
// Engine::Random is a static front with shared state, so its test calls InitState before it relies
// on a sequence. FindSeedWhoseFirstValueIs supplies the seeds that put a float range exactly on
// its ends.
TEST(RandomSourceTest, MatchesTheReferencePcg32Sequence) {
    // pcg32_srandom_r(&rng, 42, 54) followed by pcg32_random_r, from the PCG reference demo.
    RandomSource source(42, 54);
    // A fault in seeding shows at the first word, a fault in advancing the state from the second
    // on.
    const std::array<uint32_t, 6> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                              0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t value : expected) EXPECT_EQ(source.NextUInt(), value);
}

TEST(RandomSourceTest, SameSeedSameSequenceOfEveryDraw) {
    RandomSource a(12345);
    RandomSource b(99);
    // Seeding again must replace the whole state that the seed 99 left, so that b equals a freshly
    // built source.
    b.Seed(12345);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a.Value(), b.Value());
        ASSERT_EQ(a.Range(-3.0f, 8.0f), b.Range(-3.0f, 8.0f));
        // Integer literals pick the int32_t overload, the float ones above the float overload.
        // Both sources make the same calls in the same order, so a draw that consumed a different
        // amount of input would also break later comparisons.
        ASSERT_EQ(a.Range(-5, 17), b.Range(-5, 17));
        ASSERT_EQ(a.InsideUnitCircle(), b.InsideUnitCircle());
        ASSERT_EQ(a.InsideUnitSphere(), b.InsideUnitSphere());
    }
    RandomSource c(12346);
    RandomSource d(12345);
    int same = 0;
    // The comparison adds 0 or 1. Unrelated 32-bit outputs match about once in 2^32 pairs, so even
    // one match in 100 is unlikely.
    for (int i = 0; i < 100; ++i) same += c.NextUInt() == d.NextUInt();
    EXPECT_LT(same, 3) << "neighbouring seeds give unrelated sequences";
}

TEST(RandomSourceTest, StaticSourceRestartsFromItsSeed) {
    Engine::Random::InitState(7);
    EXPECT_EQ(Engine::Random::Seed(), 7u);
    const float first = Engine::Random::Value();
    const int32_t second = Engine::Random::Range(0, 1000);
    Engine::Random::InitState(7);
    EXPECT_EQ(Engine::Random::Value(), first);
    EXPECT_EQ(Engine::Random::Range(0, 1000), second);
    // Two calls in a row must differ, even when both fall within one tick of the clock.
    EXPECT_NE(Engine::Random::SeedFromClock(), Engine::Random::SeedFromClock());
}

// The first seed (from 0 up) whose first Value() is exactly `target`: proves that end is reachable.
uint64_t FindSeedWhoseFirstValueIs(float target) {
    RandomSource source;
    // Tries up to 2^28 (268,435,456) seeds. The value returned on failure lies far above that
    // limit, so it can't be mistaken for a seed that was found.
    for (uint64_t seed = 0; seed < (uint64_t(1) << 28); ++seed) {
        source.Seed(seed);
        if (source.Value() == target) return seed;
    }
    return std::numeric_limits<uint64_t>::max();
}

TEST(RandomSourceTest, FloatRangesReachBothEnds) {
    const uint64_t zeroSeed = FindSeedWhoseFirstValueIs(0.0f);
    const uint64_t oneSeed = FindSeedWhoseFirstValueIs(1.0f);
    ASSERT_NE(zeroSeed, std::numeric_limits<uint64_t>::max()) << "Value() never gives 0";
    ASSERT_NE(oneSeed, std::numeric_limits<uint64_t>::max()) << "Value() never gives 1";

    struct Case {
        float min, max;
    };
    // Includes a reversed and an empty range, and ends that floats can't hold exactly. From -100
    // to 0.1 the width rounds to about 100.0999985, so plain min + width * 1 would give about
    // 0.0999985 and miss the upper end.
    const Case cases[] = {{0.0f, 1.0f}, {2.5f, 7.25f}, {-100.0f, 0.1f}, {0.1f, 0.7f}, {5.0f, -5.0f}, {3.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        RandomSource source(zeroSeed);
        EXPECT_EQ(source.Range(c.min, c.max), c.min);
        source.Seed(oneSeed);
        EXPECT_EQ(source.Range(c.min, c.max), c.max);
        source.Seed(1);
        // The reversed case 5..-5 still needs ordered bounds: low -5, high 5.
        const float low = std::min(c.min, c.max);
        const float high = std::max(c.min, c.max);
        for (int i = 0; i < 20000; ++i) {
            const float value = source.Range(c.min, c.max);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
        }
    }
}

TEST(RandomSourceTest, ValueIsUniformOnZeroToOne) {
    RandomSource source(3);
    std::array<int, 10> buckets{};
    double sum = 0.0;
    constexpr int DRAWS = 100000;
    for (int i = 0; i < DRAWS; ++i) {
        const float value = source.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
        // A value of 0.37 falls in bucket 3. A value of exactly 1 would give index 10, past the
        // array, so it is counted in bucket 9.
        ++buckets[std::min(9, static_cast<int>(value * 10.0f))];
    }
    EXPECT_NEAR(sum / DRAWS, 0.5, 0.01);
    for (int count : buckets) EXPECT_NEAR(count, DRAWS / 10, DRAWS / 100);
}

TEST(RandomSourceTest, IntegerRangesNeverReachTheUpperEnd) {
    struct Case {
        int32_t min, max;
    };
    const Case cases[] = {
        {0, 1}, {0, 2}, {0, 6}, {-3, 3}, {10, 13}, {-2147483647 - 1, -2147483647}, {2147483646, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        RandomSource source(11);
        std::map<int32_t, int> seen;
        // Scales the draws to the width, so 6000 hits are expected per value: 0..6 takes 36000
        // draws. The widths here are small, so neither the subtraction nor the product overflows.
        const int draws = 6000 * (c.max - c.min);
        for (int i = 0; i < draws; ++i) {
            const int32_t value = source.Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            ++seen[value];
        }
        // Every value of the range comes up, about equally often.
        ASSERT_EQ(seen.size(), static_cast<size_t>(c.max - c.min));
        for (const auto& [value, count] : seen) EXPECT_NEAR(count, 6000, 400) << value;
    }
}

TEST(RandomSourceTest, IntegerRangeExtremesAndEmptyRanges) {
    RandomSource source(5);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which doesn't fit in an int32_t.
        const int32_t value = source.Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        ASSERT_LT(value, std::numeric_limits<int32_t>::max());
        negative |= value < 0;
        positive |= value > 0;
    }
    EXPECT_TRUE(negative && positive) << "the whole span is used";
    // An empty or reversed range gives its lower bound and consumes nothing.
    RandomSource reference(5);
    EXPECT_EQ(source.Range(4, 4), 4);
    EXPECT_EQ(source.Range(9, 2), 9);
    // Puts source back at the start of the sequence that reference begins, so a draw consumed by
    // the empty range would shift the next word.
    source.Seed(5);
    source.Range(4, 4);
    EXPECT_EQ(source.NextUInt(), reference.NextUInt());
}

TEST(RandomSourceTest, PointsInsideTheUnitCircleAndSphereFillThem) {
    RandomSource source(21);
    constexpr int DRAWS = 20000;
    Engine::Vector2 circleSum{0, 0};
    Engine::Vector3 sphereSum{0, 0, 0};
    int circleOuter = 0;
    int sphereOuter = 0;
    for (int i = 0; i < DRAWS; ++i) {
        const Engine::Vector2 p = source.InsideUnitCircle();
        const Engine::Vector3 q = source.InsideUnitSphere();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
        ASSERT_LE(q.x * q.x + q.y * q.y + q.z * q.z, 1.0f);
        circleSum += p;
        sphereSum += q;
        circleOuter += glm::length(p) > 0.5f;
        sphereOuter += glm::length(q) > 0.5f;
    }
    EXPECT_NEAR(circleSum.x / DRAWS, 0.0f, 0.02f);
    EXPECT_NEAR(circleSum.y / DRAWS, 0.0f, 0.02f);
    EXPECT_NEAR(sphereSum.z / DRAWS, 0.0f, 0.02f);
    // Uniform over the area: 3/4 of the circle's points and 7/8 of the sphere's lie beyond radius 0.5.
    EXPECT_NEAR(circleOuter / double(DRAWS), 0.75, 0.02);
    // The shares are 1 - 0.5^2 and 1 - 0.5^3. A radius drawn evenly from 0 to 1 would put just
    // half the points out there and fail.
    EXPECT_NEAR(sphereOuter / double(DRAWS), 0.875, 0.02);
}

}  // namespace
