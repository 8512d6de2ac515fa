#include "car/CarTypes.h"

#include "car/ArcadeCarPhysics.h"
#include "car/Axle.h"
#include "car/BaseController.h"
#include "car/CarAudioTypes.h"
#include "car/CarBodySwing.h"
#include "car/CarController.h"
#include "car/CarEffects.h"
#include "car/CarHealthController.h"
#include "car/Forceable.h"
#include "car/Health.h"
#include "platform/core/Reflection.h"

namespace Game {

void RegisterCarTypes() {
    using namespace Platform;
    RegisterStruct<Axle>("Axle");
    RegisterComponent<BaseController>("Game.BaseController");
    RegisterComponent<ArcadeCarPhysics>("Game.ArcadeCarPhysics");
    RegisterComponent<CarBodySwing>("CarBodySwing");
    RegisterComponent<CarController>("Game.CarController");
    RegisterComponent<CarHealthController>("Game.CarHealthController");
    RegisterComponent<CarEffects>("Game.CarEffects");
    RegisterComponent<Forceable>("Game.Forceable");
    RegisterComponent<Health>("Health");
    // The car's sound types live beside it, in a part of their own for the sound tests.
    RegisterCarAudioTypes();
}

}  // namespace Game
