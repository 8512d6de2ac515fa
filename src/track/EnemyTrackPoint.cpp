/*
 * Routes a contact from the touching collider to its rigidbody and on to the parent of the body's
 * object, where an ITargetable is looked up and given the position of one randomly drawn way
 * point. The layer filter and the subscription come from the base class through Setup. Entries
 * leave the list through RemovePoint or, once their way point is destroyed, at the next contact.
 */
#include "track/EnemyTrackPoint.h"

#include <algorithm>

#include "core/utility/GameRandom.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/devices/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "track/ITargetable.h"
#include "track/WayPoint.h"

namespace Game {

void EnemyTrackPoint::Reflect(Platform::TypeBuilder<EnemyTrackPoint>& t) {
    t.Base<Interactive::InteractiveObject>();
    t.Field("points", &EnemyTrackPoint::points).Field("layers", &EnemyTrackPoint::layers);
    t.Method("FindWaypoints", &EnemyTrackPoint::FindWaypoints);
}

void EnemyTrackPoint::Awake() {
    Setup(layers);
    for (const auto& p : points)
        if (WayPoint* point = p.Get()) point->Setup(this);
}

void EnemyTrackPoint::RemovePoint(WayPoint* point) {
    // Erases the first match only; a point that is not listed changes nothing.
    auto it = std::find_if(points.begin(), points.end(),
                           [point](const Platform::Ref<WayPoint>& p) { return p.Get() == point; });
    if (it != points.end()) points.erase(it);
}

void EnemyTrackPoint::FindWaypoints() {
    points.clear();
    for (WayPoint* p : GetGameObject()->GetComponentsInChildren<WayPoint>(true)) points.emplace_back(p);
}

void EnemyTrackPoint::Interact(Platform::Collider* other) {
    // Way points destroyed with their spot are no target.
    std::erase_if(points, [](const Platform::Ref<WayPoint>& p) { return !p.Get(); });
    // Checked after the purge, because the draw below needs at least one entry to index.
    if (points.empty() || !other) return;
    Platform::Rigidbody* body = other->attachedRigidbody();
    Platform::Transform* owner = body ? body->GetTransform()->GetParent() : nullptr;
    auto* driver = owner ? owner->GetGameObject()->GetComponent<Interfaces::ITargetable>() : nullptr;
    if (!driver) return;
    const int index = Zo::Utility::GameRandom().Range(0, static_cast<int>(points.size()));
    driver->SetTarget(points[static_cast<size_t>(index)].Get()->GetTransform()->GetPosition());
}

}  // namespace Game
