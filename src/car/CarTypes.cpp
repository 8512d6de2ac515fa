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
#include "core/CoreTypes.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsTypes.h"
#include "track/ParkedCar.h"
#include "track/TrackTypes.h"

namespace Game {

void RegisterCarTypes() {
    using namespace Platform;
    // The car's fields name physics, render and core types: those tables come first.
    Zo::RegisterCoreTypes();
    RegisterPhysicsTypes();

    RegisterStruct<Axle>("Axle");
    RegisterComponent<BaseController>("Game.BaseController");
    RegisterComponent<ArcadeCarPhysics>("Game.ArcadeCarPhysics");
    RegisterComponent<CarBodySwing>("CarBodySwing");
    RegisterComponent<CarController>("Game.CarController");
    RegisterComponent<CarHealthController>("Game.CarHealthController");
    RegisterComponent<CarEffects>("Game.CarEffects");
    RegisterComponent<Forceable>("Game.Forceable");
    RegisterComponent<Health>("Health");
    RegisterComponent<ParkedCar>("Game.ParkedCar");
    // A car template also carries its sounds and its check-point controller.
    RegisterCarAudioTypes();
    RegisterTrackTypes();
}

}  // namespace Game
