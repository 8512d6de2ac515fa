#pragma once
#include "menus/PanelManager.h"
#include "platform/core/Ref.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

class PopupController;
namespace Game {
class WinCurrencySpawner;
}


// The iris of the loading screen: it only drives the width of its shape (how that reads as a
// closing screen is the content's business). Closing from whatever width the shape has, so a close
// that interrupts an opening carries on smoothly, and the other way round.
class LooneyToonsScript : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<LooneyToonsScript>& t);

    void Awake() override;
    // To width 0 over appearTime real seconds; once closed, LevelFinish (finishGame) or
    // LevelRestart. If the level change has already been raised by someone else while closing,
    // the close raises nothing: a second change would load the level twice.
    void CloseTheCircle(float appearTime, bool finishGame);
    // Back to the open width over disappearTime real seconds.
    void OpenTheCircle(float disappearTime);
    // The level flow moved on (LevelFinish or LevelRestart went round the bus).
    void LevelChangeRaised() { changeRaised = true; }

    float Width() const;
    float OpenWidth() const { return _ltTransitionWidth; }

    Platform::Ref<Platform::RectTransform> looneyToonsTransition;

private:
    void SetWidth(float width);

    float _ltTransitionWidth = 0;
    Platform::Tween _currentTransitionTween;
    bool changeRaised = false;
};

namespace Zo::Managers::Menu {

// The in-game screen: level number, next level number, settings and reset buttons.
class GamePanel : public PanelManager {
public:
    static void Reflect(Platform::TypeBuilder<GamePanel>& t);

    void Initialize() override;
    void LevelLoaded(const Events::EventArgs* args);
    void LevelStart(const Events::EventArgs* args);

    Platform::Ref<Platform::GameObject> settingsButton;
    Platform::Ref<Platform::GameObject> resetButton;
    Platform::Ref<Platform::Text> levelText;      // may be absent
    Platform::Ref<Platform::Text> nextLevelText;  // may be absent
    Platform::Ref<PopupController> popupController;  // may be absent
};

class FailPanel : public PanelManager {
public:
    static void Reflect(Platform::TypeBuilder<FailPanel>& t);

    void Appear(const Events::EventArgs* eventArgs) override;
    // The restart button: fade out and reload the same level through the loading screen.
    void HandleRestartButton();

    Platform::Ref<Platform::Text> levelText;
};

class WinPanel : public PanelManager {
public:
    static void Reflect(Platform::TypeBuilder<WinPanel>& t);

    void Initialize() override;
    void Appear(const Events::EventArgs* eventArgs) override;
    // Also hands the podium's models back, even when the panel is already hidden.
    void Disappear() override;
    // The showroom on, with the level's winners on its podium.
    void ShowPodium();
    // The coin shower pays the level's money into the wallet and brings in the next button once
    // its last coin has started to fly. Without a shower authored the wallet earns it at once.
    void ShowMoneys();
    // The next button: fade out and bring in the leaderboard, whose own button moves on. Menus
    // without a leaderboard panel go straight to the next level through the loading screen.
    void ShowLeaderBoard();

    Platform::Ref<Platform::Transform> nextButton;
    float nextBtnShowDuration = 0.5f;
    Platform::Ease nextBtnShowEase = Platform::Ease::OutBack;
    Platform::Ref<::Game::WinCurrencySpawner> currencySpawner;

private:
    void ShowNextButton();
    Platform::Tween nextButtonTween;
    bool podiumShown = false;
};

class LoadingPanel : public PanelManager {
public:
    static void Reflect(Platform::TypeBuilder<LoadingPanel>& t);

    void Initialize() override;
    // BoolArgs: true finishes the level (next one), anything else restarts it.
    void Appear(const Events::EventArgs* eventArgs) override;
    void Disappear() override;
    void Close();
    void LevelChanged(const Events::EventArgs* args);

    Platform::Ref<LooneyToonsScript> looneyToons;
};

}  // namespace Zo::Managers::Menu
