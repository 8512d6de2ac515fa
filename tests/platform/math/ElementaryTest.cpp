// The game's own elementary functions: accurate to the float's last bit against the C library's
// double versions, the C library's answers at zeros, infinities and NaN, and the same bits on every
// platform (this program also runs in the browser build, under node).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "platform/math/Elementary.h"

namespace M = Platform::Mathf;

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float Nan = std::numeric_limits<float>::quiet_NaN();

// Distance in units in the last place between two finite floats of the same sign, or across zero.
std::int64_t UlpDistance(float a, float b) {
    auto key = [](float f) {
        const auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(f));
        return bits & 0x80000000 ? 0x80000000 - bits : bits;
    };
    const std::int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
}

struct Unary {
    const char* name;
    float (*ours)(float);
    double (*reference)(double);
    float from, to;
};

TEST(Elementary, WithinOneUlpOfTheDoubleFunctionRounded) {
    // The reference: the C library's double function, rounded to float (its error, far below a
    // float's last bit, decides only near-halfway cases, where one unit apart is the most either
    // side can be).
    const Unary cases[] = {
        {"sin", M::Sin, [](double x) { return std::sin(x); }, -1000.0f, 1000.0f},
        {"cos", M::Cos, [](double x) { return std::cos(x); }, -1000.0f, 1000.0f},
        {"tan", M::Tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
        {"asin", M::Asin, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
        {"acos", M::Acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
        {"atan", M::Atan, [](double x) { return std::atan(x); }, -200.0f, 200.0f},
        {"exp", M::Exp, [](double x) { return std::exp(x); }, -100.0f, 88.0f},
        {"exp2", M::Exp2, [](double x) { return std::exp2(x); }, -140.0f, 127.0f},
        {"log", M::Log, [](double x) { return std::log(x); }, 1e-30f, 1e30f},
        {"log2", M::Log2, [](double x) { return std::log2(x); }, 1e-6f, 1e6f},
        {"log10", M::Log10, [](double x) { return std::log10(x); }, 1e-6f, 1e6f},
    };
    constexpr int Steps = 20011;  // prime, so that the sweep does not fall on round numbers only
    for (const Unary& c : cases) {
        int worst = 0;
        for (int i = 0; i <= Steps; ++i) {
            const bool geometric = c.from > 0;
            const double t = static_cast<double>(i) / Steps;
            const auto x = static_cast<float>(geometric ? c.from * std::pow(double(c.to) / c.from, t)
                                                        : c.from + (double(c.to) - c.from) * t);
            const auto expected = static_cast<float>(c.reference(x));
            const std::int64_t d = UlpDistance(c.ours(x), expected);
            worst = std::max(worst, static_cast<int>(d));
            if (d > 1) {
                ADD_FAILURE() << c.name << "(" << x << ") = " << c.ours(x) << ", expected " << expected;
                break;
            }
        }
        EXPECT_LE(worst, 1) << c.name;
    }
}

TEST(Elementary, TwoArgumentFunctionsWithinOneUlp) {
    for (int i = -60; i <= 60; ++i)
        for (int j = -60; j <= 60; ++j) {
            const float y = static_cast<float>(i) * 0.37f, x = static_cast<float>(j) * 0.53f;
            EXPECT_LE(UlpDistance(M::Atan2(y, x), static_cast<float>(std::atan2(double(y), double(x)))), 1)
                << "atan2(" << y << ", " << x << ")";
            EXPECT_LE(UlpDistance(M::Hypot(y, x), static_cast<float>(std::hypot(double(y), double(x)))), 1)
                << "hypot(" << y << ", " << x << ")";
            const float base = std::fabs(x) + 0.01f, power = y * 0.25f;
            EXPECT_LE(UlpDistance(M::Pow(base, power), static_cast<float>(std::pow(double(base), double(power)))), 1)
                << "pow(" << base << ", " << power << ")";
        }
}

TEST(Elementary, EdgesAsTheCLibraryHasThem) {
    struct Case {
        std::string what;
        float got, expected;
    };
    const float pi = static_cast<float>(M::ElementaryDetail::Pi);
    const Case cases[] = {
        {"atan2(+0, +0)", M::Atan2(0.0f, 0.0f), 0.0f},
        {"atan2(-0, +0)", M::Atan2(-0.0f, 0.0f), -0.0f},
        {"atan2(+0, -0)", M::Atan2(0.0f, -0.0f), pi},
        {"atan2(-0, -1)", M::Atan2(-0.0f, -1.0f), -pi},
        {"atan2(1, 0)", M::Atan2(1.0f, 0.0f), pi / 2},
        {"atan2(-1, -0)", M::Atan2(-1.0f, -0.0f), -pi / 2},
        {"atan2(inf, -inf)", M::Atan2(Inf, -Inf), 3 * pi / 4},
        {"atan2(1, -inf)", M::Atan2(1.0f, -Inf), pi},
        {"atan(inf)", M::Atan(Inf), pi / 2},
        {"sin(-0)", M::Sin(-0.0f), -0.0f},
        {"exp(-inf)", M::Exp(-Inf), 0.0f},
        {"exp(100)", M::Exp(100.0f), Inf},
        {"exp(0)", M::Exp(0.0f), 1.0f},
        {"log(0)", M::Log(0.0f), -Inf},
        {"log(1)", M::Log(1.0f), 0.0f},
        {"log(inf)", M::Log(Inf), Inf},
        {"pow(x, 0)", M::Pow(Nan, 0.0f), 1.0f},
        {"pow(1, nan)", M::Pow(1.0f, Nan), 1.0f},
        {"pow(-2, 3)", M::Pow(-2.0f, 3.0f), -8.0f},
        {"pow(-2, -2)", M::Pow(-2.0f, -2.0f), 0.25f},
        {"pow(-0, 3)", M::Pow(-0.0f, 3.0f), -0.0f},
        {"pow(-0, -3)", M::Pow(-0.0f, -3.0f), -Inf},
        {"pow(0, -2)", M::Pow(0.0f, -2.0f), Inf},
        {"pow(0.5, inf)", M::Pow(0.5f, Inf), 0.0f},
        {"pow(2, -inf)", M::Pow(2.0f, -Inf), 0.0f},
        {"pow(-1, inf)", M::Pow(-1.0f, Inf), 1.0f},
        {"hypot(inf, nan)", M::Hypot(Inf, Nan), Inf},
        {"asin(1)", M::Asin(1.0f), pi / 2},
        {"acos(-1)", M::Acos(-1.0f), pi},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c.got), std::bit_cast<std::uint32_t>(c.expected)) << c.what;
    const std::function<float()> nans[] = {
        [] { return M::Sin(Inf); },           [] { return M::Cos(Nan); },        [] { return M::Log(-1.0f); },
        [] { return M::Pow(-2.0f, 0.5f); },   [] { return M::Asin(1.5f); },      [] { return M::Atan2(Nan, 1.0f); },
        [] { return M::Exp(Nan); },           [] { return M::Acos(-1.0001f); },
    };
    for (const auto& f : nans) EXPECT_TRUE(std::isnan(f()));
}

// 64-bit FNV-1a over the bits of every result, so that one number stands for them all.
struct BitsHash {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void Add(float f) {
        for (std::uint32_t b = std::bit_cast<std::uint32_t>(f), i = 0; i < 4; ++i, b >>= 8) {
            value ^= b & 0xffu;
            value *= 0x100000001b3ull;
        }
    }
};

TEST(Elementary, TheSameBitsOnEveryPlatform) {
    // A value where two C libraries disagree (the race of seed 1 parted there): the true sine lies
    // 0.48 units from -0x1.164798p-1 and 0.52 from -0x1.164796p-1; the nearer one is the answer.
    EXPECT_EQ(M::Sin(0x1.dbacd2p+1f), -0x1.164798p-1f);

    // The pinned hash is the same for the desktop's build and the browser's: a change to the
    // functions that moves any of these bits must update it, knowing that it changes every race.
    BitsHash h;
    for (int i = 0; i < 4000; ++i) {
        const float x = -50.0f + 0.025f * static_cast<float>(i);
        h.Add(M::Sin(x));
        h.Add(M::Cos(x));
        h.Add(M::Tan(x));
        h.Add(M::Atan(x));
        h.Add(M::Atan2(x, 1.5f - 0.01f * static_cast<float>(i % 300)));
        h.Add(M::Exp(x));
        h.Add(M::Log(std::fabs(x) + 1e-3f));
        h.Add(M::Pow(std::fabs(x) * 0.1f + 0.01f, x * 0.05f));
        h.Add(M::Asin(M::Sin(static_cast<float>(i))));
        h.Add(M::Acos(M::Cos(static_cast<float>(i) * 0.7f)));
        h.Add(M::Hypot(x, 3.0f));
    }
    char hex[19];
    std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(h.value));
    EXPECT_STREQ(hex, "0x6ac848d7abfcd68a");
}

}  // namespace
