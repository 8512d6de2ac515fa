#pragma once
#include <vector>

#include "core/pool/PoolID.h"
#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Ref.h"

class ParkArea;

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {
class CarController;
}

// A car's parking: when the car stops driving it watches the spots it overlaps and, once at rest,
// takes the nearest free one. A park with a next section leaves a static copy in the spot and
// brings the car back at the next section's start after parkDuration.
class CarParkController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CarParkController>& t);

    // Called by the car's composition root, each time the car is set up.
    void Initialize();
    // Starts the parking watch.
    void TryPark();
    void Horn();
    // Ends the watch and forgets the spots.
    void ResetParking();

    // One frame of the watch: take the best spot if the car may park there. Public for tests.
    void ParkStep();

    bool IsWatching() const { return parkChecker.IsConnected(); }
    const std::vector<Platform::Ref<ParkArea>>& ParkAreas() const { return parkAreas; }

    // Authored.
    float parkDuration = 1.5f;
    int hornCount = 2;
    float hornDuration = 0.3f;
    Zo::Managers::Pool::PoolID parkedCarId = Zo::Managers::Pool::PoolID::Car1Parked;
    bool isPlayer = false;

private:
    // The car's drive switched: driving again ends the watch, letting go starts it.
    void DriveChanged(bool drive);
    void SpotEntered(ParkArea* area);
    void SpotLeft(ParkArea* area);
    // The best spot in reach: the first one, or a nearer empty one.
    ParkArea* Candidate() const;
    void LeaveCopy();

    std::vector<Platform::Ref<ParkArea>> parkAreas;
    Platform::Connection triggerEnterConnection;
    Platform::Connection triggerExitConnection;
    Platform::Connection parkChecker;
    Platform::Connection hornTimer;
    Platform::Connection respawnTimer;
    Platform::Ref<Game::CarController> controller;
};
