#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {

class EnemyTrackPoint;

// A target the opponents may be sent to. The one at a parking spot leaves the choice for good
// when the spot is taken.
class WayPoint : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<WayPoint>& t);

    void Setup(EnemyTrackPoint* trackPoint);
    // Off, and out of its track point's list.
    void SetInactive();

    EnemyTrackPoint* GetEnemyTrackPoint() const;

    Platform::Ref<EnemyTrackPoint> enemyTrackPoint;
};

}  // namespace Game
