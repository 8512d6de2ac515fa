#pragma once
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

class RectTransform;

// Screen pixels (origin bottom-left, y up) against UI rectangles. Root canvases cover the screen,
// so a screen point is cast straight along +Z onto the rectangle's plane.
class RectTransformUtility {
public:
    // The screen point on the rectangle's plane, in world space; false when the plane is edge-on
    // or the input is unusable.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector3& world);
    // The screen point in the rectangle's local space (origin at its pivot); false as well for a
    // rectangle scaled to nothing.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& local);
    // Min edges inclusive, max edges exclusive.
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
};

}  // namespace Platform
