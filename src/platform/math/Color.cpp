/*
 * Blends colours component by component, alpha included; Lerp limits t to [0, 1] and then shares
 * LerpUnclamped's formula.
 */
#include "platform/math/Color.h"

#include "platform/math/Mathf.h"

namespace Platform {

Color Color::Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(Color from, Color to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

} // namespace Platform
