#include "track/TrackController.h"

#include <algorithm>

#include "car/BaseController.h"
#include "car/CarController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "track/ParkArea.h"

using Platform::Ref;

namespace {
constexpr size_t PodiumSize = 3;
}

void TrackController::Reflect(Platform::TypeBuilder<TrackController>& t) {
    t.Field("parkAreas", &TrackController::parkAreas)
        .Field("cars", &TrackController::cars)
        .Field("completedCars", &TrackController::completedCars)
        .Field("nextTrack", &TrackController::nextTrack)
        .Field("parkAreasCount", &TrackController::parkAreasCount);
    t.Method("FindParkAreas", &TrackController::FindParkAreas).Method("FindCars", &TrackController::FindCars);
}

void TrackController::Start() {
    // The lists a park moves cars between keep room for all of them from the level's start.
    completedCars.reserve(completedCars.size() + cars.size());
    carsLeft.reserve(cars.size());
    for (const auto& a : parkAreas) {
        ParkArea* area = a.Get();
        if (!area) continue;
        // The list belongs to the area: while it runs, the area is there.
        area->OnPark.AddListener({this, [this, area] { CompleteTrack(area, area->ParkedCar()); }});
    }
}

void TrackController::CompleteTrack(ParkArea*, Game::CarController* carController) {
    if (!carController) return;
    ++parkAreasCount;
    Game::BaseController* owner = carController->BaseController();
    auto it = std::find_if(cars.begin(), cars.end(), [owner](const Ref<Game::BaseController>& c) { return c.Get() == owner; });
    if (it != cars.end()) cars.erase(it);
    completedCars.emplace_back(owner);

    if (!nextTrack.Get()) carController->Victory();

    if (parkAreasCount == static_cast<int>(parkAreas.size())) {
        // Eliminating may touch the list (a fail ends the level): walk a copy, made in room kept
        // for it (taken out while it is walked, so that nothing re-entered can change it).
        auto left = std::move(carsLeft);
        left.assign(cars.begin(), cars.end());
        for (const auto& c : left)
            if (Game::BaseController* other = c.Get())
                if (Game::CarController* car = other->Car()) car->Eliminate();
        left.clear();
        carsLeft = std::move(left);
    }
}

std::vector<Game::BaseController*> TrackController::GetBestCars() const {
    std::vector<Game::BaseController*> best;
    for (const auto* list : {&completedCars, &cars})
        for (const auto& c : *list) {
            if (best.size() == PodiumSize) return best;
            if (Game::BaseController* owner = c.Get()) best.push_back(owner);
        }
    return best;
}

void TrackController::FindParkAreas() {
    parkAreas.clear();
    for (ParkArea* area : GetGameObject()->GetComponentsInChildren<ParkArea>(true)) parkAreas.emplace_back(area);
}

void TrackController::FindCars() {
    cars.clear();
    for (Game::BaseController* owner : Platform::Engine::Current().Scenes().FindObjectsOfType<Game::BaseController>(true))
        cars.emplace_back(owner);
}
