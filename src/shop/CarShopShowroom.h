#pragma once
#include <vector>

#include "core/managers/ManagerInterfaces.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Platform {
template <class T>
class TypeBuilder;
}
namespace Zo::Managers::Events {
class EventArgs;
}

namespace Game {

class BaseController;
class CarEffects;

// The 3-D room behind the shop and the win screen: one display model per car (the one looked at
// pops up in scale) and the podium, on which the win screen puts the level's best three cars'
// podium models. The room has its own camera and backdrop, so it covers the level while it is on.
class CarShopShowroom : public Zo::Managers::ICarShowroom {
public:
    static void Reflect(Platform::TypeBuilder<CarShopShowroom>& t);

    // The main manager's showroom, or none.
    static CarShopShowroom* OfMainManager();

    // Reads the stored choice; from here on the podium also hands the winners' models back before
    // any level change, so a level is never unloaded with its models still on the podium.
    void Initialize() override;
    void SetShowRoom(bool active) override;
    // The model of `index` on (popping up from nothing), the one shown before off.
    void ShowCar(int index);
    // Stores the car index just bought under "BoughtedCars".
    void BuyCar(int index);
    // The current level's winners' podium models on places 1, 2, 3 (as many as there are
    // winners), and the podium popping up. Only for a level won and still there: a win screen
    // that comes after the game has moved on (a batch run goes on by itself) shows no podium.
    bool ShowPodium() override;
    // The podium off and at scale 0; every model goes back to its car.
    void HidePodium() override;

    const std::vector<Platform::Ref<BaseController>>& Winners() const { return winners; }
    int ShowedCar() const { return showedCar; }
    bool PodiumShown() const { return podium && podium->IsActiveSelf(); }

    Platform::Ref<Platform::GameObject> showRoom;
    Platform::Ref<Platform::GameObject> podium;
    std::vector<Platform::Ref<Platform::Transform>> podiumPoints;
    std::vector<Platform::Ref<Platform::GameObject>> cars;
    float scaleUpDuration = 0.4f;
    Platform::Ease scaleUpEase = Platform::Ease::OutBack;

private:
    void LevelWon(const Zo::Managers::Events::EventArgs* args);
    void LevelChanging(const Zo::Managers::Events::EventArgs* args);
    Platform::GameObject* Car(int index) const;
    // Tweens the uniform scale of `target` from 0 to 1 on real time.
    Platform::Tween PopUp(Platform::Transform* target);

    // A podium model on loan from its car.
    struct Placed {
        Platform::Ref<Platform::Transform> model;
        Platform::Ref<CarEffects> effects;
    };

    std::vector<Platform::Ref<BaseController>> winners;
    std::vector<Placed> placed;
    int selectedCar = 0;
    int showedCar = 0;
    bool levelWon = false;
    Platform::Tween scaleUpTween;
    Platform::Tween podiumTween;
};

}  // namespace Game
