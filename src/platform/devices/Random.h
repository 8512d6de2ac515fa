#pragma once
#include <cstdint>

namespace Platform {

struct Vector3;

// Seedable random numbers that come out the same on every compiler and standard library:
// PCG32 (O'Neill's XSH-RR output on a 64-bit LCG) with its own range mapping, never the
// std distributions. The whole state is one 64-bit number, so it can be saved and restored.
class Random {
public:
    static constexpr std::uint64_t DefaultSeed = 0x4c617374u;

    explicit Random(std::uint64_t seed = DefaultSeed) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t State() const { return state; }
    // Any value is a valid state.
    void SetState(std::uint64_t value) { state = value; }

    // Uniform 32 bits.
    std::uint32_t NextUInt();
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform between the two bounds, both included; either order.
    float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [0, 1), with 53 random bits.
    double NextDouble();
    // Uniform inside the sphere of radius 1 (surface included).
    Vector3 InsideUnitSphere();

private:
    std::uint64_t state = 0;
};

}  // namespace Platform
