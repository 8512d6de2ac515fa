#pragma once
#include "core/managers/ManagerInterfaces.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
class Routine;
}  // namespace Platform
namespace Zo::Managers::Events {
class EventArgs;
}
namespace Zo::Managers::Menu {
class PanelManager;
class GamePanel;
class LoadingPanel;
class CurrencyPanel;
}  // namespace Zo::Managers::Menu
class SettingsPanel;
class TutorialPanel;

namespace Zo::Managers {

// Owns one panel of each kind and switches them as the level flow goes: the in-game panel while
// driving, the fail or the win panel once the level is decided (the first of the two wins), and
// the loading iris around every level change.
class MenuManager final : public IMenuManager {
public:
    static void Reflect(Platform::TypeBuilder<MenuManager>& t);

    // Once: the panels, then the bus. A second call does nothing.
    void Initialize() override;
    // The score board somewhere in the leaderboard panel.
    IScoreBoard* ScoreBoard() const override;

    void LevelStart(const Events::EventArgs* args);
    void LevelFail(const Events::EventArgs* args);
    void LevelSuccess(const Events::EventArgs* args);
    void LevelFinish(const Events::EventArgs* args);
    void LevelRestart(const Events::EventArgs* args);
    void LoadingStart(const Events::EventArgs* args);
    void LoadingFinish(const Events::EventArgs* args);

    Menu::GamePanel* GamePanel() const { return gamePanel.Get(); }
    Menu::PanelManager* FailPanel() const { return failPanel.Get(); }
    Menu::PanelManager* SuccessPanel() const { return successPanel.Get(); }
    Menu::PanelManager* ShopPanel() const { return shopPanel.Get(); }
    Menu::CurrencyPanel* CurrencyPanel() const { return currencyPanel.Get(); }
    Menu::PanelManager* LeaderBoardPanel() const { return leaderBoardPanel.Get(); }
    Menu::LoadingPanel* LoadingPanel() const { return loadingPanel.Get(); }
    ::SettingsPanel* SettingsPanel() const;
    ::TutorialPanel* TutorialPanel() const;
    // The player's pause key: closes the settings panel when it is open, opens it when the game
    // panel offers its settings button. False when neither (no settings panel, or the level is
    // decided and the button is gone), so the caller can pause in its own way.
    bool ToggleSettings();
    bool YouWin() const { return youWin; }
    bool GameOver() const { return gameOver; }
    bool IsInitialized() const { return isInitialized; }

    // Authored. The shop and leaderboard screens are any panel to the manager; the leaderboard
    // panel holds a score board (IScoreBoard) among its components or below them.
    Platform::Ref<Menu::GamePanel> gamePanel;
    Platform::Ref<Menu::PanelManager> shopPanel;
    Platform::Ref<::TutorialPanel> tutorialPanel;
    Platform::Ref<Menu::CurrencyPanel> currencyPanel;
    Platform::Ref<Menu::PanelManager> leaderBoardPanel;
    Platform::Ref<Menu::LoadingPanel> loadingPanel;
    Platform::Ref<::SettingsPanel> settingsPanel;
    Platform::Ref<Menu::PanelManager> failPanel;
    Platform::Ref<Menu::PanelManager> successPanel;

private:
    // The decided level's panel after its authored delay (game time; nothing cancels it).
    Platform::Routine ShowResult(float delay, Platform::Ref<Menu::PanelManager> panel);
    Platform::Routine PostLevelRestart();
    void DisableSettingsButton();

    bool youWin = false;
    bool gameOver = false;
    bool isInitialized = false;
};

}  // namespace Zo::Managers
