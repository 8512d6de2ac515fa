/*
 * Ties a target object to the track point that lists it, so that switching the target off also
 * takes it out of that list.
 */
#include "track/WayPoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "track/EnemyTrackPoint.h"

namespace Game {

void WayPoint::Reflect(Platform::TypeBuilder<WayPoint>& t) {
    t.Field("enemyTrackPoint", &WayPoint::enemyTrackPoint);
    t.Method("SetInactive", &WayPoint::SetInactive);
}

EnemyTrackPoint* WayPoint::GetEnemyTrackPoint() const { return enemyTrackPoint.Get(); }

void WayPoint::Setup(EnemyTrackPoint* trackPoint) { enemyTrackPoint = trackPoint; }

void WayPoint::SetInactive() {
    GetGameObject()->SetActive(false);
    // With no track point set, the object is only switched off.
    if (EnemyTrackPoint* owner = enemyTrackPoint.Get()) owner->RemovePoint(this);
}

}  // namespace Game
