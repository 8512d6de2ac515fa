#pragma once
#include <vector>

#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

namespace Zo::Utility {

class ZoMathf {
public:
    // Maps currentValue from [x1, y1] onto [x2, y2], clamped to the range; x1 == y1 maps to x2.
    static float Remap(float currentValue, float x1, float y1, float x2, float y2);

    // The component whose object is nearest to `position`; the earliest wins a tie. Null entries
    // are skipped; an empty list gives none.
    template <class T>
    static T* FindClosest(const Platform::Vector3& position, const std::vector<T*>& list) {
        T* best = nullptr;
        float bestDistance = 0;
        for (T* candidate : list) {
            if (!candidate) continue;
            const float d = Platform::Vector3::Distance(position, candidate->GetTransform()->GetPosition());
            if (!best || d < bestDistance) {
                best = candidate;
                bestDistance = d;
            }
        }
        return best;
    }
};

}  // namespace Zo::Utility
