#pragma once
// A small physics track for the track tests: the manager world (core/support/ManagerWorld.h) with
// physics, headless audio and the project's content (layers, collision table), a main manager with
// its bus and the pools of the real pooling asset, a ground slab and real cars from the car
// template. Track objects come from their authored templates and can be tuned after placing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/AudioGameTypes.h"
#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "car/CarTypes.h"
#include "car/Forceable.h"
#include "car/Health.h"
#include "core/CoreTypes.h"
#include "core/assets/AssetManager.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolObject.h"
#include "core/pool/PoolingManager.h"
#include "core/support/ManagerWorld.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Ticks.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "track/CarCheckPointController.h"
#include "track/RaceTypes.h"
#include "track/TrackTypes.h"

namespace TrackTest {

using Platform::GameObject;
using Platform::Transform;
using Platform::Vector3;

constexpr float Frame = 1.0f / 60.0f;

// Handles to the parts of one car that the tests look at.
struct Car {
    GameObject* root = nullptr;
    Game::CarController* controller = nullptr;
    Game::ArcadeCarPhysics* physics = nullptr;
    Game::CarCheckPointController* checkPoints = nullptr;
    Health* health = nullptr;
    Game::Forceable* forceable = nullptr;
    Platform::Rigidbody* motor = nullptr;  // the car's one body

    Vector3 Position() const { return motor->GetPosition(); }
    int BoxLayer() const { return physics->CarCollider()->GetGameObject()->GetLayer(); }
    int BallLayer() const { return physics->ballCollider->GetGameObject()->GetLayer(); }
    bool IsGhost() const {
        return BoxLayer() == Platform::Layers::NameToLayer("IgnoredCar") &&
               BallLayer() == Platform::Layers::NameToLayer("IgnoredCarRigid");
    }
    bool IsSolid() const {
        return BoxLayer() == Platform::Layers::NameToLayer("CarBody") &&
               BallLayer() == Platform::Layers::NameToLayer("CarRigid");
    }
    bool IsShown() const { return physics->car->GetGameObject()->IsActiveSelf(); }
};

struct CarTimes {
    float respawnDelay = 0.5f;
    float ghostDuration = 1.2f;
    float controlFreezeTime = 0.6f;
};

class TrackWorld : public Testing::ManagerWorld {
public:
    TrackWorld()
        : ManagerWorld({.engine = {.audio = true,
                                   .physics = true,
                                   .content = true,
                                   .types = [] {
                                       Platform::RegisterPlatformTypes();
                                       Zo::RegisterCoreTypes();
                                       Zo::RegisterAudioGameTypes();
                                       Game::RegisterCarTypes();
                                       Game::RegisterTrackTypes();
                                       Game::RegisterRaceTypes();  // the car template carries its parking controller
                                   }}}) {
        Pools();
        ground = Place("Ground", Vector3{0, 0, 0});
        ground->GetTransform()->SetLocalScale(Vector3{2, 1, 5});  // 40 x 200, plenty of road
        start = Marker("Start", Vector3{0, 0.6f, -20});
    }

    // An instance of an authored track template ("CheckPoint", "Water", ...).
    GameObject* Place(const std::string& name, Vector3 position, float yaw = 0) {
        GameObject* tpl = content->GetTemplate("templates/track/" + name);
        if (!tpl) {
            ADD_FAILURE() << "no template " << name;
            return GameObject::Create(name);
        }
        return Platform::Instantiate(tpl, position, Platform::Quaternion::Euler(Vector3{0, yaw, 0}));
    }
    template <class T>
    T* PlaceAs(const std::string& name, Vector3 position, float yaw = 0) {
        T* t = Place(name, position, yaw)->GetComponent<T>();
        EXPECT_NE(t, nullptr) << name;
        return t;
    }

    static Transform* Marker(const std::string& name, Vector3 position) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(position);
        return go->GetTransform();
    }

    // A real car from the car template, standing at `position`, initialised as its owner would.
    Car SpawnCar(Vector3 position, bool isPlayer = true, CarTimes times = {}) {
        Car car;
        GameObject* tpl = content->GetTemplate("templates/cars/Car1");
        if (!tpl) {
            ADD_FAILURE() << "no car template";
            return car;
        }
        car.root = Platform::Instantiate(tpl, position, Platform::Quaternion::Identity());
        car.controller = car.root->GetComponent<Game::CarController>();
        car.checkPoints = car.root->GetComponent<Game::CarCheckPointController>();
        car.health = car.root->GetComponent<Health>();
        car.checkPoints->respawnDelay = times.respawnDelay;
        car.checkPoints->ghostDuration = times.ghostDuration;
        car.checkPoints->controlFreezeTime = times.controlFreezeTime;
        car.checkPoints->isPlayer = isPlayer;
        car.checkPoints->checkPoint = start;
        car.controller->Initialize(nullptr);
        car.physics = car.controller->CarPhysics();
        car.forceable = car.controller->Forceable();
        car.motor = car.physics->CarRb();
        return car;
    }

    // Moves a car at once, as a respawn does, without the respawn's side effects.
    void Teleport(const Car& car, Vector3 position) {
        Transform* to = Marker("TeleportTarget", position);
        car.physics->SetTransform(to);
        Platform::Destroy(to->GetGameObject());
    }

    void Step(int frames = 1) { engine.StepFrames(frames, Frame); }
    // Frames until exactly `n` more fixed steps have run.
    void FixedSteps(int n) {
        int done = 0;
        Platform::Connection counter = Platform::Ticks::EveryFixedUpdate([&done] { ++done; });
        while (done < n) engine.Step(0.02f * 0.5f);
        counter.Disconnect();
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / Frame + 0.5f)); }
    // Steps until `done` holds (true) or `seconds` pass (false).
    template <class F>
    bool StepUntil(F&& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Frame); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    static float Now() { return Platform::Time::GameTime(); }

    GameObject* ground = nullptr;
    Transform* start = nullptr;
};

// Most tests need one world.
class TrackFixture : public ::testing::Test {
protected:
    TrackWorld world;
};

}  // namespace TrackTest
