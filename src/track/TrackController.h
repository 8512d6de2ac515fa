#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ParkArea;

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {
class BaseController;
class CarController;
}  // namespace Game

// One section of the track, ending in its row of spots. Every car that parks here goes on (or wins
// in the last section); when the last spot is taken, the cars of the section that did not park
// are out.
class TrackController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<TrackController>& t);

    // Hooks every spot's OnPark.
    void Start() override;

    void CompleteTrack(ParkArea* parkArea, Game::CarController* carController);
    // At most 3 owners: those that parked here in park order, then those that did not.
    std::vector<Game::BaseController*> GetBestCars() const;

    // Authoring aids: the spots among the section's children, every car owner of the scene.
    void FindParkAreas();
    void FindCars();

    std::vector<Platform::Ref<ParkArea>> parkAreas;
    std::vector<Platform::Ref<Game::BaseController>> cars;
    std::vector<Platform::Ref<Game::BaseController>> completedCars;
    Platform::Ref<TrackController> nextTrack;
    int parkAreasCount = 0;

private:
    std::vector<Platform::Ref<Game::BaseController>> carsLeft;  // CompleteTrack's copy of cars
};
