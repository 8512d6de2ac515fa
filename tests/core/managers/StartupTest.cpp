/*
 * Checks how a scene's components get started: behaviours by priority, a level's initialisable
 * children by hierarchy, the main manager's lookup with and without a manager, and the level name
 * a loader picks from the stored number. The probe components write their object's name to a
 * shared journal, which points at the running fixture's vector, so a test triggers a start-up and
 * then compares the recorded order. SetUp has to register the component types and set the journal
 * before any of those callbacks runs.
 */
#include <gtest/gtest.h>

#include "core/events/EventRunner.h"
#include "core/managers/IInitializable.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "core/managers/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/support/EngineWorld.h"

using namespace Platform;

namespace {

// The engine calls the probes without handing them the fixture, so they reach its record through
// this pointer. They dereference it unchecked: it has to be set while a callback can still run.
std::vector<std::string>* journal = nullptr;

class Probe : public Zo::Managers::Game::ZoBehaviour {
public:
    static void Reflect(TypeBuilder<Probe>&) {}
    void OnSceneLoadComplete() override { journal->push_back(GetName()); }
};

class Init : public Component, public Game::Interfaces::IInitializable {
public:
    static void Reflect(TypeBuilder<Init>&) {}
    void Initialize() override { journal->push_back("init " + GetName()); }
};

// A world without a manager scene: the tests make what they look at.
class StartupTest : public ::testing::Test, protected Testing::MemoryPrefs, protected Testing::EngineWorld {
protected:
    void SetUp() override {
        RegisterComponent<Zo::Managers::Game::ZoBehaviour>("Zo.Managers.Game.ZoBehaviour");
        // This registered name is the text the start-up log prints in brackets after the object's
        // name.
        RegisterComponent<Probe>("Test.Probe");
        RegisterComponent<Game::Level>("Game.Level");
        RegisterComponent<Zo::Managers::MainManager>("Zo.Managers.MainManager");
        journal = &order;
    }
    void TearDown() override { journal = nullptr; }
    // The object is switched on or off before the probe is added, so an inactive probe starts out
    // inactive. The priority is set after AddComponent and therefore counts for a later Initialize
    // call.
    Probe* MakeProbe(const char* name, int priority, bool active = true) {
        auto* go = GameObject::Create(name);
        go->SetActive(active);
        auto* p = go->AddComponent<Probe>();
        p->priorityLevel = priority;
        return p;
    }
    std::vector<std::string> order;
};

TEST_F(StartupTest, LevelComponentsStartByPriorityInactiveOnesIncluded) {
    MakeProbe("five", 5);
    MakeProbe("minus", -1, false);
    MakeProbe("zero", 0);
    Zo::Managers::Game::ZoBehaviour::Initialize();
    // Made as 5, -1, 0 and started as -1, 0, 5: the lowest number goes first, even on an inactive
    // object.
    EXPECT_EQ(order, (std::vector<std::string>{"minus", "zero", "five"}));
    EXPECT_EQ(Zo::Managers::Game::ZoBehaviour::SceneBehaviours().size(), 3u);
}

TEST_F(StartupTest, LoggingNamesEachComponentAheadOfItsStartOnlyWhenSwitchedOn) {
    MakeProbe("a", 2);
    {
        LogCapture log;
        Zo::Managers::Game::ZoBehaviour::Initialize();
        EXPECT_FALSE(log.Contains("Initializing :... "));
    }
    Zo::Managers::Game::ZoBehaviour::setLog(true);
    LogCapture log;
    Zo::Managers::Game::ZoBehaviour::Initialize();
    // The switch is static and outlives the fixture, so it is turned off again before other tests
    // run.
    Zo::Managers::Game::ZoBehaviour::setLog(false);
    ASSERT_EQ(log.Count("Initializing :... "), 1u);
    EXPECT_EQ(log.Lines()[0], "Initializing :... a (Test.Probe)-Priority:2");
}

TEST_F(StartupTest, LevelInitialisesActiveInitialisablesInHierarchyOrder) {
    auto* root = GameObject::Create("Level");
    auto* level = root->AddComponent<Game::Level>();
    auto add = [&](const char* name, GameObject* parent, bool active) {
        auto* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform());
        go->AddComponent<Init>();
        go->SetActive(active);
        return go;
    };
    auto* a = add("A", root, true);
    add("A1", a, true);
    add("Hidden", a, false);
    add("B", root, true);
    level->OnSceneLoadComplete();
    // A1 comes ahead of B because the walk finishes A's subtree before it moves on to A's sibling.
    EXPECT_EQ(order, (std::vector<std::string>{"init A", "init A1", "init B"}));
    order.clear();
    level->runInitializer = false;
    level->RunInitializer();
    EXPECT_TRUE(order.empty());
}

TEST_F(StartupTest, WithoutAManagerSceneThereIsNoMainManagerAndAnEventRaisesNothing) {
    const size_t objects = engine.Objects().LiveCount();
    LogCapture log;
    EXPECT_EQ(Zo::Managers::MainManager::Instance(), nullptr);
    Zo::Managers::Events::EventRunner::LevelFail();
    // One line comes from the direct Instance call, the other from LevelFail, which looks up the
    // manager as well.
    EXPECT_EQ(log.Count("MainManager: no manager scene is loaded"), 2u);
    // Nothing was made on the spot: no half-built manager that would run a start-up.
    EXPECT_EQ(engine.Objects().LiveCount(), objects);
    EXPECT_FALSE(log.Contains("MainManager.Initialize"));
}

TEST_F(StartupTest, InstanceIsTheMainManagerOfTheWorldWhileItLives) {
    LogCapture log;  // this one has no authored references: its start-up stops at the first step
    auto* go = GameObject::Create("Managers");
    auto* main = go->AddComponent<Zo::Managers::MainManager>();
    EXPECT_TRUE(log.Contains("assetManager is missing"));
    EXPECT_EQ(Zo::Managers::MainManager::Instance(), main);
    Destroy(go);
    // The lookup is checked after a frame has run, by which point the destroyed object has to be
    // gone.
    engine.StepFrames(1);
    EXPECT_EQ(Zo::Managers::MainManager::Instance(), nullptr);
}

TEST_F(StartupTest, SceneLoaderPicksTheStoredLevelModuloTheNames) {
    auto* loader = GameObject::Create("Loader")->AddComponent<SceneLoader>();
    loader->sceneNames = {"L1", "L2", "L3"};
    EXPECT_EQ(loader->ChooseScene(), "L1");
    PlayerPrefs::SetInt("Level", 7);
    // With three names, 7 % 3 = 1 selects index 1, "L2". Without a stored level the choice above
    // was index 0.
    EXPECT_EQ(loader->ChooseScene(), "L2");
}

}  // namespace
