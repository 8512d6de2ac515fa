/*
 * Resolves the car reference that derived controllers hold; it reflects no fields of its own.
 */
#include "car/BaseController.h"

#include "car/CarController.h"
#include "platform/core/Reflection.h"

namespace Game {

void BaseController::Reflect(Platform::TypeBuilder<BaseController>&) {}

Game::CarController* BaseController::Car() const { return car.Get(); }

}  // namespace Game
