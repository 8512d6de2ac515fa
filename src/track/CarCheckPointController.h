#pragma once
#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Ref.h"
#include "track/IChecker.h"

class Health;

namespace Platform {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Zo::Managers::Events {
class EventArgs;
}

namespace Game {

class CarController;

// Remembers where a car comes back and puts it there: stopped, marks wiped, healed, a ghost for a
// while and without control for a while (two independent times).
class CarCheckPointController : public Platform::Component, public Interfaces::IChecker {
public:
    static void Reflect(Platform::TypeBuilder<CarCheckPointController>& t);

    // Called by the car's composition root.
    void Initialize();

    void CheckPoint(Platform::Transform* point) override;
    // Respawns after respawnDelay; a pending delayed respawn is replaced, not added to.
    void RespawnFromCheckPoint() override;
    void FastRespawn();
    void Respawn();

    Platform::Transform* GetCheckPoint() const { return checkPoint.Get(); }
    bool HasPendingRespawn() const { return timer.IsConnected(); }

    float respawnDelay = 1.5f;
    float ghostDuration = 2.0f;
    float controlFreezeTime = 1.0f;
    bool isPlayer = false;
    Platform::Ref<Platform::Transform> checkPoint;

private:
    void ResetCar(const Zo::Managers::Events::EventArgs* args);

    Platform::Ref<CarController> controller;
    Platform::Ref<Health> health;
    Platform::Connection timer;
};

}  // namespace Game
