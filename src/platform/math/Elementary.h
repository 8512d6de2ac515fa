#pragma once

// The elementary functions the simulation uses (sin, cos, tan, their inverses, exp, log, pow,
// hypot and the base-2 and base-10 ones), computed the same way on every platform. The C
// library's versions differ between platforms in their last bits (glibc's and the browser
// toolchain's musl-based ones; glibc even picks other code by CPU), and one bit is enough to send
// a race down another path. These use only IEEE arithmetic that every platform rounds alike (+, -,
// *, /, sqrt, and the exact floor, nearbyint, frexp and ldexp), in double, and round once to float
// at the end, so a float result is nearly always the correctly rounded one.
//
// Header-only on purpose: Bullet's btSin, btAtan2, ... call these too (third_party/bullet's
// btScalar.h with LASTSPOT_ELEMENTARY, cmake/Bullet.cmake), so that the game and the physics
// compute alike. Every target builds with -ffp-contract=off, so no multiply-add is fused on one
// platform and not on another.

#include <cmath>
#include <limits>

namespace Platform::Mathf {

namespace ElementaryDetail {

inline constexpr double Pi = 3.141592653589793116;          // nearest double to pi
inline constexpr double HalfPi = 1.570796326794896558;      // nearest double to pi / 2
inline constexpr double QuarterPi = 0.7853981633974482790;  // nearest double to pi / 4
// pi / 2 in three parts of 33 bits and fewer, so that k * part is exact for |k| < 2^20.
inline constexpr double HalfPi1 = 1.57079632673412561417e+00;
inline constexpr double HalfPi2 = 6.07710050630396597660e-11;
inline constexpr double HalfPi3 = 2.02226624879595063154e-21;
inline constexpr double Ln2Hi = 6.93147180369123816490e-01;  // ln 2, its top 32 bits
inline constexpr double Ln2Lo = 1.90821492927058770002e-10;  // the rest
inline constexpr double Ln2 = 0.6931471805599453094;
inline constexpr double Ln10 = 2.302585092994045684;
inline constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();

// Taylor series on |r| <= pi / 4, to below a double's last bit.
inline double SinKernel(double r) {
    const double z = r * r;
    return r * (1 + z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 +
               z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))))));
}
inline double CosKernel(double r) {
    const double z = r * r;
    return 1 + z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 +
               z * (1.0 / 479001600 + z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0))))))));
}

// x = k * pi / 2 + r with |r| <= pi / 4 (a little more past 2^20 * pi / 2, where the reduction
// loses bits: the game never comes near).
inline double Reduce(double x, long long& k) {
    const double n = std::nearbyint(x * (2 / Pi));
    k = static_cast<long long>(n);
    if (n == 0) return x;  // as it is, and -0 stays -0
    return ((x - n * HalfPi1) - n * HalfPi2) - n * HalfPi3;
}

// atan on |x| <= 1: two halvings of the angle (atan x = 2 atan(x / (1 + sqrt(1 + x^2)))) bring
// the argument below tan(pi / 16), where the series converges fast.
inline double AtanUnit(double x) {
    double t = x / (1 + std::sqrt(1 + x * x));
    t = t / (1 + std::sqrt(1 + t * t));
    const double z = t * t;
    double s = 0;
    for (int n = 27; n >= 3; n -= 2) s = z * (1.0 / n - s);
    return 4 * (t - t * s);
}

}  // namespace ElementaryDetail

inline double Sin(double x) {
    using namespace ElementaryDetail;
    if (!std::isfinite(x)) return Nan;
    long long k;
    const double r = Reduce(x, k);
    switch (k & 3) {
        case 0: return SinKernel(r);
        case 1: return CosKernel(r);
        case 2: return -SinKernel(r);
        default: return -CosKernel(r);
    }
}

inline double Cos(double x) {
    using namespace ElementaryDetail;
    if (!std::isfinite(x)) return Nan;
    long long k;
    const double r = Reduce(x, k);
    switch (k & 3) {
        case 0: return CosKernel(r);
        case 1: return -SinKernel(r);
        case 2: return -CosKernel(r);
        default: return SinKernel(r);
    }
}

inline double Tan(double x) {
    using namespace ElementaryDetail;
    if (!std::isfinite(x)) return Nan;
    long long k;
    const double r = Reduce(x, k);
    const double s = SinKernel(r), c = CosKernel(r);
    return (k & 1) ? -c / s : s / c;
}

inline double Atan(double x) {
    using namespace ElementaryDetail;
    if (std::isnan(x)) return x;
    const double a = std::fabs(x);
    const double r = a <= 1 ? AtanUnit(a) : HalfPi - AtanUnit(1 / a);
    return x < 0 ? -r : r;
}

// The angle of (x, y), in [-pi, pi], with the C library's signs for zeros and infinities.
inline double Atan2(double y, double x) {
    using namespace ElementaryDetail;
    if (std::isnan(x) || std::isnan(y)) return Nan;
    const bool west = std::signbit(x), south = std::signbit(y);
    const double ax = std::fabs(x), ay = std::fabs(y);
    double a;
    if (ay == 0) a = west ? Pi : 0;
    else if (ax == 0) a = HalfPi;
    else if (std::isinf(ax) && std::isinf(ay)) a = west ? 3 * QuarterPi : QuarterPi;
    else {
        a = ay <= ax ? AtanUnit(ay / ax) : HalfPi - AtanUnit(ax / ay);
        if (west) a = Pi - a;
    }
    return south ? -a : a;
}

inline double Asin(double x) {
    if (!(std::fabs(x) <= 1)) return ElementaryDetail::Nan;
    return Atan2(x, std::sqrt((1 - x) * (1 + x)));
}

inline double Acos(double x) {
    if (!(std::fabs(x) <= 1)) return ElementaryDetail::Nan;
    return Atan2(std::sqrt((1 - x) * (1 + x)), x);
}

inline double Exp(double x) {
    using namespace ElementaryDetail;
    if (std::isnan(x)) return x;
    if (x > 709.8) return Inf;
    if (x < -745.2) return 0;
    // x = k ln 2 + r, |r| <= ln 2 / 2; exp(r) by its series.
    const double n = std::nearbyint(x / Ln2);
    const double r = (x - n * Ln2Hi) - n * Ln2Lo;
    double s = 1;
    for (int i = 17; i >= 1; --i) s = 1 + s * r / i;
    return std::ldexp(s, static_cast<int>(n));
}

inline double Log(double x) {
    using namespace ElementaryDetail;
    if (std::isnan(x) || x < 0) return Nan;
    if (x == 0) return -Inf;
    if (std::isinf(x)) return x;
    // x = m 2^e with m in [sqrt(1/2), sqrt 2); log m = 2 atanh(f / (2 + f)), f = m - 1.
    int e;
    double m = std::frexp(x, &e);
    if (m < 0.70710678118654752440) {
        m *= 2;
        --e;
    }
    const double f = m - 1;
    const double s = f / (2 + f), z = s * s;
    double t = 0;
    for (int n = 25; n >= 3; n -= 2) t = z * (1.0 / n + t);
    return e * Ln2Hi + (2 * (s + s * t) + e * Ln2Lo);
}

inline double Log10(double x) { return Log(x) / ElementaryDetail::Ln10; }
inline double Log2(double x) { return Log(x) / ElementaryDetail::Ln2; }
inline double Exp2(double x) { return Exp(x * ElementaryDetail::Ln2); }

inline double Pow(double x, double y) {
    using namespace ElementaryDetail;
    if (y == 0 || x == 1) return 1;
    if (std::isnan(x) || std::isnan(y)) return Nan;
    const bool integer = std::isfinite(y) && std::floor(y) == y;
    const bool odd = integer && std::fabs(y) < 9007199254740992.0 && std::fmod(y, 2.0) != 0;
    if (x == 0) return y > 0 ? (odd ? x : 0.0) : (odd ? std::copysign(Inf, x) : Inf);
    if (std::isinf(y)) {
        const double a = std::fabs(x);
        if (a == 1) return 1;
        return (a > 1) == (y > 0) ? Inf : 0;
    }
    if (x < 0 && !integer) return Nan;
    const double r = Exp(y * Log(std::fabs(x)));
    return x < 0 && odd ? -r : r;
}

inline double Hypot(double x, double y) {
    if (std::isinf(x) || std::isinf(y)) return ElementaryDetail::Inf;
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double big = ax > ay ? ax : ay, small = ax > ay ? ay : ax;
    if (big == 0 || std::isnan(big) || std::isnan(small)) return big + small;
    const double q = small / big;
    return big * std::sqrt(1 + q * q);
}

// Float arguments: the double result rounded once.
inline float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
inline float Tan(float x) { return static_cast<float>(Tan(static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(Asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(Atan(static_cast<double>(x))); }
inline float Atan2(float y, float x) {
    return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float Exp(float x) { return static_cast<float>(Exp(static_cast<double>(x))); }
inline float Log(float x) { return static_cast<float>(Log(static_cast<double>(x))); }
inline float Log10(float x) { return static_cast<float>(Log10(static_cast<double>(x))); }
inline float Log2(float x) { return static_cast<float>(Log2(static_cast<double>(x))); }
inline float Exp2(float x) { return static_cast<float>(Exp2(static_cast<double>(x))); }
inline float Pow(float x, float y) { return static_cast<float>(Pow(static_cast<double>(x), static_cast<double>(y))); }
inline float Hypot(float x, float y) {
    return static_cast<float>(Hypot(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace Platform::Mathf
