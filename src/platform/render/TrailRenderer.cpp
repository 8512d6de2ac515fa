#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Presentation.h"

namespace Platform {

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Field("emitting", &TrailRenderer::emitting)
        .Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("maxPoints", &TrailRenderer::maxPoints)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("color", &TrailRenderer::color);
    t.Method("Clear", &TrailRenderer::Clear);
}

// The trail's whole length at once (one past the cap, before the oldest goes), taken when the
// object comes up with its level, so that neither the first point laid in a race nor a trail that
// grows reallocates in a frame of play.
void TrailRenderer::ReserveRoom() {
    const size_t cap = static_cast<size_t>(std::max(maxPoints, 1));
    if (points.capacity() < cap + 1 && cap <= MaxReservedPoints) points.reserve(cap + 1);
}

void TrailRenderer::Awake() { ReserveRoom(); }

void TrailRenderer::LateUpdate() {
    // A run that never shows a frame keeps no trail: the points are only drawn.
    if (!Presentation::FramesShown()) {
        points.clear();
        return;
    }
    float now = Time::GameTime();
    float lifetime = time > 0 ? time : 0.0f;  // also catches NaN
    auto alive = std::find_if(points.begin(), points.end(), [&](const TrailPoint& p) { return now - p.time < lifetime; });
    points.erase(points.begin(), alive);

    if (emitting && lifetime > 0) {
        Vector3 here = GetTransform()->GetPosition();
        float step = minVertexDistance > 0 ? minVertexDistance : 0.0f;
        if (points.empty() || Vector3::Distance(points.back().position, here) >= step)
            points.push_back(TrailPoint{here, now});
    }
    size_t cap = static_cast<size_t>(std::max(maxPoints, 1));
    // Again here for a cap changed since the object woke.
    if (!points.empty()) ReserveRoom();
    if (points.size() > cap) points.erase(points.begin(), points.end() - static_cast<std::ptrdiff_t>(cap));
}

}  // namespace Platform
