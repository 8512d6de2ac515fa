/*
 * Turns a car's drive switch into a parking attempt. Drive off leads to TryPark, which connects
 * the trigger handlers that fill parkAreas and starts a per-frame check; once the car is braked
 * with a spot in reach, ParkStep takes a Candidate and sounds the horn. If the spot has a next
 * point, that becomes the car's check point, LeaveCopy swaps the car for a pooled copy and a timer
 * respawns it. Drive on, or a completed park, runs ResetParking, which cuts the watch but leaves
 * the horn and respawn timers running. Initialize has to run first, since it fetches the
 * controller.
 */
#include "track/CarParkController.h"

#include <algorithm>

#include "audio/AudioID.h"
#include "car/ArcadeCarPhysics.h"
#include "car/CarAudio.h"
#include "car/CarController.h"
#include "car/CarEffects.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "track/CarCheckPointController.h"
#include "track/ParkArea.h"
#include "track/ParkedCar.h"

using Platform::EndOn;
using Platform::Ref;

namespace {
constexpr const char* ParkAreaTag = "ParkArea";

// The tag is compared before the component is looked up, so other contacts drop out early. Callers
// take null as "not a spot".
ParkArea* SpotOf(Platform::Collider* other) {
    if (!other || !other->GetGameObject()->CompareTag(ParkAreaTag)) return nullptr;
    return other->GetGameObject()->GetComponent<ParkArea>();
}
}  // namespace

void CarParkController::Reflect(Platform::TypeBuilder<CarParkController>& t) {
    t.Field("parkDuration", &CarParkController::parkDuration)
        .Field("hornCount", &CarParkController::hornCount)
        .Field("hornDuration", &CarParkController::hornDuration)
        .Field("parkedCarId", &CarParkController::parkedCarId)
        .Field("isPlayer", &CarParkController::isPlayer);
    t.Method("TryPark", &CarParkController::TryPark)
        .Method("Horn", &CarParkController::Horn)
        .Method("ResetParking", &CarParkController::ResetParking);
}

void CarParkController::Initialize() {
    // Room for the spots a car can touch at once (two or three side by side), taken at set-up.
    parkAreas.reserve(8);
    controller = GetGameObject()->GetComponent<Game::CarController>();
    Game::ArcadeCarPhysics* physics = controller ? controller->CarPhysics() : nullptr;
    // Without physics there is no drive switch to listen to, so such a car never starts a watch by
    // itself.
    if (!physics) return;
    // A re-initialised car keeps the one connection it has.
    physics->OnSetDrive.AddListenerOnce(this, &CarParkController::DriveChanged);
}

void CarParkController::DriveChanged(bool drive) {
    if (drive)
        ResetParking();
    else
        TryPark();
}

void CarParkController::TryPark() {
    Game::CarController* car = controller.Get();
    Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    if (!physics) return;
    Platform::Collider* body = physics->CarCollider();
    if (body) body->SetEnabled(false);

    triggerEnterConnection.Disconnect();
    triggerExitConnection.Disconnect();
    parkChecker.Disconnect();
    // The collider toggle below reports every spot the car overlaps afresh.
    parkAreas.clear();

    // The spots the box stands in: the ball's entries and exits reach the car's root as well.
    Platform::GameObject* go = GetGameObject();
    Platform::GameObject* box = body ? body->GetGameObject() : go;
    triggerEnterConnection = Platform::Physics::OnTriggerEnter(box, {this, [this](Platform::Collider* other) {
                                 if (ParkArea* area = SpotOf(other)) SpotEntered(area);
                             }}).AddTo(go, EndOn::Disable);
    triggerExitConnection = Platform::Physics::OnTriggerExit(box, {this, [this](Platform::Collider* other) {
                                if (ParkArea* area = SpotOf(other)) SpotLeft(area);
                            }}).AddTo(go, EndOn::Disable);

    // Has to come after both handlers are connected: the entries this raises would otherwise go
    // unheard, and a car already standing in a spot would not find it.
    if (body) body->SetEnabled(true);

    // Spots may be listed while the car still rolls; ParkStep waits for the frame in which the
    // physics reports it braked.
    parkChecker = Platform::Ticks::EveryUpdate({this, [this] {
                      Game::CarController* c = controller.Get();
                      Game::ArcadeCarPhysics* p = c ? c->CarPhysics() : nullptr;
                      if (p && p->isBraked() && !parkAreas.empty()) ParkStep();
                  }}).AddTo(go, EndOn::Disable);
}

void CarParkController::SpotEntered(ParkArea* area) {
    // A spot is listed once however often it is entered, so a single SpotLeft removes it.
    auto same = [area](const Ref<ParkArea>& a) { return a.Get() == area; };
    if (std::none_of(parkAreas.begin(), parkAreas.end(), same)) parkAreas.emplace_back(area);
}

void CarParkController::SpotLeft(ParkArea* area) {
    auto it = std::find_if(parkAreas.begin(), parkAreas.end(), [area](const Ref<ParkArea>& a) { return a.Get() == area; });
    if (it != parkAreas.end()) parkAreas.erase(it);
}

// Needs a non-empty list without dead handles, which ParkStep ensures just before the call. With
// the first spot 3 away, a free one 2 away and a taken one 1 away, the second wins: best drops
// from 3 to 2 and the taken one fails CanPark. The first spot is not tested here, so the caller
// must still ask CanPark of the result.
ParkArea* CarParkController::Candidate() const {
    const Platform::Vector3 here = GetTransform()->GetPosition();
    ParkArea* candidate = parkAreas.front().Get();
    float best = Platform::Vector3::Distance(here, candidate->GetTransform()->GetPosition());
    for (size_t i = 1; i < parkAreas.size(); ++i) {
        ParkArea* area = parkAreas[i].Get();
        const float d = Platform::Vector3::Distance(here, area->GetTransform()->GetPosition());
        if (area->CanPark() && d < best) {
            candidate = area;
            best = d;
        }
    }
    return candidate;
}

void CarParkController::ParkStep() {
    // A spot destroyed while the car stood in it is gone from reach.
    std::erase_if(parkAreas, [](const Ref<ParkArea>& a) { return !a.Get(); });
    Game::CarController* car = controller.Get();
    if (parkAreas.empty() || !car) return;
    ParkArea* candidate = Candidate();
    if (!candidate->CanPark()) return;

    // Both handles are made before Park runs, because a raw pointer could not tell afterwards
    // whether its object still exists.
    Ref<CarParkController> self(this);
    Ref<ParkArea> spot(candidate);
    candidate->Park(car, isPlayer);
    // The park's reactions (victory, elimination) may have switched the car off.
    if (!self.Get() || !spot.Get() || !controller.Get()) return;
    if (Game::ArcadeCarPhysics* physics = car->CarPhysics()) physics->SetControl(false);
    Horn();

    Platform::Transform* next = spot.Get()->NextPoint();
    if (!next) {
        // Last section: the car stays in its spot. A car takes one spot, so the watch ends here.
        ResetParking();
        return;
    }
    // Stored before the respawn is timed, since Respawn puts the car at whatever check point it
    // holds by then.
    if (Game::CarCheckPointController* checkPoints = car->CheckPointController()) checkPoints->CheckPoint(next);
    LeaveCopy();

    Game::CarCheckPointController* checkPoints = car->CheckPointController();
    // FastRespawn acts at once, so the whole wait is parkDuration (1.5 by default), without
    // respawnDelay on top. Cutting the old timer keeps one pending respawn from this class.
    respawnTimer.Disconnect();
    if (checkPoints)
        respawnTimer = Platform::Ticks::Timer(parkDuration, {checkPoints, &Game::CarCheckPointController::FastRespawn})
                           .AddTo(GetGameObject(), EndOn::Disable);
    ResetParking();
}

// The car's body and frame go off before the copy comes on, so the two do not stand in one place
// together. Respawn later finds the frame inactive and switches both back on. If the pool yields
// no copy, the car is hidden all the same.
void CarParkController::LeaveCopy() {
    Game::CarController* car = controller.Get();
    Game::ArcadeCarPhysics* physics = car->CarPhysics();
    if (!physics) return;
    physics->SetBodyActive(false);
    Platform::Transform* frame = physics->car.Get();
    if (frame) frame->GetGameObject()->SetActive(false);

    auto* pools = Zo::Managers::MainManager::Pools();
    Platform::GameObject* copy = pools ? pools->GetObjectById(parkedCarId, false) : nullptr;
    if (!copy) return;
    if (auto* parked = copy->GetComponent<Game::ParkedCar>()) {
        Game::CarEffects* effects = car->CarEffects();
        parked->Setup(GetTransform(), frame, physics->handlingPivot.Get(), effects ? effects->BodyMaterial() : nullptr);
    }
    // Comes last, so the copy turns active only after Setup has received the transforms and the
    // material.
    copy->SetActive(true);
}

void CarParkController::Horn() {
    // A new call restarts the series instead of overlapping it. The defaults give two horns spaced
    // 0.3 apart.
    hornTimer.Disconnect();
    if (hornCount <= 0) return;  // a count of 0 would mean "forever" to the timer
    // The callback holds a handle rather than a raw pointer, so a tick after the controller is
    // gone does nothing.
    Ref<Game::CarController> car = controller;
    hornTimer = Platform::Ticks::Interval(hornDuration, [car] {
                    if (Game::CarController* c = car.Get())
                        if (Game::CarAudio* audio = c->CarAudio()) audio->PlaySoundWithID(Zo::Managers::AudioID::Horn);
                }, hornCount).AddTo(GetGameObject(), EndOn::Disable);
}

// ParkStep calls this from inside parkChecker's own callback, and therefore does so as its last
// step.
void CarParkController::ResetParking() {
    parkAreas.clear();
    triggerEnterConnection.Disconnect();
    triggerExitConnection.Disconnect();
    parkChecker.Disconnect();
}
