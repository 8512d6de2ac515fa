/*
 * Brings the leaderboard panel up and has the board show the current total. Both ways in run the
 * base panel's Appear first, then set the continue button, then ask for the score. Continue calls
 * Disappear before it asks the board for the next level.
 */
#include "leaderboard/LeaderBoardPanel.h"

#include "core/economy/ScoreController.h"
#include "core/game/GameManager.h"
#include "core/managers/MainManager.h"
#include "leaderboard/LeaderBoardManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace Zo::LeaderBoard {

void LeaderBoardPanel::Reflect(Platform::TypeBuilder<LeaderBoardPanel>& t) {
    t.Base<Managers::Menu::PanelManager>();
    t.Field("LBManager", &LeaderBoardPanel::LBManager).Field("btnOkey", &LeaderBoardPanel::btnOkey);
    t.Method("JustAppear", &LeaderBoardPanel::JustAppear).Method("Continue", &LeaderBoardPanel::Continue);
}

void LeaderBoardPanel::Appear(const Managers::Events::EventArgs* eventArgs) {
    PanelManager::Appear(eventArgs);
    if (btnOkey) btnOkey->SetActive(true);
    ShowNewScore();
}

void LeaderBoardPanel::JustAppear() {
    PanelManager::Appear(nullptr);
    if (btnOkey) btnOkey->SetActive(false);
    ShowNewScore();
}

void LeaderBoardPanel::Continue() {
    Disappear();
    if (LBManager) LBManager->NextLevel();
}

// A missing main manager, game manager or score controller leads to the fallback. It passes the
// board its own ActiveScore, which is no higher than what it shows, so no climb plays.
void LeaderBoardPanel::ShowNewScore() {
    Managers::MainManager* main = Managers::MainManager::Instance();
    Managers::Game::GameManager* game = main ? main->GetGameManager() : nullptr;
    if (game && game->scoreController) {
        game->scoreController->ShowNewScore();
        return;
    }
    // No score kept in this world: the board as it stands.
    if (LBManager) LBManager->ShowLeaderBoard(LBManager->ActiveScore());
}

}  // namespace Zo::LeaderBoard
