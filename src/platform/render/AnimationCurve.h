#pragma once
#include <vector>

namespace Platform {

template <class T>
class TypeBuilder;

struct CurveKey {
    using Reflected = void;
    static void Reflect(TypeBuilder<CurveKey>& t);
    float time = 0;
    float value = 0;
};

// An authored curve from a number to a number: keys by time, eased between neighbours (smooth in
// and out of every key, so a curve that ends where it starts swings back without a kink), held
// before the first key and after the last. Without keys it is the straight line value = time.
struct AnimationCurve {
    using Reflected = void;
    static void Reflect(TypeBuilder<AnimationCurve>& t);
    std::vector<CurveKey> keys;
    bool smooth = true;  // false: straight lines between keys

    float Evaluate(float time) const;

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
};

}  // namespace Platform
