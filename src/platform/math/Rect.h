#pragma once

#include "platform/math/Vector2.h"

namespace Platform {

// Axis-aligned rectangle: (x, y) is the min corner while the size is positive. A negative size is
// allowed and simply flips which edge is min.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax)
    {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return width < 0.0f ? x + width : x; }
    constexpr float yMin() const { return height < 0.0f ? y + height : y; }
    constexpr float xMax() const { return width < 0.0f ? x : x + width; }
    constexpr float yMax() const { return height < 0.0f ? y : y + height; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Min edges inclusive, max edges exclusive, so tiled rects never both contain a point.
    constexpr bool Contains(Vector2 p) const
    {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool Overlaps(const Rect& o) const
    {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
};

inline bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

} // namespace Platform
