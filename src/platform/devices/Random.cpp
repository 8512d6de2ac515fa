#include "platform/devices/Random.h"

#include <algorithm>

#include "platform/math/Vector3.h"

namespace Platform {
namespace {

constexpr std::uint64_t Multiplier = 6364136223846793005ull;
// PCG's stream selector 54, as in its reference demo: one fixed stream keeps the state one word.
constexpr std::uint64_t Increment = (54ull << 1u) | 1u;

}  // namespace

void Random::Seed(std::uint64_t seed) {
    state = 0;
    NextUInt();
    state += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    const std::uint64_t old = state;
    state = old * Multiplier + Increment;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span fits 32 unsigned bits even for the whole int range.
    const std::uint32_t span = static_cast<std::uint32_t>(maxExclusive) - static_cast<std::uint32_t>(minInclusive);
    // Rejecting the lowest (2^32 mod span) values leaves a multiple of span: no modulo bias.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t r = NextUInt();
    while (r < threshold) r = NextUInt();
    return static_cast<int>(static_cast<std::uint32_t>(minInclusive) + r % span);
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches both 0 and 1.
    return static_cast<float>(NextUInt() >> 8u) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
    const float t = Value();
    // In double so that spans like -FLT_MAX..FLT_MAX do not overflow.
    const double v = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
    const auto [lo, hi] = std::minmax(min, max);
    return std::clamp(static_cast<float>(v), lo, hi);
}

double Random::NextDouble() {
    const std::uint64_t high = NextUInt() >> 5u;  // 27 bits
    const std::uint64_t low = NextUInt() >> 6u;   // 26 bits
    return static_cast<double>((high << 26u) | low) * (1.0 / 9007199254740992.0);
}

Vector3 Random::InsideUnitSphere() {
    // Rejection from the cube keeps the distribution uniform; about half the tries succeed.
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

}  // namespace Platform
