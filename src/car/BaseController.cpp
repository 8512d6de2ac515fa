#include "car/BaseController.h"

#include "car/CarController.h"
#include "platform/core/Reflection.h"

namespace Game {

void BaseController::Reflect(Platform::TypeBuilder<BaseController>&) {}

}  // namespace Game
