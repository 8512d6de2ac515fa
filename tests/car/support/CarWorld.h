#pragma once
// A small driving world for the car tests: the manager world (core/support/ManagerWorld.h) with
// physics, headless audio and the project's content (layers, tags, collision table, car
// templates), builders for ground, ramps and walls, and a main manager whose settings have
// vibration on, with a recording haptics device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/AudioGameTypes.h"
#include "car/ArcadeCarPhysics.h"
#include "car/CarAudio.h"
#include "car/CarController.h"
#include "car/CarEffects.h"
#include "car/CarTypes.h"
#include "core/CoreTypes.h"
#include "core/assets/AssetManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolObject.h"
#include "core/pool/PoolingManager.h"
#include "core/settings/HapticController.h"
#include "core/settings/SettingsManager.h"
#include "core/support/ManagerWorld.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/devices/HapticsDevice.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "track/TrackTypes.h"

namespace CarTest {

using namespace Platform;

inline constexpr float Frame = 1.0f / 60.0f;

// A recording haptics device: a base ahead of the manager world, so that it outlives the engine
// it is plugged into (before the start-up, which already finds it).
struct PluggedHaptics {
    RecordingHapticsDevice haptics{true};
};

// Everything one run of the game needs; two of them in a row give two independent runs.
class CarWorld : public PluggedHaptics, public Testing::ManagerWorld {
public:
    // Headless audio unless a sound device is given.
    explicit CarWorld(std::unique_ptr<IAudioBackend> audio = nullptr)
        : ManagerWorld({.engine = {.audio = true,
                                   .audioBackend = &audio,
                                   .physics = true,
                                   .content = true,
                                   .types =
                                       [] {
                                           Platform::RegisterPlatformTypes();
                                           Zo::RegisterCoreTypes();
                                           Zo::RegisterAudioGameTypes();
                                           Game::RegisterCarTypes();
                                           // a car template carries its check-point controller
                                           Game::RegisterTrackTypes();
                                       }},
                        .settings = true,
                        .plugged = [this] { Zo::Utility::HapticController::SetDevice(&haptics); }}) {}

    // A static box on the ground layer (or another), centred at `center`.
    GameObject* Block(const std::string& name, Vector3 center, Vector3 size, Vector3 euler = Vector3::zero(),
                      const char* layer = "Ground") {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(Layers::NameToLayer(layer));
        go->GetTransform()->SetPosition(center);
        go->GetTransform()->SetEulerAngles(euler);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // Ground whose top is y = 0 over x in [-20, 20], z in [-20, 120].
    GameObject* Ground() { return Block("Ground", Vector3(0, -0.5f, 50), Vector3(40, 1, 140)); }
    // A 15 degree ramp rising along +Z whose foot lies on the ground near z = 16.
    GameObject* Ramp() {
        const float s = std::sin(15 * 3.14159265f / 180), c = std::cos(15 * 3.14159265f / 180);
        // The box's top face passes through the ramp's centre line; the centre is half a thickness below.
        const Vector3 top(0, 4 * s, 20);
        return Block("Ramp", top - Vector3(0, 0.25f * c, -0.25f * s), Vector3(6, 0.5f, 8), Vector3(-15, 0, 0));
    }

    // A car from its template, not yet initialised; its ball rests on the ground at `at`.
    Game::CarController* Spawn(const std::string& name, Vector3 at) {
        GameObject* tpl = content->GetTemplate("templates/cars/" + name);
        if (!tpl) return nullptr;
        GameObject* go = Instantiate(tpl, at + Vector3(0, 0.5f, 0), Quaternion::Identity());
        return go->GetComponent<Game::CarController>();
    }
    // Spawned, initialised and settled on the ground.
    Game::CarController* Car(const std::string& name = "Car1", Vector3 at = Vector3::zero()) {
        Game::CarController* car = Spawn(name, at);
        if (!car) return nullptr;
        car->Initialize(nullptr);
        Seconds(0.5f);
        return car;
    }

    void Frames(int n) { engine.StepFrames(n, Frame); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    HeadlessAudioBackend& Audio() { return *audioDevice; }
    size_t PlaysOn(const std::string& sourceName) {
        size_t n = 0;
        for (const auto& p : Audio().Plays()) n += p.source == sourceName ? 1 : 0;
        return n;
    }
};

// Heading of a transform's forward direction in degrees (0 along +Z, 90 along +X).
inline float Heading(const Transform* t) {
    const Vector3 f = t->Forward();
    return std::atan2(f.x, f.z) * 57.29577951f;
}

}  // namespace CarTest
