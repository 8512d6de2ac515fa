#pragma once
// The track world with what the race tests add: owners for the cars (an opponent's sits on the
// parent object of its car and takes targets), spots from the authored spot template, and a
// journal of the parking events raised on the bus.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "car/BaseController.h"
#include "core/events/EventArgs.h"
#include "core/events/Listener.h"
#include "track/CarParkController.h"
#include "track/ITargetable.h"
#include "track/ParkArea.h"
#include "track/support/TrackWorld.h"

namespace RaceTest {

using Platform::GameObject;
using Platform::Vector3;
using Zo::Managers::Events::EventTypes;

// Drives nothing: it only owns its car, as the player's and the opponents' controllers do.
class TestOwner : public Game::BaseController {
public:
    void Own(Game::CarController* c) { car = c; }
};

// An opponent's owner: remembers every target a track point gave it.
class TargetOwner : public TestOwner, public Game::Interfaces::ITargetable {
public:
    void SetTarget(Vector3 target) override { targets.push_back(target); }
    std::vector<Vector3> targets;
};

struct RaceCar {
    TestOwner* owner = nullptr;
    Game::CarController* controller = nullptr;
    Game::ArcadeCarPhysics* physics = nullptr;
    CarParkController* parking = nullptr;
    int victories = 0;
    int eliminations = 0;

    Platform::Transform* Root() const { return controller->GetTransform(); }
};

struct Raised {
    EventTypes type;
    int value;
};

class RaceWorld : public TrackTest::TrackWorld {
public:
    RaceWorld() {
        for (EventTypes type : {EventTypes::EarnScore, EventTypes::EarnMoney, EventTypes::SuccessPark})
            Bus().Register(type, Zo::Managers::Events::Listener::Lambda(this, static_cast<std::uintptr_t>(type),
                                                                       [this, type](const Zo::Managers::Events::EventArgs* a) {
                                                                           auto* i = dynamic_cast<const Zo::Managers::Events::IntArgs*>(a);
                                                                           journal.push_back({type, i ? i->value : -999});
                                                                       }));
    }

    // A car of the given template under its own owner object, initialised by that owner. Its
    // ball rests on the ground with the root at `at` + 0.5 up.
    RaceCar Spawn(const std::string& model, Vector3 at, bool targetable = false) {
        RaceCar c;
        GameObject* ownerObject = GameObject::Create(model + "Owner");
        c.owner = targetable ? ownerObject->AddComponent<TargetOwner>() : ownerObject->AddComponent<TestOwner>();
        GameObject* tpl = content->GetTemplate("templates/cars/" + model);
        if (!tpl) {
            ADD_FAILURE() << "no car template " << model;
            return c;
        }
        GameObject* root = Platform::Instantiate(tpl, at + Vector3{0, 0.5f, 0}, Platform::Quaternion::Identity(),
                                                 ownerObject->GetTransform());
        c.controller = root->GetComponent<Game::CarController>();
        c.owner->Own(c.controller);
        root->GetComponent<Game::CarCheckPointController>()->checkPoint = start;
        c.controller->Initialize(c.owner);
        c.physics = c.controller->CarPhysics();
        c.parking = root->GetComponent<CarParkController>();
        return c;
    }

    // A spot from its template with the given bands; no next section unless given.
    ParkArea* Spot(Vector3 at, std::vector<ParkSegment> bands, float yaw = 0) {
        auto* spot = PlaceAs<ParkArea>("ParkArea", at, yaw);
        if (spot) spot->segments = std::move(bands);
        return spot;
    }

    // Stops driving, as a released finger or a braking opponent does.
    static void Release(const RaceCar& c) {
        c.physics->SetDrive(true);
        c.physics->SetDrive(false);
    }

    static void Count(RaceCar& c) {
        c.controller->OnVictory.AddListener([&c] { ++c.victories; });
        c.controller->OnEliminate.AddListener([&c] { ++c.eliminations; });
    }

    std::vector<Raised> journal;
};

class RaceFixture : public ::testing::Test {
protected:
    RaceWorld world;
};

}  // namespace RaceTest
