/*
 * Drives the menu panels from the level events on the bus. Initialize prepares the panels and then
 * registers the handlers. LevelStart clears the two result flags, and the first success or failure
 * after it sets one, which shuts out the other, and starts a routine that swaps the game panel for
 * the result. Finish and restart share a second routine that clears the results away and brings
 * the game panel back. Panels are optional: a missing one is passed over.
 */
#include "menus/MenuManager.h"

#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/EditorGameSettings.h"
#include "core/managers/MainManager.h"
#include "menus/CurrencyPanel.h"
#include "menus/Panels.h"
#include "menus/SettingsPanel.h"
#include "menus/TutorialPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace Zo::Managers {

using Events::EventArgs;
using Events::EventTypes;
using Events::Listener;

void MenuManager::Reflect(Platform::TypeBuilder<MenuManager>& t) {
    t.Field("gamePanel", &MenuManager::gamePanel)
        .Field("shopPanel", &MenuManager::shopPanel)
        .Field("tutorialPanel", &MenuManager::tutorialPanel)
        .Field("currencyPanel", &MenuManager::currencyPanel)
        .Field("leaderBoardPanel", &MenuManager::leaderBoardPanel)
        .Field("loadingPanel", &MenuManager::loadingPanel)
        .Field("settingsPanel", &MenuManager::settingsPanel)
        .Field("failPanel", &MenuManager::failPanel)
        .Field("successPanel", &MenuManager::successPanel);
    t.Method("Initialize", &MenuManager::Initialize);
}

// The guard keeps the handlers from being registered twice, which would run them twice per event.
// The panels come first, so they are ready before an event can reach a handler here; the currency
// panel also registers its own listeners in that step.
void MenuManager::Initialize() {
    if (isInitialized) return;
    Menu::PanelManager* panels[] = {gamePanel.Get(),     shopPanel.Get(),     tutorialPanel.Get(),
                                    currencyPanel.Get(), leaderBoardPanel.Get(), settingsPanel.Get(),
                                    failPanel.Get(),     successPanel.Get(),  loadingPanel.Get()};
    for (Menu::PanelManager* panel : panels)
        if (panel) panel->Initialize();

    if (EventManager* bus = MainManager::Events()) {
        bus->Register(EventTypes::LevelStart, Listener::Make(this, &MenuManager::LevelStart));
        bus->Register(EventTypes::LevelSuccess, Listener::Make(this, &MenuManager::LevelSuccess));
        bus->Register(EventTypes::LevelFail, Listener::Make(this, &MenuManager::LevelFail));
        bus->Register(EventTypes::LevelRestart, Listener::Make(this, &MenuManager::LevelRestart));
        bus->Register(EventTypes::LevelFinish, Listener::Make(this, &MenuManager::LevelFinish));
        bus->Register(EventTypes::LoadSceneStart, Listener::Make(this, &MenuManager::LoadingStart));
        bus->Register(EventTypes::LoadSceneFinish, Listener::Make(this, &MenuManager::LoadingFinish));
    }
    isInitialized = true;
}

// Searched for anew at each call, so callers that need it often should keep the result. Null
// without a leaderboard panel.
IScoreBoard* MenuManager::ScoreBoard() const {
    if (!leaderBoardPanel) return nullptr;
    return leaderBoardPanel->GetGameObject()->GetComponentInChildren<IScoreBoard>(true);
}

// Both result handlers return early while either flag is set, so without this reset the next
// level's result would show no panel.
void MenuManager::LevelStart(const EventArgs*) {
    youWin = false;
    gameOver = false;
}

namespace {
// The authored delays; a world without the settings asset shows the panel at once.
const EditorGameSettings* Settings() {
    MainManager* main = MainManager::Instance();
    return main ? main->GetEditorGameSettings() : nullptr;
}
}  // namespace

void MenuManager::DisableSettingsButton() {
    if (gamePanel && gamePanel->settingsButton) gamePanel->settingsButton->SetActive(false);
}

::SettingsPanel* MenuManager::SettingsPanel() const { return settingsPanel.Get(); }
::TutorialPanel* MenuManager::TutorialPanel() const { return tutorialPanel.Get(); }

bool MenuManager::ToggleSettings() {
    if (!settingsPanel) return false;
    // Tested before the button, so settings opened while the level was running can still be closed
    // after the result has switched the button off.
    if (settingsPanel->IsOpen()) {
        settingsPanel->Exit();
        return true;
    }
    Platform::GameObject* button = gamePanel ? gamePanel->settingsButton.Get() : nullptr;
    // The key does what the button would: nothing once the button is gone or out of sight.
    if (!button || !button->IsActiveInHierarchy()) return false;
    settingsPanel->Open();
    return true;
}

void MenuManager::LevelFail(const EventArgs*) {
    Platform::Log("Fail");
    if (youWin || gameOver) return;
    gameOver = true;
    // The button goes at once while the game panel stays until the delay is over, so in between
    // neither the button nor the pause key can open the settings.
    DisableSettingsButton();
    const EditorGameSettings* settings = Settings();
    StartRoutine(ShowResult(settings ? settings->failPanelAppearTime : 0.0f, failPanel));
}

// Mirrors LevelFail. If a fail event follows a win, it is logged but changes nothing: youWin is
// already set, so the success panel alone is shown.
void MenuManager::LevelSuccess(const EventArgs*) {
    Platform::Log("Success");
    if (youWin || gameOver) return;
    youWin = true;
    DisableSettingsButton();
    const EditorGameSettings* settings = Settings();
    StartRoutine(ShowResult(settings ? settings->successPanelAppearTime : 0.0f, successPanel));
}

// A routine of our own rather than a Delayer delay: a delay draws its id from the game's shared
// random stream, which the race also draws from, so showing a menu would change how the race goes.
Platform::Routine MenuManager::ShowResult(float delay, Platform::Ref<Menu::PanelManager> panel) {
    // With no delay the wait is left out altogether and the panels swap straight away. The panel
    // comes in as a Ref by value because the routine outlives the call that started it, and it is
    // tested again after the wait.
    if (delay > 0) co_await Platform::WaitSeconds{delay};
    if (gamePanel) gamePanel->Disappear();
    if (panel) panel->Appear(nullptr);
}

void MenuManager::LevelFinish(const EventArgs*) { StartRoutine(PostLevelRestart()); }
void MenuManager::LevelRestart(const EventArgs*) { StartRoutine(PostLevelRestart()); }

Platform::Routine MenuManager::PostLevelRestart() {
    // Real seconds, so the panels also change over while game time is stopped.
    co_await Platform::WaitRealSeconds{0.5f};
    // Both results are dismissed without asking which was shown, as finish and restart can follow
    // either.
    if (failPanel) failPanel->Disappear();
    if (successPanel) successPanel->Disappear();
    // The board leads on to the next level and goes with it, however the level was moved on.
    if (leaderBoardPanel) leaderBoardPanel->Disappear();
    if (gamePanel) gamePanel->Appear(nullptr);
}

void MenuManager::LoadingStart(const EventArgs* args) {
    // The event's arguments are passed on to the loading panel, where the other panels get null.
    if (loadingPanel) loadingPanel->Appear(args);
}

void MenuManager::LoadingFinish(const EventArgs*) {
    if (loadingPanel) loadingPanel->Disappear();
}

}  // namespace Zo::Managers
