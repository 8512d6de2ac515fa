// The authored levels: each loads cleanly and is a complete race (one level root, one player, its
// opponents, its sections and spots wired to each other), and each is played through by the
// opponents alone once the first touch starts it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "boot/GameHost.h"
#include "car/CarController.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/game/GameManager.h"
#include "core/game/LevelManager.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/support/TempDir.h"
#include "track/CarCheckPointController.h"
#include "track/CheckPoint.h"
#include "track/EnemyController.h"
#include "track/EnemyTrackPoint.h"
#include "track/ParkArea.h"
#include "track/PlayerCarSwitcher.h"
#include "track/PlayerController.h"
#include "track/TrackController.h"
#include "track/TrackMaster.h"
#include "track/WayPoint.h"

namespace fs = std::filesystem;
using Platform::GameObject;
using Platform::Vector3;

namespace {

// The level table of docs/levels.md.
struct LevelCase {
    const char* name;
    int index;               // place in the level manager's list
    std::vector<int> spots;  // per section, in track order
    int opponents;
};

const LevelCase kLevels[] = {
    {"Level1", 0, {3}, 3},
    {"Level2", 1, {3, 2}, 4},
    {"Level3", 2, {4, 2}, 5},
    {"Level4", 3, {5, 3, 2}, 6},
    {"Level5", 4, {6, 3, 2}, 7},
    {"Level6", 5, {4, 2}, 5},
    {"Level7", 6, {4, 2}, 5},
    {"Level8", 7, {4, 2}, 6},
    {"Level9", 8, {4, 2}, 7},
    {"Level10", 9, {5, 3, 2}, 6},
    {"Level11", 10, {5, 3, 2}, 6},
    {"Level12", 11, {6, 4, 2}, 7},
    {"Level13", 12, {5, 3, 2}, 6},
    {"Level14", 13, {5, 3, 2}, 6},
    {"Level15", 14, {5, 3, 2}, 6},
    {"Level16", 15, {6, 3, 2}, 7},
    {"Level17", 16, {5, 3, 2}, 7},
    {"Level18", 17, {6, 5, 3, 2}, 7},
    {"Level19", 18, {7, 5, 3, 2}, 8},
    {"Level20", 19, {7, 5, 3, 2}, 8},
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; }

// Switched on in the template: the object and every parent active.
bool Live(const GameObject* go) {
    for (const Platform::Transform* t = go->GetTransform(); t; t = t->GetParent())
        if (!t->GetGameObject()->IsActiveSelf()) return false;
    return true;
}

template <class T>
std::vector<T*> LiveComponents(const GameObject* root) {
    std::vector<T*> out;
    for (T* c : root->GetComponentsInChildren<T>(true))
        if (Live(c->GetGameObject())) out.push_back(c);
    return out;
}

bool IsBelow(const GameObject* go, const GameObject* ancestor) {
    for (const Platform::Transform* t = go->GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

bool Inside(const Platform::BoxCollider* box, Vector3 world) {
    Vector3 p = box->GetTransform()->InverseTransformPoint(world) - box->center;
    return std::abs(p.x) <= box->size.x / 2 && std::abs(p.y) <= box->size.y / 2 && std::abs(p.z) <= box->size.z / 2;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// Each test's game keeps its data in a fresh directory.
class LevelDir : public Testing::TempDirTest {
protected:
    Zo::Boot::GameOptions Options() const { return {dir.string(), LASTSPOT_SOURCE_DIR "/content"}; }
};

class LevelContent : public LevelDir, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelContent, LoadsCleanlyAsOneCompleteRace) {
    const LevelCase& c = GetParam();
    Zo::Boot::GameHost game(Options());
    ASSERT_TRUE(game.Content().LoadProject());
    game.Content().ClearErrors();
    GameObject* level = game.Content().GetTemplate(std::string("levels/") + c.name);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(game.Content().Errors().empty()) << Lines(game.Content().Errors());

    // One level root, on the root, that starts the level's components.
    auto levels = level->GetComponentsInChildren<Game::Level>(true);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->GetGameObject(), level);
    EXPECT_TRUE(levels[0]->runInitializer);
    EXPECT_EQ(level->GetComponentsInChildren<Game::LevelRoot>(true).size(), 1u);
    EXPECT_NE(level->GetComponent<Game::LevelRoot>(), nullptr);

    // The main camera looks along +Z, so screen-up steers the player down the track.
    auto cameras = LiveComponents<Platform::Camera>(level);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_TRUE(cameras[0]->GetGameObject()->CompareTag("MainCamera"));
    EXPECT_NEAR(cameras[0]->GetTransform()->Forward().x, 0.0f, 1e-4f);
    EXPECT_GT(cameras[0]->GetTransform()->Forward().z, 0.5f);

    // One player with every shop car, only the first switched on; the opponents.
    auto players = LiveComponents<PlayerController>(level);
    ASSERT_EQ(players.size(), 1u);
    auto* switcher = players[0]->GetGameObject()->GetComponent<Game::PlayerCarSwitcher>();
    ASSERT_NE(switcher, nullptr);
    ASSERT_FALSE(switcher->cars.empty());
    for (size_t i = 0; i < switcher->cars.size(); ++i) {
        ASSERT_NE(switcher->cars[i].Get(), nullptr) << "car " << i;
        EXPECT_EQ(switcher->cars[i]->GetGameObject()->IsActiveSelf(), i == 0) << "car " << i;
    }
    auto enemies = LiveComponents<EnemyController>(level);
    ASSERT_EQ(static_cast<int>(enemies.size()), c.opponents);

    std::set<const Game::BaseController*> owners{players[0]};
    std::vector<Game::CarController*> cars;
    for (const auto& car : switcher->cars) cars.push_back(car.Get());
    for (EnemyController* e : enemies) {
        owners.insert(e);
        auto* car = e->GetGameObject()->GetComponentInChildren<Game::CarController>(true);
        ASSERT_NE(car, nullptr) << e->GetGameObject()->Path();
        cars.push_back(car);
    }

    // Sections in track order, each with its spots, every owner racing in it, linked to the next.
    auto masters = LiveComponents<Game::TrackMaster>(level);
    ASSERT_EQ(masters.size(), 1u);
    const auto& tracks = masters[0]->tracks;
    ASSERT_EQ(tracks.size(), c.spots.size());
    EXPECT_EQ(LiveComponents<TrackController>(level).size(), tracks.size()) << "a section the track master misses";
    auto gates = LiveComponents<Game::EnemyTrackPoint>(level);
    std::vector<Vector3> respawnPoints;
    for (size_t s = 0; s < tracks.size(); ++s) {
        SCOPED_TRACE("section " + std::to_string(s + 1));
        TrackController* track = tracks[s].Get();
        ASSERT_NE(track, nullptr);
        const bool last = s + 1 == tracks.size();
        EXPECT_EQ(track->nextTrack.Get(), last ? nullptr : tracks[s + 1].Get());
        EXPECT_EQ(static_cast<int>(track->parkAreas.size()), c.spots[s]);
        std::set<const Game::BaseController*> racing;
        for (const auto& o : track->cars) racing.insert(o.Get());
        EXPECT_EQ(racing, owners);

        for (const auto& spotRef : track->parkAreas) {
            ParkArea* spot = spotRef.Get();
            ASSERT_NE(spot, nullptr);
            SCOPED_TRACE(spot->GetGameObject()->Path());
            EXPECT_TRUE(Live(spot->GetGameObject()));
            EXPECT_TRUE(IsBelow(spot->GetGameObject(), track->GetGameObject()));
            EXPECT_FALSE(spot->segments.empty());
            if (last) {
                EXPECT_EQ(spot->NextPoint(), nullptr);
            } else {
                ASSERT_NE(spot->NextPoint(), nullptr);
                EXPECT_TRUE(IsBelow(spot->NextPoint()->GetGameObject(), tracks[s + 1]->GetGameObject()));
                respawnPoints.push_back(spot->NextPoint()->GetPosition());
            }
            // Its way point belongs to exactly one gate, so taking the spot takes it out of the choice.
            Game::WayPoint* wayPoint = spot->enemyWayPoint.Get();
            ASSERT_NE(wayPoint, nullptr);
            EXPECT_TRUE(Live(wayPoint->GetGameObject()));
            int listing = 0;
            for (Game::EnemyTrackPoint* gate : gates)
                for (const auto& p : gate->points) listing += p.Get() == wayPoint;
            EXPECT_EQ(listing, 1);
        }
    }

    // Every place a car comes back lies inside a gate, so an opponent gets a fresh target there.
    for (Game::CarController* car : cars) {
        auto* checker = car->GetGameObject()->GetComponent<Game::CarCheckPointController>();
        ASSERT_NE(checker, nullptr);
        ASSERT_NE(checker->checkPoint.Get(), nullptr) << car->GetGameObject()->Path() << " has no start point";
        respawnPoints.push_back(checker->checkPoint->GetPosition());
    }
    for (CheckPoint* cp : LiveComponents<CheckPoint>(level)) {
        ASSERT_NE(cp->point.Get(), nullptr) << cp->GetGameObject()->Path();
        respawnPoints.push_back(cp->point->GetPosition());
    }
    for (Vector3 p : respawnPoints) {
        bool inGate = std::any_of(gates.begin(), gates.end(), [&](Game::EnemyTrackPoint* g) {
            auto* box = g->GetGameObject()->GetComponent<Platform::BoxCollider>();
            return box && !g->points.empty() && Inside(box, p);
        });
        EXPECT_TRUE(inGate) << "respawn point (" << p.x << ", " << p.y << ", " << p.z << ") is in no gate";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelContent, ::testing::ValuesIn(kLevels), CaseName);

// The order is the difficulty curve: a player meets the levels as listed, then the loop.
TEST(LevelManagerContent, ListsEveryLevelInOrderAndLoopsAfterTheIntroduction) {
    std::ifstream in(LASTSPOT_SOURCE_DIR "/content/assets/LevelManager.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json manager = nlohmann::json::parse(in);
    const auto& fields = manager.at("fields");
    std::vector<std::string> expected;
    for (const LevelCase& c : kLevels) expected.push_back(std::string("levels/") + c.name);
    EXPECT_EQ(fields.at("levelTemplates").get<std::vector<std::string>>(), expected);
    // Some levels are played once as the introduction, and the loop keeps more than one to shuffle.
    const int loopStart = fields.at("loopStartIndex").get<int>();
    EXPECT_GE(loopStart, 1);
    EXPECT_LE(loopStart, static_cast<int>(expected.size()) - 2);
}

// Opponents alone, the player never touching again after the first touch: the last section's
// spots must all be taken within a minute of game time. (A full section also puts out every car
// still behind it, so an earlier section may keep a free spot.)
class LevelPlay : public LevelDir, public ::testing::WithParamInterface<LevelCase> {
protected:
    static std::string Describe(const std::vector<TrackController*>& tracks, const std::vector<EnemyController*>& enemies) {
        std::ostringstream out;
        for (size_t s = 0; s < tracks.size(); ++s)
            out << "section " << s + 1 << ": " << tracks[s]->parkAreasCount << " parked\n";
        for (EnemyController* e : enemies) {
            Vector3 p = e->Car()->GetTransform()->GetPosition();
            out << e->GetGameObject()->GetName() << " at (" << p.x << ", " << p.y << ", " << p.z << ") target ("
                << e->targetPosition.x << ", " << e->targetPosition.z << ") running " << e->IsRunning() << "\n";
        }
        return out.str();
    }
};

TEST_P(LevelPlay, StartsOnTheFirstTouchAndTheOpponentsFinishTheRace) {
    const LevelCase& c = GetParam();
    Zo::Boot::GameHost game(Options());
    Platform::PlayerPrefs::SetInt("Level", c.index);
    ASSERT_TRUE(game.Start()) << game.Error();
    Platform::Engine& engine = game.GetEngine();
    auto* main = Zo::Managers::MainManager::Instance();
    for (int i = 0; i < 600 && !(main->GetGameManager() && main->GetGameManager()->level.Get()); ++i) engine.Step(1.0f / 60);
    ASSERT_NE(main->GetGameManager()->level.Get(), nullptr) << "the level never started up";
    GameObject* level = main->GetGameManager()->level->GetGameObject();
    ASSERT_EQ(level->GetName().rfind(c.name, 0), 0u) << level->GetName();

    auto* master = level->GetComponentInChildren<Game::TrackMaster>();
    ASSERT_NE(master, nullptr);
    std::vector<TrackController*> tracks;
    for (const auto& t : master->tracks) tracks.push_back(t.Get());
    auto enemies = level->GetComponentsInChildren<EnemyController>();
    ASSERT_EQ(static_cast<int>(enemies.size()), c.opponents);

    // Nobody moves before the first touch.
    std::vector<Vector3> before;
    for (EnemyController* e : enemies) before.push_back(e->Car()->GetTransform()->GetPosition());
    engine.StepSeconds(2);
    for (size_t i = 0; i < enemies.size(); ++i)
        EXPECT_LT((enemies[i]->Car()->GetTransform()->GetPosition() - before[i]).Magnitude(), 0.5f)
            << enemies[i]->GetGameObject()->GetName() << " drove before the level started";

    int fails = 0;
    int successes = 0;
    using Zo::Managers::Events::EventTypes;
    using Zo::Managers::Events::Listener;
    auto* bus = main->GetEventManager();
    ASSERT_NE(bus, nullptr);
    bus->Register(EventTypes::LevelFail, Listener::Lambda(this, 1, [&](const auto*) { ++fails; }));
    bus->Register(EventTypes::LevelSuccess, Listener::Lambda(this, 2, [&](const auto*) { ++successes; }));

    // A tap: the level starts, the player's car rolls a little and stays near the start line.
    Zo::Managers::Events::EventRunner::HoldStart(Zo::Managers::Events::Vector3Args(0, 1, 0));
    Zo::Managers::Events::EventRunner::HoldFinish(Zo::Managers::Events::Vector3Args(0, 1, 0));
    // The race is over when the last section's spots are all taken: nobody else can win then.
    TrackController* final = tracks.back();
    auto over = [&] { return final->parkAreasCount >= static_cast<int>(final->parkAreas.size()); };
    float t = 0;
    for (; t < 60 && !over(); t += 0.25f) engine.StepSeconds(0.25f);
    ASSERT_TRUE(over()) << Describe(tracks, enemies);
    std::printf("%s: the last spot went after %.2f s\n", c.name, t);
    // Only cars that parked in a section reach the next one; no spot is taken twice.
    for (size_t s = 0; s < tracks.size(); ++s) {
        EXPECT_LE(tracks[s]->parkAreasCount, c.spots[s]) << "section " << s + 1;
        if (s + 1 < tracks.size()) {
            EXPECT_GE(tracks[s]->parkAreasCount, tracks[s + 1]->parkAreasCount);
        }
    }
    // A player who never drives is out: the level is lost, not won.
    EXPECT_GE(fails, 1);
    EXPECT_EQ(successes, 0);
    // The winners of the last section stopped driving; so did every car left over.
    for (EnemyController* e : enemies) EXPECT_FALSE(e->IsRunning()) << e->GetGameObject()->GetName();
    EXPECT_TRUE(game.Content().Errors().empty()) << Lines(game.Content().Errors());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlay, ::testing::ValuesIn(kLevels), CaseName);

}  // namespace

// The level list reads a level's template when the level is first loaded: start-up reads only the
// level it starts, not the twenty.
TEST_F(LevelDir, StartUpReadsOnlyTheLevelItStarts) {
    Zo::Boot::GameHost game(Options());
    ASSERT_TRUE(game.Start());
    game.RunFrames(10);
    auto* manager = game.Content().GetAsset<Zo::Managers::Game::LevelManager>("LevelManager");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->levelTemplates.size(), 20u);
    int read = 0;
    for (const Platform::DeferredTemplateRef& level : manager->levelTemplates) read += level.Resolved() ? 1 : 0;
    EXPECT_EQ(read, 1);
    EXPECT_TRUE(manager->levelTemplates[0].Resolved()) << "a fresh game starts at the first level";
    // Asked for, a level is read then, and is a level.
    const Platform::DeferredTemplateRef& last = manager->levelTemplates.back();
    EXPECT_FALSE(last.Resolved());
    ASSERT_NE(last.Get(), nullptr);
    EXPECT_EQ(last.Get()->GetComponentsInChildren<Game::Level>(true).size(), 1u);
    EXPECT_TRUE(last.Resolved());
}
