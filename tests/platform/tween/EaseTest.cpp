/*
 * Checks the easing curves as plain functions of curve, time and optional shape parameters. A
 * table of points worked by hand runs as one parametrized test per row, while the other tests
 * check the exact ends, the relations between In, Out and InOut, the parameters of Back and
 * Elastic, and the conversion to and from names. No state is shared between the tests, so their
 * order does not matter.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

namespace Platform {
namespace {

// The loops over all curves count from 0 up to this value, so a curve placed after it in the enum
// would be left out of them.
constexpr Ease LastEase = Ease::InOutBounce;

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

// InOutQuad at 0.75 is in its second half: 0.5 + 0.5 * OutQuad(0.5) = 0.5 + 0.375 = 0.875.
// OutBounce at 0.2 is on its first arc, 7.5625 * 0.2^2 = 0.3025, and at 0.5 on its second, 0.75 +
// 7.5625 * (0.5 - 0.545455)^2 = 0.765625.
TEST_P(EaseValues, MatchesHandComputedValue)
{
    const EaseCase c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

// Worked by hand from the curve definitions (Back with the default overshoot 1.70158).
INSTANTIATE_TEST_SUITE_P(Table, EaseValues,
                         ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f},
                                           EaseCase{Ease::InSine, 0.5f, 0.2928932f},
                                           EaseCase{Ease::OutSine, 0.5f, 0.7071068f},
                                           EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                                           EaseCase{Ease::InOutSine, 0.25f, 0.1464466f},
                                           EaseCase{Ease::InQuad, 0.5f, 0.25f},
                                           EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                                           EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                                           EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                                           EaseCase{Ease::InCubic, 0.5f, 0.125f},
                                           EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                                           EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                                           EaseCase{Ease::InQuart, 0.5f, 0.0625f},
                                           EaseCase{Ease::OutQuart, 0.5f, 0.9375f},
                                           EaseCase{Ease::InOutQuart, 0.75f, 0.96875f},
                                           EaseCase{Ease::InQuint, 0.5f, 0.03125f},
                                           EaseCase{Ease::OutQuint, 0.5f, 0.96875f},
                                           EaseCase{Ease::InOutQuint, 0.25f, 0.015625f},
                                           EaseCase{Ease::InExpo, 0.5f, 0.03125f},
                                           EaseCase{Ease::OutExpo, 0.5f, 0.96875f},
                                           EaseCase{Ease::InOutExpo, 0.5f, 0.5f},
                                           EaseCase{Ease::InCirc, 0.5f, 0.1339746f},
                                           EaseCase{Ease::OutCirc, 0.5f, 0.8660254f},
                                           EaseCase{Ease::InOutCirc, 0.5f, 0.5f},
                                           EaseCase{Ease::InBack, 0.5f, -0.0876975f},
                                           EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                                           EaseCase{Ease::InOutBack, 0.5f, 0.5f},
                                           EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                                           EaseCase{Ease::InBounce, 0.5f, 0.234375f},
                                           EaseCase{Ease::OutBounce, 0.2f, 0.3025f},
                                           EaseCase{Ease::InOutBounce, 0.5f, 0.5f}));

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly)
{
    for (int i = 0; i <= static_cast<int>(LastEase); ++i) {
        const Ease ease = static_cast<Ease>(i);
        // Exact equality is deliberate at the ends. The bare exponential formula gives InExpo
        // 2^-10 at 0, about 0.00098, which a loose tolerance would let through.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << EaseName(ease);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << EaseName(ease);
        // Out of range times clamp, NaN counts as the start.
        EXPECT_EQ(Evaluate(ease, -2.0f), 0.0f) << EaseName(ease);
        EXPECT_EQ(Evaluate(ease, 3.0f), 1.0f) << EaseName(ease);
        // NaN compares false with everything, so a clamp made only of < and > tests would pass it
        // on into the result.
        EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f) << EaseName(ease);
    }
}

// In(t) mirrors Out; InOut runs In over the first half. Holds for every polynomial-like family.
TEST(Ease, FamiliesMirrorAndSplitConsistently)
{
    // Each row is In, Out, InOut, read below as f[0], f[1] and f[2]. Linear, Back and Elastic are
    // not in the table, so these relations are not checked for them.
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},     {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},  {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},  {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},     {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& f : families) {
        // The samples run 0.05, 0.15 up to 0.95. They stay clear of the ends and of 0.5, where
        // InOut changes halves, so rounding in t cannot pick the wrong branch.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // For example InQuad(0.25) = 0.0625, and 1 - OutQuad(0.75) = 1 - 0.9375 gives the
            // same.
            EXPECT_NEAR(Evaluate(f[0], t), 1.0f - Evaluate(f[1], 1.0f - t), 1e-5f) << EaseName(f[0]) << " " << t;
            if (t < 0.5f) {
                // The first half is In at double speed and half height: InOutCubic(0.25) = 0.5 *
                // InCubic(0.5) = 0.0625.
                EXPECT_NEAR(Evaluate(f[2], t), 0.5f * Evaluate(f[0], 2.0f * t), 1e-5f) << EaseName(f[2]) << " " << t;
            } else {
                // The second half is Out, scaled the same way and lifted by 0.5: InOutQuart(0.75)
                // = 0.5 + 0.5 * OutQuart(0.5) = 0.96875.
                EXPECT_NEAR(Evaluate(f[2], t), 0.5f + 0.5f * Evaluate(f[1], 2.0f * t - 1.0f), 1e-5f)
                    << EaseName(f[2]) << " " << t;
            }
        }
    }
}

TEST(Ease, BackOvershootScalesTheOvershoot)
{
    // Finds the top of OutBack by sampling every 0.01. With u = 1 - t and overshoot s the curve is
    // 1 + s*u^2 - (s+1)*u^3, whose maximum is 1 + 4s^3 / (27(s+1)^2): about 1.10 for 1.70158 and
    // 1.25 for 3.
    auto peak = [](float overshoot) {
        float best = 0.0f;
        for (float t = 0.0f; t <= 1.0f; t += 0.01f) best = std::fmax(best, Evaluate(Ease::OutBack, t, overshoot));
        return best;
    };
    EXPECT_GT(peak(1.70158f), 1.09f); // the classic 10% overshoot
    EXPECT_LT(peak(1.70158f), 1.11f);
    EXPECT_GT(peak(3.0f), peak(1.70158f));
    // Without overshoot Back is the plain cubic.
    for (float t = 0.1f; t < 1.0f; t += 0.2f)
        EXPECT_NEAR(Evaluate(Ease::OutBack, t, 0.0f), Evaluate(Ease::OutCubic, t), 1e-6f);
}

// The third and fourth arguments are amplitude and period here; for Back the third argument is the
// overshoot.
TEST(Ease, ElasticUsesAmplitudeAndPeriod)
{
    // Amplitude 1, period 0.3: 1 + 2^-5 * sin(5pi/6).
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.5f, 1.0f, 0.3f), 1.015625f, 1e-5f);
    // Period 0 picks the default 0.3.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, 0.5f, 1.0f, 0.0f), Evaluate(Ease::OutElastic, 0.5f, 1.0f, 0.3f));
    // Amplitudes below 1 cannot reach the end value and fall back to 1.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InElastic, 0.7f, 0.2f, 0.3f), Evaluate(Ease::InElastic, 0.7f, 1.0f, 0.3f));
    // By 1 + 2^(-10t) * sin((t - p/4) * 2pi/p), period 0.3 gives 1.25 at t = 0.1 and period 0.6
    // gives 0.75, so an ignored period would show.
    EXPECT_NE(Evaluate(Ease::OutElastic, 0.1f, 1.0f, 0.3f), Evaluate(Ease::OutElastic, 0.1f, 1.0f, 0.6f));
}

TEST(Ease, NamesRoundTripAndUnknownNamesGiveNothing)
{
    for (int i = 0; i <= static_cast<int>(LastEase); ++i) {
        const Ease ease = static_cast<Ease>(i);
        // The lookup returns an optional, and an empty one never equals a curve. A name that is
        // not recognised and a name shared by two curves both fail here.
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
    EXPECT_EQ(EaseFromName("OutCirc"), Ease::OutCirc);
    EXPECT_EQ(EaseFromName("InOutBack"), Ease::InOutBack);
    // Lookup is case sensitive, and a name that matches nothing gives an empty result instead of
    // some default curve.
    EXPECT_FALSE(EaseFromName("outcirc").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
    EXPECT_FALSE(EaseFromName("Flash").has_value());
}

} // namespace
} // namespace Platform
