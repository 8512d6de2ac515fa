#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boot/AutoplayRun.h"
#include "boot/GameHost.h"
#include "boot/MenuHand.h"
#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/game/LevelList.h"
#include "core/economy/CurrencyManager.h"
#include "core/managers/MainManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/support/TempDir.h"
#include "platform/ui/UISystem.h"
#include "leaderboard/LeaderBoardManager.h"
#include "shop/CarShopShowroom.h"
#include "shop/ShopItemData.h"
#include "shop/ShopPanel.h"
#include "track/PlayerController.h"

namespace fs = std::filesystem;

namespace {

// Each test's runs keep their data under a fresh directory.
class AutoplayTest : public Testing::TempDirTest {
protected:

    Zo::Boot::AutoplayOptions Options(int levels, std::uint64_t seed, const fs::path& data) const {
        Zo::Boot::AutoplayOptions o;
        o.dataDir = data.string();
        o.contentDir = LASTSPOT_SOURCE_DIR "/content";
        o.levels = levels;
        o.seed = seed;
        return o;
    }

    static std::vector<nlohmann::json> Analytics(const fs::path& data) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(data / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

TEST_F(AutoplayTest, TwentyLevelsFromNothingAgreeWithTheStoredProgressAndAnalytics) {
    Zo::Boot::AutoplayRun run(Options(20, 7, dir));
    const Zo::Boot::AutoplayReport& report = run.Run();
    ASSERT_TRUE(run.Error().empty()) << run.Error();
    ASSERT_EQ(report.levels.size(), 20u);
    EXPECT_GT(report.Wins(), 0) << "the bot never won";
    EXPECT_LT(report.Wins(), 20) << "the bot never lost";

    // The game's own record of the run, read back as a fresh start would.
    Platform::PrefsStore stored(dir.string());
    EXPECT_EQ(stored.GetInt("Level", 0), report.Wins());
    Zo::Managers::Game::LevelList order;
    ASSERT_TRUE(Zo::Managers::Game::LevelList::FromJson(stored.GetString("LevelList"), order));
    const int levelCount = 20;  // the level manager's list

    // Expected analytics, from the report: a start per level played, then its complete or fail,
    // named after the levels completed before it; during the first pass the played level is that
    // count itself.
    std::vector<std::pair<std::string, std::string>> expected;
    int completed = 0;
    for (const Zo::Boot::LevelRecord& level : report.levels) {
        if (completed < levelCount) {
            EXPECT_EQ(level.played, completed);
        }
        EXPECT_GE(level.played, 0);
        EXPECT_LT(level.played, levelCount);
        EXPECT_GT(level.frames, 0);
        const std::string name = "Level" + std::to_string(completed + 1);
        expected.push_back({"start", name});
        if (level.win) expected.push_back({"complete", name});
        else if (!level.timedOut) expected.push_back({"fail", name});
        if (level.win) ++completed;
        if (level.band >= 0) {
            EXPECT_GT(level.score, 0);
        }
    }
    // The game's own total is the score of the won levels as the bot counted it. The wallet holds
    // their money, every win screen's reward paid (the run stays through the last one's), less
    // what the bot spent in the shop; each level's balance follows from the one before.
    const auto* shop = Platform::Engine::Current().Scenes().FindObjectOfType<Game::ShopPanel>(true);
    ASSERT_NE(shop, nullptr);
    std::vector<int> prices;
    for (const auto& card : shop->shopButtons) prices.push_back(card->ItemData()->price);
    int wonScore = 0, balance = 0, owned = 1;
    for (const Zo::Boot::LevelRecord& level : report.levels) {
        if (level.win) wonScore += level.score;
        // The bot buys the next car in price order before the level it first drives it in.
        for (; owned < level.carsOwned; ++owned) balance -= prices[owned];
        EXPECT_EQ(level.carsOwned, owned);
        if (level.win) balance += level.money;
        EXPECT_EQ(level.balance, balance) << "level " << &level - report.levels.data();
        EXPECT_GE(level.balance, 0);
    }
    EXPECT_EQ(stored.GetInt("_PLAYER_SCORE", 0), wonScore);
    EXPECT_EQ(stored.GetInt("Currency0", 0), report.levels.back().balance);
    EXPECT_EQ(stored.GetInt("SelectedCar", 0), report.levels.back().car);
    EXPECT_EQ(stored.GetInt("BoughtedCars", 0), owned - 1);
    std::vector<std::pair<std::string, std::string>> actual;
    for (const nlohmann::json& line : Analytics(dir))
        actual.push_back({line.value("status", ""), line.value("name", "")});
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(order.levels.size() == static_cast<size_t>(levelCount) || completed >= levelCount);
}

// The bot presses the screens' buttons only once they have come to rest, so waiting longer before
// it touches them changes nothing the game pays: each won level's reward reaches the wallet once.
// The races are the same ones too: frames spent on the screens draw nothing from the race's
// random source (delay ids and sound pitches have streams of their own).
TEST_F(AutoplayTest, AWonLevelPaysItsMoneyIntoTheWalletOnceHoweverLongTheBotWaits) {
    std::vector<int> balances[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path data = dir / std::to_string(i);
        fs::create_directories(data);
        auto options = Options(4, 1, data);
        options.menuDelay = i == 0 ? 1.0f : 4.0f;
        Zo::Boot::AutoplayRun run(options);
        const Zo::Boot::AutoplayReport& report = run.Run();
        ASSERT_TRUE(run.Error().empty()) << run.Error();
        int paid = 0;
        for (const Zo::Boot::LevelRecord& level : report.levels) {
            if (level.win) paid += level.money;
            EXPECT_EQ(level.balance, paid) << "menu delay " << options.menuDelay << ", level "
                                           << &level - report.levels.data();
            balances[i].push_back(level.balance);
        }
        ASSERT_GT(paid, 0) << "no won level with money";
        ASSERT_EQ(report.levels.back().carsOwned, 1) << "the bot went shopping: pick a shorter run";
        const auto* wallet = Zo::Managers::MainManager::Instance()->GetCurrencyManager();
        EXPECT_EQ(wallet->Balance(0), paid);
        EXPECT_EQ(Platform::PrefsStore(data.string()).GetInt("Currency0", -1), paid);
    }
    EXPECT_EQ(balances[0], balances[1]);
}

// Also when no frame is ever shown (a batch run leaves out the tyre marks' rays and smoke): what
// is only seen must not steer a race.
TEST_F(AutoplayTest, TheSameSeedAndStateGiveTheSameReport) {
    std::string first, second, unseen, other;
    for (auto [seed, sub, shown, out] : {std::tuple{11ull, "a", true, &first}, {11ull, "b", true, &second},
                                         {11ull, "u", false, &unseen}, {12ull, "c", true, &other}}) {
        fs::create_directories(dir / sub);
        Zo::Boot::AutoplayOptions options = Options(6, seed, dir / sub);
        options.framesShown = shown;
        Zo::Boot::AutoplayRun run(options);
        const Zo::Boot::AutoplayReport& report = run.Run();
        ASSERT_TRUE(run.Error().empty()) << run.Error();
        *out = report.ToJson(false);
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, unseen);
    EXPECT_NE(first, other) << "the seed does not reach the run";
    const nlohmann::json j = nlohmann::json::parse(first);
    EXPECT_EQ(j.at("seed"), 11);
    ASSERT_EQ(j.at("levels").size(), 6u);
    for (const auto& l : j.at("levels")) {
        for (const char* key : {"played", "result", "score", "money", "band", "game_seconds", "frames"})
            EXPECT_TRUE(l.contains(key)) << key;
        EXPECT_TRUE(l.at("result") == "win" || l.at("result") == "fail");
    }
}

TEST_F(AutoplayTest, OnlyLevelPlaysThatLevelEveryTimeAndRefusesOneThatIsNotThere) {
    auto o = Options(4, 3, dir);
    o.onlyLevel = 2;
    Zo::Boot::AutoplayRun run(o);
    const Zo::Boot::AutoplayReport& report = run.Run();
    ASSERT_TRUE(run.Error().empty()) << run.Error();
    ASSERT_EQ(report.levels.size(), 4u);
    for (const Zo::Boot::LevelRecord& level : report.levels) EXPECT_EQ(level.played, 2);
    for (const nlohmann::json& line : Analytics(dir)) EXPECT_EQ(line.value("name", ""), "Level3");

    auto bad = Options(1, 3, dir);
    bad.onlyLevel = 20;  // one past the last of the twenty
    Zo::Boot::AutoplayRun refused(bad);
    refused.Run();
    EXPECT_NE(refused.Error().find("not a level"), std::string::npos) << refused.Error();
}

// The bot plays through the touch screen only: the car drives only while the finger is on the
// glass, every hold start on the bus came from one of the bot's presses, its sources name no
// driving operation, and its reader none of the state a player cannot see.
TEST_F(AutoplayTest, TheBotDrivesOnlyThroughInjectedTouches) {
    Zo::Boot::AutoplayRun run(Options(3, 5, dir));
    ASSERT_TRUE(run.Start()) << run.Error();
    int holdStarts = 0;
    auto* bus = Zo::Managers::MainManager::Instance()->GetEventManager();
    bus->Register(Zo::Managers::Events::EventTypes::OnHoldStart,
                  Zo::Managers::Events::Listener::Lambda(this, 1, [&](const auto*) { ++holdStarts; }));
    auto* ui = run.Host().GetEngine().GetSystem<Platform::UISystem>();
    ASSERT_NE(ui, nullptr);
    long drivingFrames = 0;
    while (run.Step()) {
        if (!run.Playing()) continue;
        const auto* player = run.Host().GetEngine().Scenes().FindObjectOfType<PlayerController>();
        const Game::CarController* car = player ? player->Car() : nullptr;
        if (!car || !car->CarPhysics()) continue;
        if (car->CarPhysics()->isDriving) {
            ++drivingFrames;
            ASSERT_TRUE(ui->IsPointerDown()) << "the car drives with no finger down";
        }
    }
    EXPECT_GT(drivingFrames, 0);
    EXPECT_GT(run.Bot().Presses(), 0);
    EXPECT_EQ(holdStarts, run.Bot().Presses());

    for (const char* file : {"src/boot/PlayerBot.cpp", "src/boot/PlayerBot.h", "src/boot/AutoplayRun.cpp"}) {
        std::ifstream in(std::string(LASTSPOT_SOURCE_DIR "/") + file);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << file;
        for (const char* call : {"SetDrive(", "Steer(", "SetControl(", "SetTransform(", "HoldStart(", "HoldFinish(",
                                 "Stationary(", "OnPointerDown(", "OnPointerUp(", "OnDrag("})
            EXPECT_EQ(text.str().find(call), std::string::npos) << file << " calls " << call;
    }
    for (const char* file : {"src/boot/PlayerBot.cpp", "src/boot/PlayerBot.h"}) {
        std::ifstream in(std::string(LASTSPOT_SOURCE_DIR "/") + file);
        std::stringstream text;
        text << in.rdbuf();
        for (const char* hidden : {"GetVelocity", "canControl", "CanPark", "isEmpty", "CarPhysics", "Rigidbody",
                                   "TrackController", "WayPoint", "parkedCar", "cameraAngle", "GetXInput"})
            EXPECT_EQ(text.str().find(hidden), std::string::npos) << file << " reads " << hidden;
    }
}

}  // namespace

// A won level's screens, walked by the bot's finger on the real buttons: the podium and the coin
// shower on the win screen, NEXT, the leaderboard's climb, CONTINUE, and the next level.
TEST_F(AutoplayTest, TheBotWalksAWinThroughItsScreensOnTheRealButtons) {
    Zo::Boot::AutoplayRun run(Options(2, 1, dir));
    ASSERT_TRUE(run.Start()) << run.Error();
    // Game frames at which each step was first seen.
    long won = -1, podium = -1, paid = -1, climbing = -1, climbed = -1, next = -1;
    int storedPlace = -1;
    for (long f = 0; run.Step(); ++f) {
        const auto& levels = run.Report().levels;
        if (won < 0 && !levels.empty()) {
            ASSERT_TRUE(levels[0].win) << "seed 1 wins its first level";
            won = f;
            storedPlace = run.Host().Prefs().GetInt("LB_ORDER", -1);
        }
        if (won < 0) continue;
        auto* showroom = Game::CarShopShowroom::OfMainManager();
        if (podium < 0 && showroom && showroom->PodiumShown()) podium = f;
        const auto* wallet = Zo::Managers::MainManager::Instance()->GetCurrencyManager();
        if (paid < 0 && wallet->Balance(0) == levels[0].money) paid = f;
        auto* board = Platform::Engine::Current().Scenes().FindObjectOfType<Zo::LeaderBoard::LeaderBoardManager>(true);
        if (climbing < 0 && board && board->IsClimbing()) climbing = f;
        if (climbing >= 0 && climbed < 0 && board && !board->IsClimbing()) climbed = f;
        if (next < 0 && run.Playing() && levels.size() == 1) next = f;
    }
    ASSERT_TRUE(run.Error().empty()) << run.Error();
    ASSERT_EQ(run.Report().levels.size(), 2u);
    EXPECT_EQ(run.Report().levels[1].played, 1) << "the next level came after the win";
    EXPECT_GT(podium, won);
    EXPECT_GT(paid, won);
    EXPECT_GT(climbing, paid) << "the board climbs after the reward is paid and NEXT pressed";
    EXPECT_GT(climbed, climbing);
    EXPECT_GT(next, climbed) << "CONTINUE leads on once the board has climbed";
    EXPECT_LT(run.Host().Prefs().GetInt("LB_ORDER", -1), storedPlace) << "the player climbed the board";
}

// A level that runs out of time is given up through the settings panel (which pauses the game)
// and its RESTART, and the run goes on to the end.
TEST_F(AutoplayTest, ALevelThatRunsOutOfTimeIsRestartedAndTheRunEnds) {
    Zo::Boot::AutoplayOptions options = Options(3, 1, dir);
    options.onlyLevel = 4;
    options.levelTimeout = 4;  // no race of Level5 is decided in 4 s
    options.maxFrames = 20000;  // a hang fails the test instead of holding it
    Zo::Boot::AutoplayRun run(options);
    const Zo::Boot::AutoplayReport& report = run.Run();
    ASSERT_TRUE(run.Error().empty()) << run.Error();
    ASSERT_EQ(report.levels.size(), 3u) << "the run stopped on its frame limit: the game was left paused";
    for (const auto& level : report.levels) EXPECT_TRUE(level.timedOut);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
}
