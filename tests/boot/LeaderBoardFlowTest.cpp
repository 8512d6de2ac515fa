// The whole game, headless, after a win: the win panel's NEXT brings in the leaderboard, which
// climbs to the new total, and the leaderboard's CONTINUE loads the next level. Both buttons are
// pressed the way a finger would, through pointer events on their rectangles on screen.
#include <gtest/gtest.h>

#include <string>

#include "boot/GameHost.h"
#include "core/economy/ScoreController.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/game/GameManager.h"
#include "core/game/LevelProgress.h"
#include "core/managers/MainManager.h"
#include "leaderboard/LeaderBoardManager.h"
#include "leaderboard/LeaderBoardPanel.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/support/TempDir.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace {

using namespace Zo::Managers;

class LeaderBoardFlow : public Testing::TempDirTest {
protected:
    void Seconds(float s) { game.RunFrames(static_cast<long>(s * 60.0f + 0.5f)); }
    // Down and up on the middle of the button's rectangle on screen.
    void Tap(Platform::GameObject* button) {
        ASSERT_NE(button, nullptr);
        const Platform::Rect r = button->GetComponent<Platform::RectTransform>()->GetScreenRect();
        const Platform::Vector2 at(r.x + r.width / 2, r.y + r.height / 2);
        auto* ui = game.GetEngine().GetSystem<Platform::UISystem>();
        ui->InjectPointerDown(0, at);
        game.RunFrames(2);
        ui->InjectPointerUp(0, at);
        game.RunFrames(2);
    }

    Zo::Boot::GameHost game{{dir.string(), LASTSPOT_SOURCE_DIR "/content"}};
};

TEST_F(LeaderBoardFlow, NextShowsTheClimbAndContinueLoadsTheNextLevel) {
    ASSERT_TRUE(game.Start()) << game.Error();
    Seconds(2.0f);  // the first level is loaded and running
    MainManager* main = MainManager::Instance();
    auto* menus = dynamic_cast<MenuManager*>(main->GetMenuManager());
    ASSERT_NE(menus, nullptr);
    auto* boardPanel = dynamic_cast<Zo::LeaderBoard::LeaderBoardPanel*>(menus->LeaderBoardPanel());
    ASSERT_NE(boardPanel, nullptr) << "the menus hold the leaderboard panel";
    Zo::LeaderBoard::LeaderBoardManager* board = boardPanel->LBManager.Get();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(boardPanel->GetGameObject()->IsActiveSelf());
    const int startPlace = board->ActiveOrder();
    EXPECT_EQ(game.Prefs().GetInt("LB_ORDER", -1), startPlace) << "the place is stored at start-up";
    ASSERT_GT(startPlace, 3);

    int levelsLoaded = 0;
    Platform::Connection loaded = main->GetEventManager()->Register(
        Events::EventTypes::LevelLoaded, Events::Listener::Lambda(this, 1, [&](const Events::EventArgs*) { ++levelsLoaded; }));

    // The player parks for enough to pass a few rivals, and the level is won.
    const Events::IntArgs earned(60);
    main->GetEventManager()->InvokeEvent(Events::EventTypes::EarnScore, &earned);
    Events::EventRunner::LevelSuccess();
    const int total = main->GetGameManager()->scoreController->Score();
    ASSERT_EQ(total, 60);
    Seconds(3.0f);  // the win panel and its next button are in

    auto* win = dynamic_cast<Menu::WinPanel*>(menus->SuccessPanel());
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->nextButton);
    EXPECT_EQ(win->nextButton->GetGameObject()->GetName(), "NextButton");
    Tap(win->nextButton->GetGameObject());
    EXPECT_TRUE(boardPanel->GetGameObject()->IsActiveSelf()) << "NEXT shows the leaderboard";
    EXPECT_EQ(levelsLoaded, 0) << "and does not move on by itself";
    EXPECT_TRUE(board->IsClimbing());

    Seconds(3.0f);  // faded in and climbed
    EXPECT_FALSE(win->GetGameObject()->IsActiveSelf());
    EXPECT_FLOAT_EQ(boardPanel->Group()->GetAlpha(), 1.0f);
    EXPECT_EQ(board->ActiveScore(), total);
    EXPECT_LT(board->ActiveOrder(), startPlace);
    EXPECT_EQ(board->RowsPassed(), startPlace - board->ActiveOrder());
    EXPECT_EQ(game.Prefs().GetInt("LB_ORDER", -1), board->ActiveOrder());
    ASSERT_NE(board->YouSlot(), nullptr);
    EXPECT_EQ(board->YouSlot()->txtScore->text, std::to_string(total));

    ASSERT_TRUE(boardPanel->btnOkey);
    EXPECT_EQ(boardPanel->btnOkey->GetName(), "ContinueButton");
    // The won level is counted already; the next one is the level after it.
    ASSERT_EQ(Zo::Managers::Game::CompletedLevels(), 1);
    Platform::LogCapture log;
    Tap(boardPanel->btnOkey.Get());
    Seconds(3.0f);  // the iris closes, the next level loads, the iris opens
    EXPECT_EQ(levelsLoaded, 1);
    EXPECT_TRUE(log.Contains("Initalized Level: Level2")) << "the next level, not the same one again";
    EXPECT_FALSE(boardPanel->GetGameObject()->IsActiveSelf());
    loaded.Disconnect();
}

}  // namespace
