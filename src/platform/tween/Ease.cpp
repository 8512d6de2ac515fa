/*
 * Turns normalized time into eased progress and converts curves to and from their text names.
 * Evaluate settles both endpoints first, so each curve formula sees t strictly between 0 and 1.
 * InOut curves split at t = 0.5, stretch each half to full length and scale the result by one
 * half. The name table shares its order with the enum, and both name lookups depend on that.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

#include "platform/math/Elementary.h"

namespace Platform {

namespace {

constexpr float Pi = 3.14159265358979323846f;
constexpr float HalfPi = Pi * 0.5f;
constexpr float TwoPi = Pi * 2.0f;

// Four parabolas of equal steepness, each shifted to its own lowest point and lifted by a
// constant. Since 7.5625 is 2.75 squared, they meet at height 1: the first gives 7.5625 * (1 /
// 2.75)^2 = 1, and the second starts at 0.25 + 0.75 = 1. Changing one constant alone tears the
// curve at a joint.
float OutBounce(float t)
{
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Amplitudes below 1 cannot reach the end value, so they fall back to 1 (the classic curve).
float ElasticPhase(float& amplitude, float period)
{
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        // This is the asin(1) case of the formula below, a quarter period. The amplitude is raised
        // through the reference because the caller multiplies by it afterwards. The phase makes
        // amplitude * sin(-phase * TwoPi / period) equal -1, which OutElastic's + 1 cancels at t =
        // 0.
        return period / 4.0f;
    }
    return period / TwoPi * Mathf::Asin(1.0f / amplitude);
}

// The position of a name is the numeric value of its curve, so a curve added, removed or moved
// here needs the same change in the enum.
constexpr std::array<std::string_view, 31> Names = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

} // namespace

float Evaluate(Ease ease, float t, float overshoot, float period)
{
    // The endpoints are exact so that a finished tween sits exactly on its end value.
    if (!(t > 0.0f)) return 0.0f; // also catches NaN
    // The exponential curves need these exits: InExpo alone would give 2^-10, about 0.001, at t =
    // 0, and OutExpo about 0.999 at t = 1.
    if (t >= 1.0f) return 1.0f;

    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - Mathf::Cos(t * HalfPi);
    case Ease::OutSine: return Mathf::Sin(t * HalfPi);
    case Ease::InOutSine: return -0.5f * (Mathf::Cos(Pi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad:
        if (t < 0.5f) return 2.0f * t * t;
        // Maps the second half to 0..1. For t = 0.75 this gives 0.5 and the result is 0.875, the
        // mirror of 0.125 at t = 0.25.
        t = 2.0f * t - 1.0f;
        return -0.5f * (t * (t - 2.0f) - 1.0f);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: t -= 1.0f; return t * t * t + 1.0f;
    case Ease::InOutCubic:
        if (t < 0.5f) return 4.0f * t * t * t;
        // Maps the second half to -1..0, so the halves join at 0.5 * (-1 + 2) = 0.5.
        t = 2.0f * t - 2.0f;
        return 0.5f * (t * t * t + 2.0f);
    case Ease::InQuart: return t * t * t * t;
    // An even power loses the sign of t - 1, so the quartic is negated where the cubic and quintic
    // are not.
    case Ease::OutQuart: t -= 1.0f; return -(t * t * t * t - 1.0f);
    case Ease::InOutQuart:
        if (t < 0.5f) return 8.0f * t * t * t * t;
        t = 2.0f * t - 2.0f;
        return -0.5f * (t * t * t * t - 2.0f);
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: t -= 1.0f; return t * t * t * t * t + 1.0f;
    case Ease::InOutQuint:
        if (t < 0.5f) return 16.0f * t * t * t * t * t;
        t = 2.0f * t - 2.0f;
        return 0.5f * (t * t * t * t * t + 2.0f);
    case Ease::InExpo: return Mathf::Pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - Mathf::Pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t < 0.5f) return 0.5f * Mathf::Pow(2.0f, 10.0f * (2.0f * t - 1.0f));
        return 0.5f * (2.0f - Mathf::Pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
    case Ease::InCirc: return -(std::sqrt(1.0f - t * t) - 1.0f);
    case Ease::OutCirc: t -= 1.0f; return std::sqrt(1.0f - t * t);
    case Ease::InOutCirc:
        if (t < 0.5f) return -0.5f * (std::sqrt(1.0f - 4.0f * t * t) - 1.0f);
        t = 2.0f * t - 2.0f;
        return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
    case Ease::InElastic: {
        // The sine divides by period, so zero or less has to be replaced before use.
        if (period <= 0.0f) period = 0.3f;
        float amplitude = overshoot;
        const float s = ElasticPhase(amplitude, period);
        t -= 1.0f;
        return -(amplitude * Mathf::Pow(2.0f, 10.0f * t) * Mathf::Sin((t - s) * TwoPi / period));
    }
    case Ease::OutElastic: {
        if (period <= 0.0f) period = 0.3f;
        float amplitude = overshoot;
        const float s = ElasticPhase(amplitude, period);
        return amplitude * Mathf::Pow(2.0f, -10.0f * t) * Mathf::Sin((t - s) * TwoPi / period) + 1.0f;
    }
    case Ease::InOutElastic: {
        if (period <= 0.0f) period = 0.3f * 1.5f;
        float amplitude = overshoot;
        const float s = ElasticPhase(amplitude, period);
        // Curve over a doubled time axis, as the classic formulation has it.
        t = 2.0f * t - 1.0f;
        // Both branches give 0.5 at the midpoint, where the phase makes the amplitude times the
        // sine equal -1.
        if (t < 0.0f) return -0.5f * (amplitude * Mathf::Pow(2.0f, 10.0f * t) * Mathf::Sin((t - s) * TwoPi / period));
        return amplitude * Mathf::Pow(2.0f, -10.0f * t) * Mathf::Sin((t - s) * TwoPi / period) * 0.5f + 1.0f;
    }
    // Negative while t is below overshoot / (overshoot + 1), about 0.63 for the default.
    case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: t -= 1.0f; return t * t * ((overshoot + 1.0f) * t + overshoot) + 1.0f;
    case Ease::InOutBack: {
        // Each half is drawn at half height, so the overshoot is enlarged to compensate. The
        // default 1.70158 becomes about 2.595, which dips about 0.2 and, once halved, 0.1, the
        // same depth as InBack.
        const float s = overshoot * 1.525f;
        t *= 2.0f;
        if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
        t -= 2.0f;
        return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        if (t < 0.5f) return (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f;
        return OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
    }
    return t; // an out-of-range enum value plays linearly
}

std::optional<Ease> EaseFromName(std::string_view name)
{
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view EaseName(Ease ease)
{
    // A negative enum value becomes a huge unsigned index, so the single upper bound check rejects
    // it too.
    const auto i = static_cast<std::size_t>(ease);
    return i < Names.size() ? Names[i] : std::string_view{};
}

} // namespace Platform
