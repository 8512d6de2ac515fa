/*
 * Boots the whole game through GameHost on the authored content and checks the state that start-up
 * leaves behind. Start has to succeed before the main manager and the engine's scenes are looked
 * at, so both tests assert it first. One test inspects the managers, scenes, stored values and
 * clock; the other initialises the running main manager again and checks that nothing is replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "boot/GameHost.h"
#include "core/economy/CurrencyManager.h"
#include "core/economy/ScoreController.h"
#include "core/events/EventManager.h"
#include "core/game/GameManager.h"
#include "core/managers/MainManager.h"
#include "leaderboard/MarkovWordlist.h"
#include "leaderboard/NameGenerator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Each test's game keeps its data in a fresh directory.
class GameBootTest : public Testing::TempDirTest {};

TEST_F(GameBootTest, ManagerSceneRunsTheWholeStartUpAndOpensTheLevelFlow) {
    // Created before the game so that messages from start-up are captured.
    Platform::LogCapture log;
    Zo::Boot::GameHost game({dir.string(), LASTSPOT_SOURCE_DIR "/content"});
    ASSERT_TRUE(game.Start()) << game.Error();
    auto* main = Zo::Managers::MainManager::Instance();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetGameObject()->GetName(), "Managers");  // the authored one, not a fresh singleton
    EXPECT_NE(main->GetEventManager(), nullptr);
    EXPECT_NE(game.GetEngine().Scenes().GetSceneByName("LevelLoaderScene"), nullptr);
    EXPECT_FALSE(log.Contains("is missing")) << "an authored manager reference is missing";
    ASSERT_NE(main->GetCurrencyManager(), nullptr);
    // The data directory is new, so there is no saved balance to load.
    EXPECT_EQ(main->GetCurrencyManager()->Balance(0), 0);
    ASSERT_NE(main->GetGameManager()->scoreController.Get(), nullptr);
    EXPECT_EQ(main->GetGameManager()->scoreController->Score(), 0);
    // The rival names are trained by the time the game runs.
    auto* names = game.GetEngine().Scenes().FindObjectOfType<Zo::LeaderBoard::Markov::Generator::NameGenerator>();
    // Asserted, since the lines below go through these pointers.
    ASSERT_NE(names, nullptr);
    ASSERT_TRUE(names->_wordlist);
    EXPECT_FALSE(names->_wordlist->Chain().empty());
    EXPECT_GE(names->GenerateName().size(), 3u);
    EXPECT_EQ(game.GetEngine().GetClock().targetFrameRate, 60);
    EXPECT_EQ(game.GetEngine().GetClock().vSyncCount, 0);
    // Nothing is checked afterwards; the point is that the started game gets through 30 frames.
    game.RunFrames(30);
}

TEST_F(GameBootTest, ARepeatedInitializeKeepsTheBusAndItsListeners) {
    Zo::Boot::GameHost game({dir.string(), LASTSPOT_SOURCE_DIR "/content"});
    ASSERT_TRUE(game.Start()) << game.Error();
    auto* main = Zo::Managers::MainManager::Instance();
    Zo::Managers::EventManager* bus = main->GetEventManager();
    // With the scene gone, finding it again at the end proves that the second Initialize opened
    // it.
    game.GetEngine().Scenes().UnloadSceneNow(game.GetEngine().Scenes().GetSceneByName("LevelLoaderScene"));
    // Starts capturing only now, so the message must come from the repeated call.
    Platform::LogCapture log;
    main->Initialize();
    // The same bus object means that listeners registered on it are still attached.
    EXPECT_EQ(main->GetEventManager(), bus);
    EXPECT_TRUE(log.Contains("already initialised"));
    EXPECT_NE(game.GetEngine().Scenes().GetSceneByName("LevelLoaderScene"), nullptr);
}

}  // namespace
