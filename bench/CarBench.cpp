// One fixed step of a race: ten cars driving a ring through thirty check-point gates, with every
// game component of the cars running, side by side with the same bodies and shapes stepped by
// the physics alone. Run from the repository root or with LASTSPOT_CONTENT_DIR set.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "BenchContent.h"
#include "audio/AudioGameTypes.h"
#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "car/CarTypes.h"
#include "core/CoreTypes.h"
#include "core/assets/AssetManager.h"
#include "core/managers/MainManager.h"
#include "core/settings/SettingsManager.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "track/TrackTypes.h"

namespace {

using namespace Platform;

constexpr float Step = 0.02f;  // one frame of one fixed step
constexpr int Cars = 10;
constexpr int Gates = 30;
constexpr float Radius = 40;

// The driver's wish on the ring: the tangent (counter-clockwise seen from above), pulled back
// towards the ring line.
Vector3 RingDirection(Vector3 p) {
    Vector3 radial(p.x, 0, p.z);
    const float r = radial.Magnitude();
    if (r < 1e-3f) return Vector3::forward();
    radial = radial / r;
    const Vector3 tangent(-radial.z, 0, radial.x);
    return tangent + radial * ((Radius - r) * 0.1f);
}

struct Race {
    Engine engine;
    PrefsStore prefs;
    Zo::Managers::AssetManager assets;
    Zo::Managers::SettingsManager settings;
    ContentDatabase* content = nullptr;
    std::vector<Game::ArcadeCarPhysics*> cars;  // game run
    std::vector<Rigidbody*> bodies;             // physics-only run
    std::vector<Vector3> wish;

    Race(bool game, bool audio) {
        Platform::RegisterPlatformTypes();
        Zo::RegisterCoreTypes();
        Zo::RegisterAudioGameTypes();
        Game::RegisterCarTypes();
        Game::RegisterTrackTypes();
        PlayerPrefs::SetStore(&prefs);
        if (audio) engine.AddSystem(std::make_unique<AudioSystem>(std::make_unique<HeadlessAudioBackend>()));
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        auto db = std::make_unique<ContentDatabase>(BenchContentDir());
        content = db.get();
        engine.AddSystem(std::move(db));
        {
            LogCapture quiet;
            SetLogQuiet(true);
            content->LoadProject();
            for (const LayerPair& p : content->Collisions())
                engine.GetSystem<PhysicsWorld>()->SetLayerCollision(p.a, p.b, p.collides);
            if (game) {
                GameObject* managers = GameObject::Create("Managers");
                managers->SetActive(false);
                auto* main = managers->AddComponent<Zo::Managers::MainManager>();
                main->assetManager = &assets;
                main->settingsManager = &settings;
                managers->SetActive(true);
            }
            Build(game);
            SetLogQuiet(false);
        }
        wish.resize(Cars);
        // Settle and get up to speed, so that pools, trails and contact lists are at their steady size.
        for (int i = 0; i < 200; ++i) Frame();
    }
    ~Race() { PlayerPrefs::SetStore(nullptr); }

    void Build(bool game) {
        GameObject* ground = GameObject::Create("Ground");
        ground->SetLayer(Layers::NameToLayer("Ground"));
        ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->size = Vector3(200, 1, 200);

        GameObject* gate = content->GetTemplate("templates/track/CheckPoint");
        for (int i = 0; i < Gates; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / Gates;
            const Vector3 at(Radius * std::cos(a), 0, Radius * std::sin(a));
            // A gate across the ring: its long side along the radius.
            const Quaternion across = Quaternion::Euler(0, -a * 57.29578f, 0);
            if (game) {
                Instantiate(gate, at, across);
            } else {
                GameObject* go = GameObject::Create("Gate" + std::to_string(i));
                go->SetLayer(Layers::NameToLayer("Trigger"));
                go->GetTransform()->SetPositionAndRotation(at, across);
                auto* box = go->AddComponent<BoxCollider>();
                box->isTrigger = true;
                box->center = Vector3(0, 1.5f, 0);
                box->size = Vector3(10, 3, 1);
            }
        }

        GameObject* tpl = content->GetTemplate("templates/cars/EnemyCar");
        for (int i = 0; i < Cars; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / Cars;
            const Vector3 at(Radius * std::cos(a), 0.5f, Radius * std::sin(a));
            if (game) {
                GameObject* go = Instantiate(tpl, at, Quaternion::Identity());
                auto* car = go->GetComponent<Game::CarController>();
                car->Initialize(nullptr);
                car->CarPhysics()->SetDrive(true);
                cars.push_back(car->CarPhysics());
            } else {
                bodies.push_back(BareCar(i, at));
            }
        }
    }

    // The same body and shapes as a car template, with no game component: one body on the root
    // with the box and the ball on children of their own layers.
    static Rigidbody* BareCar(int i, Vector3 at) {
        GameObject* root = GameObject::Create("Car" + std::to_string(i));
        root->GetTransform()->SetPosition(at);
        auto* body = root->AddComponent<Rigidbody>();
        body->drag = 2;
        body->angularDrag = 0;
        body->constraints = RigidbodyConstraints::FreezeRotation;
        GameObject* chassis = GameObject::Create("Chassis");
        chassis->SetLayer(Layers::NameToLayer("CarBody"));
        chassis->GetTransform()->SetParent(root->GetTransform(), false);
        auto* box = chassis->AddComponent<BoxCollider>();
        box->center = Vector3(0, 1.25f, 0);
        box->size = Vector3(2, 2.4f, 2);
        box->friction = 0.38f;
        GameObject* ball = GameObject::Create("Ball");
        ball->SetLayer(Layers::NameToLayer("CarRigid"));
        ball->GetTransform()->SetParent(root->GetTransform(), false);
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        return body;
    }

    // One frame: the drivers steer (as the opponent logic does), then the engine steps once.
    void Frame() {
        if (!cars.empty()) {
            for (Game::ArcadeCarPhysics* p : cars) p->Steer(RingDirection(p->CarRb()->GetPosition()));
        } else {
            // Without the game, push the bodies the same way so that contacts and triggers match.
            for (Rigidbody* m : bodies) {
                Vector3 d = RingDirection(m->GetPosition());
                m->AddForce(d.Normalized() * 28.5f, ForceMode::Acceleration);
            }
        }
        engine.Step(Step);
    }
};

// game 0: the bodies and shapes stepped by the physics alone; 1: every game component of the
// cars; 2: the same without the sound device's per-frame mixing, to tell the game's own cost
// (and allocations) from the audio layer's.
void BM_CarRaceStep(benchmark::State& state) {
    const bool game = state.range(0) != 0;
    Race race(game, state.range(0) != 2);
    Bench::AllocCounter allocs;
    for (auto _ : state) race.Frame();
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocs.Allocations()), benchmark::Counter::kAvgIterations);
    state.SetLabel(!game ? "same bodies, physics only"
                         : state.range(0) == 1 ? "10 cars, every game component" : "10 cars, no audio mixing");
}
BENCHMARK(BM_CarRaceStep)->Arg(0)->Arg(1)->Arg(2)->ArgName("game")->Unit(benchmark::kMicrosecond);

}  // namespace
