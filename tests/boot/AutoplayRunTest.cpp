#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boot/AutoplayRun.h"
#include "boot/GameHost.h"
#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/game/LevelList.h"
#include "core/economy/CurrencyManager.h"
#include "core/managers/MainManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/support/TempDir.h"
#include "platform/ui/UISystem.h"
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
    // The game's own total is the score of the won levels as the bot counted it; the wallet holds
    // their money, paid by the win screen, except the last level's: the run ends at its result,
    // before its win screen comes.
    int wonScore = 0, paid = 0;
    for (size_t i = 0; i < report.levels.size(); ++i) {
        const Zo::Boot::LevelRecord& level = report.levels[i];
        if (level.win) wonScore += level.score;
        if (level.win && i + 1 < report.levels.size()) paid += level.money;
    }
    EXPECT_EQ(stored.GetInt("_PLAYER_SCORE", 0), wonScore);
    EXPECT_EQ(stored.GetInt("Currency0", 0), paid);
    std::vector<std::pair<std::string, std::string>> actual;
    for (const nlohmann::json& line : Analytics(dir))
        actual.push_back({line.value("status", ""), line.value("name", "")});
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(order.levels.size() == static_cast<size_t>(levelCount) || completed >= levelCount);
}

TEST_F(AutoplayTest, AWonLevelPaysItsMoneyIntoTheWalletOnce) {
    struct Case {
        const char* name;
        float menuDelay;  // game seconds from the result to the next level
    } cases[] = {
        {"the next level cuts the coin shower short", 1.0f},
        {"the whole shower plays", 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / std::to_string(c.menuDelay);
        fs::create_directories(data);
        auto options = Options(4, 1, data);
        options.menuDelay = c.menuDelay;
        Zo::Boot::AutoplayRun run(options);
        const Zo::Boot::AutoplayReport& report = run.Run();
        ASSERT_TRUE(run.Error().empty()) << run.Error();
        // Levels won before the last: the last one's win screen never comes in a run that ends there.
        int paid = 0, paidLevels = 0;
        for (size_t i = 0; i + 1 < report.levels.size(); ++i)
            if (report.levels[i].win && report.levels[i].money > 0) {
                paid += report.levels[i].money;
                ++paidLevels;
            }
        ASSERT_GT(paidLevels, 0) << "no won level with money to pay before the last";
        const auto* wallet = Zo::Managers::MainManager::Instance()->GetCurrencyManager();
        EXPECT_EQ(wallet->Balance(0), paid);
        EXPECT_EQ(Platform::PrefsStore(data.string()).GetInt("Currency0", -1), paid);
    }
}

TEST_F(AutoplayTest, TheSameSeedAndStateGiveTheSameReport) {
    std::string first, second, other;
    for (auto [seed, sub, out] : {std::tuple{11ull, "a", &first}, {11ull, "b", &second}, {12ull, "c", &other}}) {
        fs::create_directories(dir / sub);
        Zo::Boot::AutoplayRun run(Options(6, seed, dir / sub));
        const Zo::Boot::AutoplayReport& report = run.Run();
        ASSERT_TRUE(run.Error().empty()) << run.Error();
        *out = report.ToJson(false);
    }
    EXPECT_EQ(first, second);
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
