#pragma once
#include "platform/math/Vector2.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Utility {

// A pair of ints; from floats each coordinate is truncated toward zero.
struct ZoVector2Int {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<ZoVector2Int>& t);

    ZoVector2Int() = default;
    ZoVector2Int(int x, int y) : X(x), Y(y) {}
    explicit ZoVector2Int(const Platform::Vector2& v) { SetFromVector2(v); }

    Platform::Vector2 GetVector2() const;
    // Out-of-range values saturate and NaN reads as 0.
    void SetFromVector2(const Platform::Vector2& v);
    void Add(const ZoVector2Int& other) {
        X += other.X;
        Y += other.Y;
    }
    bool operator==(const ZoVector2Int&) const = default;

    int X = 0;
    int Y = 0;
};

}  // namespace Zo::Utility
