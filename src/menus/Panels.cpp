/*
 * Runs the screens around a level and the change to the next one. The game panel rewrites its
 * labels on LevelLoaded; the fail and win panels ask EventRunner for a scene load, with true for
 * the next level and false for the same one. The loading panel closes an iris, and the end of that
 * tween raises LevelFinish or LevelRestart. The same events come back over the bus to the loading
 * panel, which marks the change as raised so that a close still under way stays silent. Tween
 * callbacks hold Ref handles and test them before use.
 */
#include "menus/Panels.h"

#include "menus/PopupController.h"

#include <string>

#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/economy/ScoreController.h"
#include "core/game/GameManager.h"
#include "core/game/LevelProgress.h"
#include "core/managers/MainManager.h"
#include "core/managers/ManagerInterfaces.h"
#include "menus/WinCurrency.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using Zo::Managers::MainManager;
using Zo::Managers::MenuManager;
using Zo::Managers::Events::EventArgs;
using Zo::Managers::Events::EventRunner;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::Listener;

// ----- the loading iris

void LooneyToonsScript::Reflect(Platform::TypeBuilder<LooneyToonsScript>& t) {
    t.Field("looneyToonsTransition", &LooneyToonsScript::looneyToonsTransition);
}

// The authored width becomes the open width, so this has to run before a close narrows the shape;
// otherwise the iris would later open to a partial width.
void LooneyToonsScript::Awake() { _ltTransitionWidth = Width(); }

float LooneyToonsScript::Width() const {
    return looneyToonsTransition ? looneyToonsTransition->GetSizeDelta().x : 0.0f;
}

void LooneyToonsScript::SetWidth(float width) {
    if (!looneyToonsTransition) return;
    // The size is read back first so that the height survives; only x is changed.
    Platform::Vector2 size = looneyToonsTransition->GetSizeDelta();
    size.x = width;
    looneyToonsTransition->SetSizeDelta(size);
}

void LooneyToonsScript::CloseTheCircle(float appearTime, bool finishGame) {
    _currentTransitionTween.Kill(false);
    // Cleared for each close: a mark left by the previous level change would keep this one from
    // raising its event.
    changeRaised = false;
    // The tween can outlive the component, so its lambdas hold a handle and not a bare this.
    Platform::Ref<LooneyToonsScript> self = this;
    _currentTransitionTween =
        Platform::Tweens()
            .To([self] { return self ? self->Width() : 0.0f; },
                [self](float w) {
                    if (self) self->SetWidth(w);
                },
                0.0f, appearTime)
            .SetUpdate(true)
            .OnComplete([self, finishGame] {
                // Tested when the tween ends, not when it starts, so a change raised at any moment
                // during the close counts.
                if (!self || self->changeRaised) return;
                if (finishGame) EventRunner::LevelFinish();
                else EventRunner::LevelRestart();
            });
}

void LooneyToonsScript::OpenTheCircle(float disappearTime) {
    // Takes the width over from a close still running; the new tween starts from whatever width is
    // left. Opening raises no event.
    _currentTransitionTween.Kill(false);
    Platform::Ref<LooneyToonsScript> self = this;
    _currentTransitionTween = Platform::Tweens()
                                  .To([self] { return self ? self->Width() : 0.0f; },
                                      [self](float w) {
                                          if (self) self->SetWidth(w);
                                      },
                                      _ltTransitionWidth, disappearTime)
                                  .SetUpdate(true);
}

namespace Zo::Managers::Menu {

namespace {
void Listen(EventTypes type, const Listener& listener) {
    // Without an event bus nothing is registered, and the panel then simply hears no events.
    if (EventManager* bus = MainManager::Events()) bus->Register(type, listener);
}
// The index counts from 0, the label from 1: index 4 gives "Level 5".
std::string LevelLabel(int levelIndex) { return "Level " + std::to_string(levelIndex + 1); }
}  // namespace

// ----- game panel

void GamePanel::Reflect(Platform::TypeBuilder<GamePanel>& t) {
    t.Base<PanelManager>();
    t.Field("settingsButton", &GamePanel::settingsButton)
        .Field("resetButton", &GamePanel::resetButton)
        .Field("levelText", &GamePanel::levelText)
        .Field("nextLevelText", &GamePanel::nextLevelText)
        .Field("popupController", &GamePanel::popupController);
}

void GamePanel::Initialize() {
    // Has to precede Appear, which fades the canvas group found here.
    PanelManager::Initialize();
    Appear(nullptr);
    Listen(EventTypes::LevelLoaded, Listener::Make(this, &GamePanel::LevelLoaded));
    Listen(EventTypes::LevelStart, Listener::Make(this, &GamePanel::LevelStart));
    // The pop-ups have no other start in the panels: this call makes them listen for parkings.
    if (popupController) popupController->Initialize();
}

void GamePanel::LevelLoaded(const EventArgs*) {
    const int level = Game::CompletedLevels();
    if (levelText) levelText->text = LevelLabel(level);
    // The completed count doubles as the index of the current level: with 4 completed the label
    // reads "Level 5" and the next number is 6.
    if (nextLevelText) nextLevelText->text = std::to_string(level + 2);
    if (settingsButton) settingsButton->SetActive(true);
    // Stays hidden until LevelStart, so there is no reset before play has begun.
    if (resetButton) resetButton->SetActive(false);
    // On a panel already at full alpha the fade loop is skipped and the touch flags are simply set
    // again.
    Appear(nullptr);
}

void GamePanel::LevelStart(const EventArgs*) {
    if (resetButton) resetButton->SetActive(true);
}

// ----- fail panel

void FailPanel::Reflect(Platform::TypeBuilder<FailPanel>& t) {
    t.Base<PanelManager>();
    t.Field("levelText", &FailPanel::levelText);
    t.Method("HandleRestartButton", &FailPanel::HandleRestartButton);
}

void FailPanel::Appear(const EventArgs* eventArgs) {
    PanelManager::Appear(eventArgs);
    // Uses the same count as the game panel, so both screens show the same number while that count
    // stands.
    if (levelText) levelText->text = LevelLabel(Game::CompletedLevels());
}

void FailPanel::HandleRestartButton() {
    Disappear();
    EventRunner::LoadSceneStart(false);
}

// ----- win panel

void WinPanel::Reflect(Platform::TypeBuilder<WinPanel>& t) {
    t.Base<PanelManager>();
    t.Field("nextButton", &WinPanel::nextButton)
        .Field("nextBtnShowDuration", &WinPanel::nextBtnShowDuration)
        .Field("nextBtnShowEase", &WinPanel::nextBtnShowEase)
        .Field("currencySpawner", &WinPanel::currencySpawner);
    t.Method("ShowPodium", &WinPanel::ShowPodium)
        .Method("ShowMoneys", &WinPanel::ShowMoneys)
        .Method("ShowLeaderBoard", &WinPanel::ShowLeaderBoard);
}

namespace {
ICarShowroom* Showroom() {
    MainManager* main = MainManager::Instance();
    return main ? main->GetCarShowRoom() : nullptr;
}
}  // namespace

void WinPanel::Initialize() {
    PanelManager::Initialize();
    if (nextButton) {
        // Kept at scale 0 and inactive until ShowNextButton brings it in, after the money has been
        // dealt with.
        nextButton->SetLocalScale(Platform::Vector3::zero());
        nextButton->GetGameObject()->SetActive(false);
    }
}

void WinPanel::Appear(const EventArgs* eventArgs) {
    PanelManager::Appear(eventArgs);
    ShowPodium();
    ShowMoneys();
}

void WinPanel::ShowPodium() {
    ICarShowroom* showroom = Showroom();
    // The room is turned on, and podiumShown set, only if the showroom reports that it put a
    // podium up.
    if (!showroom || !showroom->ShowPodium()) return;
    showroom->SetShowRoom(true);
    podiumShown = true;
}

void WinPanel::Disappear() {
    PanelManager::Disappear();
    ICarShowroom* showroom = Showroom();
    if (!showroom) return;
    showroom->HidePodium();
    // The room goes with the podium it was put up for; the shop turns it on for itself.
    if (podiumShown) showroom->SetShowRoom(false);
    // Cleared so that a second Disappear, with no new podium in between, leaves the room alone
    // even if the shop has it on by then.
    podiumShown = false;
}

void WinPanel::ShowMoneys() {
    MainManager* main = MainManager::Instance();
    Game::GameManager* game = main ? main->GetGameManager() : nullptr;
    Game::ScoreController* score = game ? game->scoreController.Get() : nullptr;
    // A missing main manager, game manager or score controller counts as 0 earned, and the panel
    // still goes on to its next button.
    const int earned = score ? score->EarnedMoney() : 0;
    if (currencySpawner) {
        // The spawner is started even for 0 earned, because on this path the next button comes in
        // through its callback. The callback is tied to the panel's life.
        currencySpawner->StartSpawn(earned, Platform::Tied(this, [this] { ShowNextButton(); }));
        // The shower pays the money itself; going on from here would pay it a second time.
        return;
    }
    if (earned > 0) EventRunner::EarnCurrency(0, earned, false);
    ShowNextButton();
}

void WinPanel::ShowNextButton() {
    if (!nextButton) return;
    nextButtonTween.Kill(false);
    // Scaled to 0 before it is activated, so the button never shows at its old size, and a
    // repeated call starts from nothing again.
    nextButton->SetLocalScale(Platform::Vector3::zero());
    nextButton->GetGameObject()->SetActive(true);
    Platform::Ref<Platform::Transform> button = nextButton;
    // The default OutBack ease carries the scale past 1 before it settles there. A button that is
    // gone reads as 1, the end value.
    nextButtonTween = Platform::Tweens()
                          .To([button] { return button ? button->GetLocalScale().x : 1.0f; },
                              [button](float s) {
                                  if (button) button->SetLocalScale(Platform::Vector3(s, s, s));
                              },
                              1.0f, nextBtnShowDuration)
                          .SetEase(nextBtnShowEase)
                          .SetUpdate(true);
}

void WinPanel::ShowLeaderBoard() {
    Disappear();
    // Stopped before the button is hidden, or a later step of the tween would scale it up again
    // after the reset to 0.
    nextButtonTween.Kill(false);
    if (nextButton) {
        nextButton->GetGameObject()->SetActive(false);
        nextButton->SetLocalScale(Platform::Vector3::zero());
    }
    // The leaderboard's own button goes on to the next level; menus without a board go there now.
    MainManager* main = MainManager::Instance();
    // The cast yields null for a null menu manager or another implementation, which leads to the
    // direct load of the next level.
    auto* menus = main ? dynamic_cast<MenuManager*>(main->GetMenuManager()) : nullptr;
    if (PanelManager* board = menus ? menus->LeaderBoardPanel() : nullptr) board->Appear(nullptr);
    else EventRunner::LoadSceneStart(true);
}

// ----- loading panel

void LoadingPanel::Reflect(Platform::TypeBuilder<LoadingPanel>& t) {
    t.Base<PanelManager>();
    t.Field("looneyToons", &LoadingPanel::looneyToons);
    t.Method("Close", &LoadingPanel::Close);
}

void LoadingPanel::Initialize() {
    PanelManager::Initialize();
    // The iris sees every level change, so that it never raises one that already happened.
    Listen(EventTypes::LevelFinish, Listener::Make(this, &LoadingPanel::LevelChanged));
    // Both events lead to one handler, since the iris needs to know that a change happened and not
    // which one.
    Listen(EventTypes::LevelRestart, Listener::Make(this, &LoadingPanel::LevelChanged));
}

void LoadingPanel::LevelChanged(const EventArgs*) {
    if (looneyToons) looneyToons->LevelChangeRaised();
}

void LoadingPanel::Appear(const EventArgs* eventArgs) {
    // A null argument or one of another type gives a null flag, so finishGame is false and the
    // level restarts.
    const auto* flag = dynamic_cast<const Events::BoolArgs*>(eventArgs);
    const bool finishGame = flag && flag->value;
    // The base Appear is not called: there is no alpha fade and no activation here, and appearTime
    // serves as the closing time of the iris.
    if (looneyToons) looneyToons->CloseTheCircle(appearTime, finishGame);
}

void LoadingPanel::Disappear() {
    // Opening leaves the object active, unlike the base Disappear; Close is what deactivates it.
    if (looneyToons) looneyToons->OpenTheCircle(disappearTime);
}

void LoadingPanel::Close() { GetGameObject()->SetActive(false); }

}  // namespace Zo::Managers::Menu
