#pragma once

#include "car/BaseController.h"
#include "car/CarController.h"  // BaseController::Car() needs the complete type
#include "core/managers/IInitializable.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace Zo::Managers::Events {
class EventArgs;
}

// The player's one-finger driving: pressing drives, releasing lets go (and so lets the car park),
// the finger's screen direction, turned by the camera's yaw, is the heading. The car's victory
// ends the level with success, its elimination with failure.
class PlayerController : public Game::BaseController, public Game::Interfaces::IInitializable {
public:
    static void Reflect(Platform::TypeBuilder<PlayerController>& t);

    // Reads the main camera's yaw and listens to the touch control for this level.
    void Initialize() override;
    // Takes over a car; victory and elimination are wired once per car however often it comes back.
    void SetCar(Game::CarController* newCar);

    void OnPointerDown(const Zo::Managers::Events::EventArgs* args);
    void OnPointerDrag(const Zo::Managers::Events::EventArgs* args);
    void OnPointerUp(const Zo::Managers::Events::EventArgs* args);

    // The world direction for a screen direction (x right, y up) seen by a camera yawed by
    // `cameraAngle` degrees; zero for a zero input.
    static Platform::Vector3 SteerDirection(float x, float y, float cameraAngle);

    float cameraAngle = 0;

private:
    void Steer(const Zo::Managers::Events::EventArgs* args);

    // The car's victory and elimination decide the level.
    void CarWon();
    void CarEliminated();

    bool levelDecided = false;  // the level's success or failure has been raised
};
