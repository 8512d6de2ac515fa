#pragma once
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "track/InteractiveObject.h"

namespace Platform {
class Transform;
}

// A gate along the track that hands its respawn point to every car passing it the first time.
class CheckPoint : public Game::Interactive::InteractiveObject {
public:
    static void Reflect(Platform::TypeBuilder<CheckPoint>& t);

    void Start() override;

    // Whether this car has taken the point already.
    bool HasChecker(const Platform::Component* checker) const;

    Platform::LayerMask layers;
    Platform::Ref<Platform::Transform> point;

protected:
    using InteractiveObject::Interact;
    void Interact(Platform::Collider* other) override;

private:
    // The cars that took the point, by handle: a destroyed car never matches a new one.
    std::vector<Platform::Ref<Platform::Component>> checkers;
};
