/*
 * Checks the generator from the raw integer sequence upwards: replay by seed and by state, then
 * the bounds and evenness of the ranges, unit values and sphere points drawn from it. The tests
 * build their generators from fixed seeds, so even the statistical checks see the same draws on
 * each run and a failure can be repeated. Bounds are asserted on individual draws, while evenness
 * is judged from counts or means with a tolerance several standard deviations wide.
 */
#include "platform/devices/Random.h"

#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace {

using Platform::Random;

// The first outputs of PCG's reference demo (pcg32_srandom_r(&rng, 42, 54)), so the generator
// is the published PCG32 and not merely self-consistent.
TEST(Random, MatchesThePublishedPcg32Sequence) {
    Random random(42);
    const std::uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (std::uint32_t e : expected) EXPECT_EQ(random.NextUInt(), e);
}

TEST(Random, SeedAndStateReproduceTheSequence) {
    Random a(7);
    Random b(7);
    Random other(8);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        // Adds 1 for a mismatch. Two seeds may agree by chance at a few positions, so the check
        // below asks for more than 90 of 100.
        differences += x != other.NextUInt();
    }
    EXPECT_GT(differences, 90);

    // Saved after 100 draws, so the replay starts in the middle of the sequence, not at the seed.
    const std::uint64_t saved = a.State();
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(a.Range(-3.0f, 3.0f));
    a.SetState(saved);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Range(-3.0f, 3.0f), first[static_cast<size_t>(i)]);

    // Reseeding must wipe out the effect of all earlier draws and match a newly built generator.
    a.Seed(7);
    Random fresh(7);
    EXPECT_EQ(a.State(), fresh.State());
}

TEST(Random, IntRangeStaysInBoundsAndCoversEveryValue) {
    struct Case {
        int min, max;
    };
    // The maximum is exclusive: {3, 4} can only give 3, and its span is 1.
    const Case cases[] = {{0, 10}, {-5, 5}, {3, 4}, {-1000, -990}, {0, 2}};
    Random random(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        const int span = c.max - c.min;
        std::vector<int> counts(static_cast<size_t>(span), 0);
        // Scales with the span, so the expected count per value stays 2000: {0, 10} takes 20000
        // draws.
        const int draws = 2000 * span;
        for (int i = 0; i < draws; ++i) {
            const int v = random.Range(c.min, c.max);
            // These are ASSERTs because a value out of range would index outside counts.
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++counts[static_cast<size_t>(v - c.min)];
        }
        // Uniform: each value near 2000 draws (binomial, sigma about 45).
        for (int count : counts) EXPECT_NEAR(count, 2000, 250);
    }
}

TEST(Random, IntRangeEdgeCases) {
    Random random(2);
    EXPECT_EQ(random.Range(5, 5), 5) << "empty range gives its minimum";
    EXPECT_EQ(random.Range(7, 3), 7) << "reversed range gives its minimum";
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so a signed max - min would
        // overflow.
        const int v = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(v, std::numeric_limits<int>::max());
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, FloatRangeIncludesBothEndsInEitherOrder) {
    struct Case {
        float a, b;
    };
    const float big = std::numeric_limits<float>::max();
    // Reversed ends still span the interval, unlike the int overload, and the width of {-big, big}
    // overflows a float.
    const Case cases[] = {{0.0f, 1.0f}, {-1.5f, 1.5f}, {2.0f, -2.0f}, {-big, big}, {4.0f, 4.0f}};
    Random random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        double sum = 0.0;
        constexpr int Draws = 20000;
        for (int i = 0; i < Draws; ++i) {
            const float v = random.Range(c.a, c.b);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        // Worked in double, since hi - lo would be infinite in float for the widest case.
        const double middle = (static_cast<double>(lo) + hi) / 2.0;
        const double spread = static_cast<double>(hi) - lo;
        // The mean of 20000 uniform draws has a sigma of about 0.002 * spread, so this allows
        // about ten. The 1e-6 keeps a tolerance when the spread is 0.
        EXPECT_NEAR(sum / Draws, middle, 0.02 * spread + 1e-6);
    }
}

TEST(Random, ValueAndNextDoubleStayInTheirIntervals) {
    Random random(4);
    // Each starts at the opposite end, so the draws themselves must pull them apart.
    float minSeen = 1.0f, maxSeen = 0.0f;
    double sum = 0.0;
    constexpr int Draws = 100000;
    for (int i = 0; i < Draws; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        minSeen = std::min(minSeen, v);
        maxSeen = std::max(maxSeen, v);
        sum += v;
    }
    EXPECT_LT(minSeen, 0.001f);
    EXPECT_GT(maxSeen, 0.999f);
    EXPECT_NEAR(sum / Draws, 0.5, 0.01);

    for (int i = 0; i < 10000; ++i) {
        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        // Strictly below 1, whereas Value() above may return 1 itself.
        ASSERT_LT(d, 1.0);
    }
}

TEST(Random, InsideUnitSphereIsUniformInTheBall) {
    Random random(5);
    std::array<int, 8> octants{};
    double radiusSum = 0.0;
    constexpr int Draws = 40000;
    for (int i = 0; i < Draws; ++i) {
        const Platform::Vector3 p = random.InsideUnitSphere();
        ASSERT_LE(p.SqrMagnitude(), 1.0f);
        radiusSum += p.Magnitude();
        // One bit per negative axis: signs (-, +, -) give 1 + 0 + 4 = octant 5.
        ++octants[static_cast<size_t>((p.x < 0) + 2 * (p.y < 0) + 4 * (p.z < 0))];
    }
    // For a uniform ball the mean radius is 3/4 (a shell or the centre would pull it away).
    EXPECT_NEAR(radiusSum / Draws, 0.75, 0.01);
    // 5000 expected per octant with a sigma of about 66, so 300 is over four sigma.
    for (int count : octants) EXPECT_NEAR(count, Draws / 8, 300);
}

}  // namespace
