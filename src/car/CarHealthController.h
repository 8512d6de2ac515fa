#pragma once
#include "core/pool/PoolID.h"
#include "core/settings/HapticController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {

class CarController;

// What happens when a car is destroyed: the wreck and the explosion from the pools, then the
// respawn at the check point.
class CarHealthController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CarHealthController>& t);

    Zo::Managers::Pool::PoolID explodedCarId = Zo::Managers::Pool::PoolID::Car1Exploded;
    Zo::Managers::Pool::PoolID explosionId = Zo::Managers::Pool::PoolID::Explosion;
    HapticKind onExplodePlayer = HapticKind::HeavyImpact;
    bool isPlayer = false;

    void Initialize();
    // Run by Health.onDie (authored in the car template).
    void Explode();

private:
    Platform::Ref<Game::CarController> controller;
};

}  // namespace Game
