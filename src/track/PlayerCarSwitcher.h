#pragma once
#include <vector>

#include "core/managers/IInitializable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class PlayerController;

namespace Platform {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Zo::Managers::Events {
class EventArgs;
}

namespace Game {

class CarController;

// Holds every car model the player can own (in shop order), shows the chosen one and hands it to
// the player's controller. The level template has every car but the first switched off.
class PlayerCarSwitcher : public Platform::Component, public Interfaces::IInitializable {
public:
    static void Reflect(Platform::TypeBuilder<PlayerCarSwitcher>& t);

    // Shows the stored choice and follows the shop's choices for this level.
    void Initialize() override;
    // Switches the shown car off and `index` on (also when it is the same one), moves the camera
    // point onto it and hands it over. An index outside `cars` (or naming no car) means car 0.
    void SetCar(int index);
    void OnSelectCar(const Zo::Managers::Events::EventArgs* args);

    Game::CarController* CurrentCar() const;

    Platform::Ref<::PlayerController> playerController;
    std::vector<Platform::Ref<Game::CarController>> cars;
    Platform::Ref<Platform::Transform> cameraPoint;
    int currentCarIndex = 0;
};

}  // namespace Game
