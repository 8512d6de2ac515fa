/*
 * Keeps one of the player's cars active and passes it to the PlayerController on the same object.
 * The stored choice at the start and each later selection event both go through SetCar, which is
 * where indices are checked and currentCarIndex is changed.
 */
#include "track/PlayerCarSwitcher.h"

#include "car/CarController.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "track/PlayerController.h"

using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::IntArgs;
using Zo::Managers::Events::Listener;

namespace Game {

void PlayerCarSwitcher::Reflect(Platform::TypeBuilder<PlayerCarSwitcher>& t) {
    t.Field("cars", &PlayerCarSwitcher::cars)
        .Field("cameraPoint", &PlayerCarSwitcher::cameraPoint)
        .Field("currentCarIndex", &PlayerCarSwitcher::currentCarIndex);
}

Game::CarController* PlayerCarSwitcher::CurrentCar() const {
    if (currentCarIndex < 0 || currentCarIndex >= static_cast<int>(cars.size())) return nullptr;
    return cars[static_cast<size_t>(currentCarIndex)].Get();
}

void PlayerCarSwitcher::Initialize() {
    // Looked up before SetCar, which hands the first car to this controller and would skip that
    // step without it.
    playerController = GetGameObject()->GetComponent<::PlayerController>();
    SetCar(Platform::PlayerPrefs::GetInt("SelectedCar", 0));
    if (Zo::Managers::EventManager* bus = Zo::Managers::MainManager::Events())
        bus->Register(EventTypes::OnSelectCar, Listener::Make(this, &PlayerCarSwitcher::OnSelectCar),
                      Platform::EndOn::Round);
}

void PlayerCarSwitcher::SetCar(int index) {
    // A stored index from an older car list (or a damaged store) must still give a car.
    const auto valid = [this](int i) {
        // An index counts only if it lies in the list and its reference names a car.
        return i >= 0 && i < static_cast<int>(cars.size()) && cars[static_cast<size_t>(i)];
    };
    // With five cars a stored 7 becomes 0. If slot 0 names no car either, nothing changes, and the
    // car shown so far stays.
    if (!valid(index)) index = 0;
    if (!valid(index)) return;

    // Off comes before on: when the same car is chosen again, the reverse order would leave it
    // switched off. CurrentCar still reads the old index here, so currentCarIndex is updated
    // afterwards.
    if (CarController* shown = CurrentCar()) shown->SetCarActivation(false);
    CarController* chosen = cars[static_cast<size_t>(index)].Get();
    chosen->SetCarActivation(true);
    currentCarIndex = index;
    if (Platform::Transform* point = cameraPoint.Get()) {
        point->SetParent(chosen->GetTransform(), false);
        point->SetLocalPosition(Platform::Vector3::zero());
        point->SetLocalRotation(Platform::Quaternion::Identity());
    }
    if (::PlayerController* player = playerController.Get()) player->SetCar(chosen);
}

void PlayerCarSwitcher::OnSelectCar(const Zo::Managers::Events::EventArgs* args) {
    // The cast yields null for null or for another argument type, and such an event is ignored.
    if (const auto* choice = dynamic_cast<const IntArgs*>(args)) SetCar(choice->value);
}

}  // namespace Game
