#pragma once
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CarParkController;

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {

class ArcadeCarPhysics;
class BaseController;
class CarAudio;
class CarCheckPointController;
class CarEffects;
class CarHealthController;
class Forceable;

// The car's composition root: finds the car's components, initialises them in a fixed order and
// is how every other part of the game reaches a car.
class CarController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CarController>& t);

    Platform::CallbackList<> OnVictory;
    Platform::CallbackList<> OnEliminate;

    // Called once per level for opponents and each time the player picks this car.
    void Initialize(Game::BaseController* owner);
    void SetCarActivation(bool active);
    void Victory();
    void Eliminate();

    Game::ArcadeCarPhysics* CarPhysics() const;
    Game::CarCheckPointController* CheckPointController() const;
    Game::CarHealthController* CarHealthController() const;
    ::CarParkController* ParkController() const;
    Game::CarAudio* CarAudio() const;
    Game::CarEffects* CarEffects() const;
    Game::BaseController* BaseController() const;
    Game::Forceable* Forceable() const;

private:
    Platform::Ref<Game::BaseController> baseController;
    Platform::Ref<Game::ArcadeCarPhysics> carPhysics;
    Platform::Ref<Game::CarCheckPointController> checkPointController;
    Platform::Ref<Game::CarHealthController> carHealthController;
    Platform::Ref<::CarParkController> parkController;
    Platform::Ref<Game::CarAudio> carAudio;
    Platform::Ref<Game::CarEffects> carEffects;
    Platform::Ref<Game::Forceable> forceable;
};

}  // namespace Game
