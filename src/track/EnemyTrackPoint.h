#pragma once
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "track/InteractiveObject.h"

namespace Game {

class WayPoint;

// A trigger across the track that sends every opponent passing it to one of its way points, drawn
// at random. Player cars and other colliders pass untouched.
class EnemyTrackPoint : public Interactive::InteractiveObject {
public:
    static void Reflect(Platform::TypeBuilder<EnemyTrackPoint>& t);

    // Starts watching and claims its way points: a point listed by several track points belongs to
    // the one created last.
    void Awake() override;

    void RemovePoint(WayPoint* point);
    // Authoring aid: the way points among its children.
    void FindWaypoints();

    std::vector<Platform::Ref<WayPoint>> points;
    Platform::LayerMask layers;

protected:
    using InteractiveObject::Interact;
    void Interact(Platform::Collider* other) override;
};

}  // namespace Game
