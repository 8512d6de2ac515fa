/*
 * Turns a screen point into a hit on a UI rectangle in three stages, each building on the one
 * before: ray against plane, world to local space, then a bounds test. A failing stage returns
 * false and ends the chain, so callers read the output point only after a true result.
 */
#include "platform/ui/RectTransformUtility.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Vector3& world) {
    if (!rect || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return false;
    // The plane depends on every ancestor's Transform, so the whole chain is laid out before
    // rotation and position are read.
    rect->ForceUpdateChain();
    const Transform* t = rect->GetTransform();
    Vector3 normal = t->GetRotation() * Vector3::forward();
    Vector3 origin{screenPoint.x, screenPoint.y, 0.0f};
    float facing = normal.z;  // Dot(normal, +Z)
    if (std::fabs(facing) < 1e-6f) return false;
    // Dividing by facing turns the gap along the normal into a distance along +Z: an unrotated
    // plane at z = 5 gives 5 * 1 / 1 = 5.
    float distance = Vector3::Dot(normal, t->GetPosition() - origin) / facing;
    world = origin + Vector3::forward() * distance;
    return std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, world)) return false;
    // A rectangle scaled flat (a hidden pop-up) has no inside to hit.
    Vector3 scale = rect->GetTransform()->GetLossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f || !std::isfinite(scale.x) || !std::isfinite(scale.y)) return false;
    Vector3 p = rect->GetTransform()->InverseTransformPoint(world);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect->GetRect().Contains(local);
}

}  // namespace Platform
