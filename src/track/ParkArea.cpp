/*
 * Settles what happens when a car takes a parking spot. Park claims the spot and, for the player,
 * calls PayPlayer, which picks a band through ParkAngle and ChooseSegment and raises its rewards
 * as events. OnPark runs last, so its listeners find the spot taken and its car recorded. Park
 * does not test isEmpty itself, so CanPark has to be asked beforehand.
 */
#include "track/ParkArea.h"

#include <algorithm>
#include <cmath>

#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animation.h"
#include "track/WayPoint.h"

using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::IntArgs;

void ParkArea::Reflect(Platform::TypeBuilder<ParkArea>& t) {
    t.Field("OnPark", &ParkArea::OnPark)
        .Field("segments", &ParkArea::segments)
        .Field("parkPoint", &ParkArea::parkPoint)
        .Field("nextPoint", &ParkArea::nextPoint)
        .Field("enemyWayPoint", &ParkArea::enemyWayPoint)
        .Field("playerParkHaptic", &ParkArea::playerParkHaptic)
        .Field("isEmpty", &ParkArea::isEmpty)
        .Field("parkedCar", &ParkArea::parkedCar);
}

Platform::Transform* ParkArea::NextPoint() const { return nextPoint.Get(); }
Game::CarController* ParkArea::ParkedCar() const { return parkedCar.Get(); }

// A quaternion and its negative are the same orientation, so the sign of the dot product is
// dropped, which leaves 0 to 180 degrees. Angles past 90 fold back: a car turned 170 degrees from
// the ideal counts as 10.
float ParkArea::ParkAngle(const Platform::Quaternion& a, const Platform::Quaternion& b) {
    const float dot = std::fabs(Platform::Quaternion::Dot(a, b));
    float angle = dot > 0.999999f ? 0.0f : 2.0f * Platform::Mathf::Acos(std::min(dot, 1.0f)) * Platform::Mathf::Rad2Deg;
    if (angle > 90) angle = 180 - angle;
    return angle;
}

// Starts at band 0 and moves on only to a band that fits and is smaller in both limits. With
// limits 10/90, 3/30 and 1/10 (distance/angle), a car at distance 2 and 20 degrees fits the first
// two and gets band 1.
int ParkArea::ChooseSegment(float distance, float angle) const {
    if (segments.empty()) return -1;
    size_t band = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const ParkSegment& s = segments[i];
        if (distance <= s.distance && angle <= s.angleDif && s.distance < segments[band].distance &&
            s.angleDif < segments[band].angleDif)
            band = i;
    }
    return static_cast<int>(band);
}

void ParkArea::Park(Game::CarController* car, bool isPlayer) {
    if (!car) return;
    isEmpty = false;
    Platform::GameObject* go = GetGameObject();
    if (auto* animation = go->GetComponent<Platform::Animation>()) animation->Play("Park");
    if (auto* collider = go->GetComponent<Platform::Collider>()) collider->SetEnabled(false);
    // Must be set before OnPark: the track section's listener reads it through ParkedCar and
    // ignores a null car.
    parkedCar = car;
    if (Game::WayPoint* point = enemyWayPoint.Get()) point->SetInactive();
    // The player is paid before OnPark, whose listeners can end the level through the car's
    // victory.
    if (isPlayer) PayPlayer(car);
    OnPark.Invoke();
}

void ParkArea::PayPlayer(Game::CarController* car) {
    Game::ArcadeCarPhysics* physics = car->CarPhysics();
    Platform::Transform* pivot = physics ? physics->handlingPivot.Get() : nullptr;
    // A spot authored without its park point is measured against its own orientation.
    Platform::Transform* ideal = parkPoint.Get() ? parkPoint.Get() : GetTransform();
    // Distance runs to the spot's own position; parkPoint lends only its rotation.
    const float dist = Platform::Vector3::Distance(car->GetTransform()->GetPosition(), GetTransform()->GetPosition());
    const Platform::Quaternion heading = pivot ? pivot->GetRotation() : car->GetTransform()->GetRotation();
    const int band = ChooseSegment(dist, ParkAngle(heading, ideal->GetRotation()));
    if (band < 0) return;  // no bands authored: nothing to pay

    const ParkSegment& paid = segments[static_cast<size_t>(band)];
    if (Zo::Managers::EventManager* bus = Zo::Managers::MainManager::Events()) {
        const IntArgs score(paid.score);
        bus->InvokeEvent(EventTypes::EarnScore, &score);
        const IntArgs money(paid.money);
        bus->InvokeEvent(EventTypes::EarnMoney, &money);
        const IntArgs success(band);
        bus->InvokeEvent(EventTypes::SuccessPark, &success);
    }
    Zo::Utility::HapticController::Request(playerParkHaptic);
}
