#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Platform {

template <class T>
class TypeBuilder;

struct TrailPoint {
    Vector3 position;
    float time = 0;  // game time it was laid
};

// A ribbon behind a moving object (tyre marks). While emitting, each frame after the updates it
// lays a point once the object has moved `minVertexDistance`; points fade out after `time`
// seconds of game time. Turning emission off stops new points; the old ones stay until they age.
class TrailRenderer final : public Component {
public:
    static void Reflect(TypeBuilder<TrailRenderer>& t);

    bool emitting = true;
    float time = 5;                 // lifetime of a point, seconds
    float minVertexDistance = 0.1f;
    int maxPoints = 256;            // the oldest go first past this
    static constexpr int MaxReservedPoints = 4096;  // room taken ahead for a trail up to this long
    float startWidth = 0.2f;
    float endWidth = 0.2f;
    Color color = Color::black();

    // Erases every point laid so far.
    void Clear() { points.clear(); }
    size_t PositionCount() const { return points.size(); }
    Vector3 GetPosition(size_t i) const { return i < points.size() ? points[i].position : Vector3::zero(); }
    const std::vector<TrailPoint>& Points() const { return points; }

    void Awake() override;
    void LateUpdate() override;

private:
    void ReserveRoom();

    std::vector<TrailPoint> points;  // oldest first
};

}  // namespace Platform
