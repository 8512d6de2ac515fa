/*
 * Maps a time to a value by finding the pair of keys around it and blending between them, with the
 * end values held outside.
 */
#include "platform/render/AnimationCurve.h"

#include "platform/core/Reflection.h"

namespace Platform {

void CurveKey::Reflect(TypeBuilder<CurveKey>& t) { t.Field("time", &CurveKey::time).Field("value", &CurveKey::value); }

void AnimationCurve::Reflect(TypeBuilder<AnimationCurve>& t) {
    t.Field("keys", &AnimationCurve::keys).Field("smooth", &AnimationCurve::smooth);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return time;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const CurveKey& a = keys[i - 1];
        const CurveKey& b = keys[i];
        if (time > b.time) continue;
        const float span = b.time - a.time;
        if (span <= 0) return b.value;
        float u = (time - a.time) / span;
        // Smoothstep: the slope is zero at both keys. A quarter of the way, u = 0.25 becomes
        // 0.15625, so a rise from 0 to 10 has reached 1.5625.
        if (smooth) u = u * u * (3 - 2 * u);
        return a.value + (b.value - a.value) * u;
    }
    return keys.back().value;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    c.smooth = false;
    c.keys = {{t0, v0}, {t1, v1}};
    return c;
}

}  // namespace Platform
