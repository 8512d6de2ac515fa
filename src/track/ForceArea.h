#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"

namespace Platform {
class Collider;
}

namespace Game::Interfaces {
class IForceable;
}

// A trigger volume (wind, a conveyor, a booster) that keeps pushing every forceable body inside.
class ForceArea : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ForceArea>& t);

    void Start() override;

    // Bodies currently pushed, for tools and tests.
    size_t ForceableCount() const { return forceables.size(); }
    bool Holds(const Game::Interfaces::IForceable* forceable) const;

    Platform::LayerMask layers;
    float force = 10.0f;
    // Local to the area and deliberately not normalised: its length scales the push.
    Platform::Vector3 direction = Platform::Vector3{0, 0, 1};
    Platform::ForceMode mode = Platform::ForceMode::Acceleration;

private:
    void Enter(Platform::Collider* other);
    void Exit(Platform::Collider* other);
    void Push();
    Game::Interfaces::IForceable* Find(Platform::Collider* other) const;

    // By handle: a body destroyed inside the area drops out instead of dangling.
    std::vector<Platform::Ref<Platform::Component>> forceables;
    std::vector<Platform::Ref<Platform::Component>> walking;  // Push's copy of forceables
    Platform::Connection triggerEnter;
    Platform::Connection triggerExit;
    Platform::Connection fixedUpdate;
};
