#pragma once
#include <vector>

#include "core/settings/HapticController.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "track/ParkSegment.h"

namespace Platform {
class Transform;
struct Quaternion;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game {
class CarController;
class WayPoint;
}  // namespace Game

// One parking spot at the end of a track section. The first car to park here takes it for the rest
// of the level; the player is paid by how close and how straight the car stopped.
class ParkArea : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ParkArea>& t);

    // After every park in this spot, the player's or an opponent's.
    Platform::CallbackList<> OnPark;
    // Index 0 is paid when the car fits no band.
    std::vector<ParkSegment> segments;
    Platform::Ref<Platform::Transform> parkPoint;  // its rotation is the ideal parking orientation
    Platform::Ref<Platform::Transform> nextPoint;  // start of the next section; none in the last
    Platform::Ref<Game::WayPoint> enemyWayPoint;
    HapticKind playerParkHaptic = HapticKind::Success;
    bool isEmpty = true;
    Platform::Ref<Game::CarController> parkedCar;

    bool CanPark() const { return isEmpty; }
    Platform::Transform* NextPoint() const;
    Game::CarController* ParkedCar() const;

    void Park(Game::CarController* car, bool isPlayer);

    // The band a car at `distance` and `angle` (degrees, already folded to 0..90) is paid: the
    // tightest it fits, each pick strictly tighter in both limits than the one before; 0 when it
    // fits none. -1 without bands.
    int ChooseSegment(float distance, float angle) const;
    // Angle in degrees between two orientations, with a car parked nose-out counting as nose-in.
    static float ParkAngle(const Platform::Quaternion& a, const Platform::Quaternion& b);

private:
    void PayPlayer(Game::CarController* car);
};
