#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {

class CarController;

// Whoever drives a car: the player's controller or an opponent's.
class BaseController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<BaseController>& t);

    Game::CarController* Car() const;

protected:
    Platform::Ref<Game::CarController> car;
};

}  // namespace Game
