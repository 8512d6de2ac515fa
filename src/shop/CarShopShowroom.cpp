/*
 * Switches the shop's display models and lends the winning cars' models to the podium. A won level
 * sets levelWon, which ShowPodium requires; a finish or restart clears it and hides the podium.
 * ShowPodium records each borrowed model in placed, and that list is what HidePodium works through
 * to give them back, so a model put on the podium without an entry there would not return to its
 * car. Both the shown car and the podium grow in through PopUp, each with its own tween.
 */
#include "shop/CarShopShowroom.h"

#include "car/BaseController.h"
#include "car/CarController.h"
#include "car/CarEffects.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/game/GameManager.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/TweenManager.h"
#include "track/TrackMaster.h"

using Zo::Managers::MainManager;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::Listener;

namespace Game {

void CarShopShowroom::Reflect(Platform::TypeBuilder<CarShopShowroom>& t) {
    t.Field("showRoom", &CarShopShowroom::showRoom)
        .Field("podium", &CarShopShowroom::podium)
        .Field("podiumPoints", &CarShopShowroom::podiumPoints)
        .Field("cars", &CarShopShowroom::cars)
        .Field("scaleUpDuration", &CarShopShowroom::scaleUpDuration)
        .Field("scaleUpEase", &CarShopShowroom::scaleUpEase);
    t.Method("HidePodium", &CarShopShowroom::HidePodium);
}

CarShopShowroom* CarShopShowroom::OfMainManager() {
    MainManager* main = MainManager::Instance();
    // The cast gives null when the main manager has no showroom or one of another class, so
    // callers have to test the result.
    return main ? dynamic_cast<CarShopShowroom*>(main->GetCarShowRoom()) : nullptr;
}

void CarShopShowroom::Initialize() {
    selectedCar = Platform::PlayerPrefs::GetInt("SelectedCar", 0);
    if (Zo::Managers::EventManager* bus = MainManager::Events()) {
        bus->Register(EventTypes::LevelSuccess, Listener::Make(this, &CarShopShowroom::LevelWon));
        bus->Register(EventTypes::LevelFinish, Listener::Make(this, &CarShopShowroom::LevelChanging));
        bus->Register(EventTypes::LevelRestart, Listener::Make(this, &CarShopShowroom::LevelChanging));
    }
}

void CarShopShowroom::LevelWon(const Zo::Managers::Events::EventArgs*) { levelWon = true; }

void CarShopShowroom::LevelChanging(const Zo::Managers::Events::EventArgs*) {
    levelWon = false;
    // The level goes at the end of this frame at the earliest; its cars want their models back
    // first (the win screen itself only fades out later).
    if (!placed.empty()) HidePodium();
}

void CarShopShowroom::SetShowRoom(bool active) {
    if (showRoom) showRoom->SetActive(active);
}

// Indices come from stored preferences and from the shop's cards, so any int may arrive; one
// outside the list gives null.
Platform::GameObject* CarShopShowroom::Car(int index) const {
    if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
    return cars[static_cast<size_t>(index)].Get();
}

Platform::Tween CarShopShowroom::PopUp(Platform::Transform* target) {
    // The scale is set to 0 at once, so the target is not seen at full size before the tween's
    // first step. The tween checks its Ref on each call, so a target that has gone in the meantime
    // is skipped.
    target->SetLocalScale(Platform::Vector3::zero());
    Platform::Ref<Platform::Transform> shown = target;
    return Platform::Tweens()
        .To([shown] { return shown ? shown->GetLocalScale().x : 1.0f; },
            [shown](float s) {
                if (shown) shown->SetLocalScale(Platform::Vector3(s, s, s));
            },
            1.0f, scaleUpDuration)
        .SetEase(scaleUpEase)
        .SetUpdate(true);
}

void CarShopShowroom::ShowCar(int index) {
    Platform::GameObject* model = Car(index);
    if (!model) return;
    // The old model goes off before the new one comes on. With the same index twice this order
    // matters: the model ends up on and pops up again.
    if (Platform::GameObject* shown = Car(showedCar)) shown->SetActive(false);
    showedCar = index;
    model->SetActive(true);
    // The earlier tween ends first, or two of them could write to one model's scale. A model cut
    // off half grown is put right by PopUp when it is next shown.
    scaleUpTween.Kill(false);
    scaleUpTween = PopUp(model->GetTransform());
}

void CarShopShowroom::BuyCar(int index) { Platform::PlayerPrefs::SetInt("BoughtedCars", index); }

bool CarShopShowroom::ShowPodium() {
    if (!levelWon) return false;
    // selectedCar is the choice read in Initialize, showedCar the model ShowCar turned on last.
    // They can differ, so both go off.
    if (Platform::GameObject* car = Car(selectedCar)) car->SetActive(false);
    if (Platform::GameObject* car = Car(showedCar)) car->SetActive(false);
    // Models still out from an earlier podium go back first: each car has one.
    for (const Placed& p : placed)
        if (p.effects) p.effects->TakeBackWinner();
    placed.clear();

    winners.clear();
    MainManager* main = MainManager::Instance();
    // Any link of this chain may be null; winners then stays empty and the podium comes up without
    // cars.
    Zo::Managers::Game::GameManager* game = main ? main->GetGameManager() : nullptr;
    const Level* level = game ? game->level.Get() : nullptr;
    const TrackMaster* master = level ? level->GetGameObject()->GetComponentInChildren<TrackMaster>(true) : nullptr;
    if (master)
        for (BaseController* owner : master->GetWinners()) winners.emplace_back(owner);

    // Stops at the shorter list: two winners and three points fill places 1 and 2.
    for (size_t i = 0; i < winners.size() && i < podiumPoints.size(); ++i) {
        BaseController* owner = winners[i].Get();
        CarController* car = owner ? owner->Car() : nullptr;
        CarEffects* effects = car ? car->CarEffects() : nullptr;
        Platform::Transform* model = effects ? effects->Winner() : nullptr;
        Platform::Transform* point = podiumPoints[i].Get();
        // A winner without a model leaves its place empty; those behind it do not move up.
        if (!model || !point) continue;
        // The model still has the placement it had under its car, so position, rotation and scale
        // are reset to sit exactly on the point.
        model->SetParent(point, false);
        model->SetLocalPosition(Platform::Vector3::zero());
        model->SetLocalRotation(Platform::Quaternion::Identity());
        model->SetLocalScale(Platform::Vector3::one());
        model->GetGameObject()->SetActive(true);
        placed.push_back({model, effects});
    }
    // True even without a podium object, since models may have been placed and are then on loan
    // until HidePodium.
    if (!podium) return true;
    podium->SetActive(true);
    // Hiding leaves the podium at scale 0; every showing brings it back, so the second win of a
    // run has a podium too.
    podiumTween.Kill(false);
    podiumTween = PopUp(podium->GetTransform());
    return true;
}

void CarShopShowroom::HidePodium() {
    if (podium) podium->SetActive(false);
    for (const Placed& p : placed) {
        if (p.effects) p.effects->TakeBackWinner();
        // A car gone with its level leaves its model here: it goes too.
        else if (p.model) Platform::Destroy(p.model->GetGameObject());
    }
    placed.clear();
    // The tween has to end before the scale is set to 0, or a podium hidden while popping up could
    // be scaled up again.
    podiumTween.Kill(false);
    if (podium) podium->GetTransform()->SetLocalScale(Platform::Vector3::zero());
}

}  // namespace Game
