#include "core/utility/ZoMathf.h"

#include <algorithm>
#include <cmath>

namespace Zo::Utility {

float ZoMathf::Remap(float currentValue, float x1, float y1, float x2, float y2) {
    float t = 0;
    if (x1 != y1) t = std::clamp((currentValue - x1) / (y1 - x1), 0.0f, 1.0f);
    // A NaN input lands on the start of the range rather than spreading.
    if (std::isnan(t)) t = 0;
    return x2 + (y2 - x2) * t;
}

}  // namespace Zo::Utility
