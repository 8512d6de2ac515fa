#pragma once
#include "car/BaseController.h"
#include "car/CarController.h"  // BaseController::Car() needs the complete type
#include "core/managers/IInitializable.h"
#include "platform/core/Connection.h"
#include "platform/math/Vector3.h"
#include "track/ITargetable.h"

namespace Zo::Managers::Events {
class EventArgs;
}

// Drives an opponent: straight for the current target, driving while farther than brakeDistance
// and letting go inside it (which is how an opponent parks). A periodic check sends a car that
// barely moved back to its check point. Sits on the parent object of its car.
class EnemyController : public Game::BaseController,
                        public Game::Interfaces::IInitializable,
                        public Game::Interfaces::ITargetable {
public:
    static void Reflect(Platform::TypeBuilder<EnemyController>& t);

    // Takes the first car among its children when none is authored, owns and initialises it, and
    // waits for the level to start.
    void Initialize() override;
    void OnLevelStart(const Zo::Managers::Events::EventArgs* args);
    void SetTarget(Platform::Vector3 target) override;
    // Ends the driving and the stuck check; the car keeps its drive state.
    void Stop();

    // One frame of driving, then of steering; public for tests that drive them directly.
    void Drive();
    void Steering();
    void CheckStuck();

    bool IsRunning() const { return updater.IsConnected() || respawnChecker.IsConnected(); }

    // Authored.
    float brakeDistance = 4;
    float respawnCheckTime = 3;
    float respawnDistance = 1.5f;

    // Run-time.
    float distanceToTarget = 0;
    Platform::Vector3 dirToTarget;
    Platform::Vector3 targetPosition;  // authored start value, then set by track points
    Platform::Vector3 lastPosition;

private:
    Platform::Vector3 CarPosition() const;

    Platform::Connection respawnChecker;
    Platform::Connection updater;
};
