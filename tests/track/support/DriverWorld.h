#pragma once
// The track world with the drivers: opponents and the player's rig from their authored templates,
// an optional main camera, a level root that starts them as a loaded level does, and counts of
// the level's success and failure events.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/Level.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "track/CarCheckPointController.h"
#include "track/DriverTypes.h"
#include "track/EnemyController.h"
#include "track/PlayerCarSwitcher.h"
#include "track/PlayerController.h"
#include "track/support/TrackWorld.h"

namespace DriverTest {

using Platform::GameObject;
using Platform::Transform;
using Platform::Vector3;
using Zo::Managers::Events::EventArgs;
using Zo::Managers::Events::EventTypes;

// The driver types must be known before the first template is read.
struct DriverRegistration {
    DriverRegistration() { Game::RegisterDriverTypes(); }
};

struct PlayerRig {
    GameObject* root = nullptr;
    PlayerController* player = nullptr;
    Game::PlayerCarSwitcher* switcher = nullptr;
    std::vector<Game::CarController*> cars;
    Transform* cameraPoint = nullptr;
    Game::Level* level = nullptr;

    Game::ArcadeCarPhysics* Physics() const { return player->Car()->CarPhysics(); }
};

class DriverWorld : private DriverRegistration, public TrackTest::TrackWorld {
public:
    DriverWorld() {
        using Zo::Managers::Events::Listener;
        Bus().Register(EventTypes::LevelSuccess, Listener::Lambda(this, 1, [this](const EventArgs*) { ++successes; }));
        Bus().Register(EventTypes::LevelFail, Listener::Lambda(this, 2, [this](const EventArgs*) { ++fails; }));
    }

    // An opponent from its template, its car resting on the ground at `at`, coming back at `start`.
    EnemyController* Opponent(Vector3 at) {
        GameObject* tpl = content->GetTemplate("templates/drivers/Opponent");
        if (!tpl) {
            ADD_FAILURE() << "no opponent template";
            return nullptr;
        }
        GameObject* go = Platform::Instantiate(tpl, at + Vector3{0, 0.5f, 0}, Platform::Quaternion::Identity());
        if (auto* car = go->GetComponentInChildren<Game::CarController>(true))
            car->GetGameObject()->GetComponent<Game::CarCheckPointController>()->checkPoint = start;
        auto* enemy = go->GetComponent<EnemyController>();
        EXPECT_NE(enemy, nullptr);
        return enemy;
    }

    // The player's rig from its template under a level root, not yet started; with a main camera
    // of the given yaw (pitched too, which must not count).
    PlayerRig Player(std::optional<float> cameraYaw = std::nullopt) {
        PlayerRig rig;
        if (cameraYaw) {
            GameObject* cam = GameObject::Create("MainCamera");
            cam->SetTag("MainCamera");
            cam->GetTransform()->SetPosition(Vector3{0, 8, -30});
            cam->GetTransform()->SetEulerAngles(Vector3{25, *cameraYaw, 0});
            cam->AddComponent<Platform::Camera>();
        }
        GameObject* levelObject = GameObject::Create("Level");
        rig.level = levelObject->AddComponent<Game::Level>();
        GameObject* tpl = content->GetTemplate("templates/drivers/Player");
        if (!tpl) {
            ADD_FAILURE() << "no player template";
            return rig;
        }
        rig.root = Platform::Instantiate(tpl, Vector3{0, 0.5f, 0}, Platform::Quaternion::Identity(),
                                         levelObject->GetTransform());
        rig.player = rig.root->GetComponent<PlayerController>();
        rig.switcher = rig.root->GetComponent<Game::PlayerCarSwitcher>();
        if (!rig.player || !rig.switcher) {
            ADD_FAILURE() << "the player template lacks its controller or switcher";
            return rig;
        }
        for (const auto& c : rig.switcher->cars) rig.cars.push_back(c.Get());
        rig.cameraPoint = rig.switcher->cameraPoint.Get();
        return rig;
    }

    // The level's start-up, as after loading.
    static void Start(const PlayerRig& rig) { rig.level->RunInitializer(); }

    // Puts a car at `to` at once, as a respawn does, without the respawn's other effects.
    void Move(Game::CarController* car, Vector3 to) {
        Transform* target = Marker("MoveTarget", to);
        car->CarPhysics()->SetTransform(target);
        Platform::Destroy(target->GetGameObject());
    }

    void Raise(EventTypes type, const EventArgs* args = nullptr) { Bus().InvokeEvent(type, args); }

    int successes = 0;
    int fails = 0;
};

class DriverFixture : public ::testing::Test {
protected:
    DriverWorld world;
};

// Difference of two headings, wrapped into -180..180.
inline float HeadingDelta(float a, float b) { return std::remainder(a - b, 360.0f); }

}  // namespace DriverTest
