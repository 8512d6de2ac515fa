/*
 * Converts int pairs to and from float vectors and registers both coordinates for reflection.
 */
#include "core/utility/ZoVector2Int.h"

#include <climits>
#include <cmath>

#include "platform/core/Reflection.h"

namespace Zo::Utility {

namespace {
// Casting NaN or an out-of-range float to int is undefined, so those cases are settled before the
// cast. 2.9 gives 2, -2.9 gives -2 and 3e9 gives INT_MAX.
int Truncate(float f) {
    if (std::isnan(f)) return 0;
    // INT_MAX has no exact float, so the test uses 2^31, the first float past the range.
    if (f >= 2147483648.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}
}  // namespace

void ZoVector2Int::Reflect(Platform::TypeBuilder<ZoVector2Int>& t) {
    t.Field("X", &ZoVector2Int::X).Field("Y", &ZoVector2Int::Y);
}

Platform::Vector2 ZoVector2Int::GetVector2() const {
    return Platform::Vector2(static_cast<float>(X), static_cast<float>(Y));
}

void ZoVector2Int::SetFromVector2(const Platform::Vector2& v) {
    X = Truncate(v.x);
    Y = Truncate(v.y);
}

}  // namespace Zo::Utility
