// The level cycle through the running game: the core managers in a small fixture manager scene,
// the authored loader scene, fixture levels written per test, in-memory preferences, and the bus
// driven the way the menus would drive it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/game/GameManager.h"
#include "core/game/LevelManager.h"
#include "core/managers/EditorGameSettings.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "core/managers/ManagerInterfaces.h"
#include "platform/PlatformTypes.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/support/TempDir.h"

namespace fs = std::filesystem;
using Zo::Managers::MainManager;
using Zo::Managers::Events::EventRunner;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::Listener;
using Zo::Managers::Events::Vector3Args;

namespace {

// The audio and input managers live in layers above the core; the start-up only initialises them.
std::vector<std::string> startedManagers;
// Stands in for the audio layer so that the start-up finds a manager to initialise. Both stubs
// write to one list, which shows the order and the number of their calls.
class StubAudioManager : public Zo::Managers::IAudioManager {
public:
    // No fields are declared, and the scene entry for this component sets none.
    static void Reflect(Platform::TypeBuilder<StubAudioManager>&) {}
    void Initialize() override { startedManagers.push_back("audio"); }
};
class StubInputManager : public Zo::Managers::IInputManager {
public:
    static void Reflect(Platform::TypeBuilder<StubInputManager>&) {}
    void Initialize() override { startedManagers.push_back("input"); }
};

// One bus event with the frame it was raised in, so a test can compare when two events came as
// well as count them.
struct Raised {
    EventTypes type;
    long frame;
};

// The settings a test can vary, with defaults that most tests use as they are: five levels, of
// which the first two are played only in the first pass. Tests override single members by name.
struct Authored {
    std::string levelType = "Template";
    int levels = 5;
    int loopStartIndex = 2;
    bool shuffle = false;
    bool useManagerLighting = true;
    bool strayRootInTemplateScene = false;
};

// Fixture content is written per test into a fresh directory.
class LevelFlowTest : public Testing::TempDirTest {
protected:
    // The loader scene is copied from the real content and everything else is a small fixture. The
    // level manager's asset is not written here but by Author, so a test calls Author before it
    // starts the game.
    void SetUp() override {
        fs::create_directories(dir / "content" / "scenes");
        fs::copy_file(LASTSPOT_SOURCE_DIR "/content/scenes/LevelLoaderScene.json",
                      dir / "content" / "scenes" / "LevelLoaderScene.json");
        Write("project.json", R"({ "scenes": {
            "ManagerScene": "scenes/ManagerScene.json", "LevelLoaderScene": "scenes/LevelLoaderScene.json",
            "EmptyScene": "scenes/EmptyScene.json", "TemplateLevelScene": "scenes/TemplateLevelScene.json" } })");
        Write("scenes/ManagerScene.json", R"({ "name": "ManagerScene", "objects": [{
            "name": "Managers",
            "components": [{ "type": "Zo.Managers.MainManager", "fields": {
                "editorGameSettings": "EditorGameSettings", "assetManager": "AssetManager",
                "settingsManager": "SettingsManager", "sdkManager": "Managers/SDKManager",
                "currencyManager": "CurrencyManager",
                "poolingManager": "Managers/PoolingManager", "gameManager": "Managers/GameManager",
                "audioManager": "Managers/AudioManager", "inputManager": "Managers/InputManager" } }],
            "children": [
                { "name": "SDKManager", "components": [{ "type": "Zo.Managers.SDKManager" }] },
                { "name": "PoolingManager", "components": [{ "type": "Zo.Managers.PoolingManager",
                    "fields": { "poolingData": "PoolingAsset", "poolParent": "Managers/PoolingManager" } }] },
                { "name": "AudioManager", "components": [{ "type": "Test.AudioManager" }] },
                { "name": "GameManager", "components": [{ "type": "Zo.Managers.Game.GameManager" }] },
                { "name": "InputManager", "components": [{ "type": "Test.InputManager" }] }
            ] }] })");
        Write("scenes/EmptyScene.json", R"({ "name": "EmptyScene", "objects": [] })");
        Write("assets/EditorGameSettings.json", R"({ "type": "EditorGameSettings", "fields": { "controllerType": "None" } })");
        Write("assets/AssetManager.json", R"({ "type": "Zo.Managers.AssetManager", "fields": {} })");
        Write("assets/SettingsManager.json", R"({ "type": "Zo.Managers.SettingsManager", "fields": {} })");
        Write("assets/CurrencyManager.json", R"({ "type": "Zo.Managers.CurrencyManager", "fields": { "currencies": [{}] } })");
        Write("assets/PoolingAsset.json", R"({ "type": "Zo.Managers.Pool.PoolingAsset", "fields": { "poolObjects": [] } })");
    }
    void TearDown() override {
        EndGame();
    }

    // A fresh run of the game: new engine, empty preferences.
    void NewGame() {
        // The previous run is closed first, so a test can loop over cases with a new engine and
        // empty preferences each time. Files in the content folder are left as they are, and
        // preferences must be seeded after this call.
        EndGame();
        prefs = std::make_unique<Platform::PrefsStore>();
        Platform::PlayerPrefs::SetStore(prefs.get());
        engine = std::make_unique<Platform::Engine>();
        Platform::RegisterPlatformTypes();
        Zo::RegisterCoreTypes();
        // These names must match the component types in the manager scene written by SetUp.
        Platform::RegisterComponent<StubAudioManager>("Test.AudioManager");
        Platform::RegisterComponent<StubInputManager>("Test.InputManager");
        startedManagers.clear();
        auto db = std::make_unique<Platform::ContentDatabase>((dir / "content").string());
        // The engine takes ownership of the database in the next step, so the plain pointer is
        // taken before the move. It is valid only as long as this engine.
        content = db.get();
        engine->AddSystem(std::move(db));
        raised.clear();
    }
    // Order matters: the engine quits and is destroyed while the preferences are still attached,
    // then the global store pointer is cleared, and only then is the store freed. With no run open
    // the steps have no effect, so it can be called from both NewGame and TearDown.
    void EndGame() {
        if (engine) engine->Quit();
        engine.reset();
        Platform::PlayerPrefs::SetStore(nullptr);
        prefs.reset();
    }

    void Write(const std::string& relative, const std::string& text) {
        fs::path p = dir / "content" / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so the file is closed by the end of the statement and can be
        // loaded at once. An existing file is replaced, which lets a test write its own version of
        // one from SetUp.
        std::ofstream(p) << text;
    }

    // Both components sit on one object, so counting level roots counts loaded levels, and the
    // object's name tells which level it is.
    static std::string LevelObject(const std::string& name) {
        return R"({ "name": ")" + name + R"(", "components": [{ "type": "Game.Level" }, { "type": "Game.LevelRoot" }] })";
    }
    static std::string Bool(bool b) { return b ? "true" : "false"; }

    // Levels "L0".."Ln-1", as templates or as scenes of their own.
    void Author(const Authored& a) {
        // Collects the entries of the JSON array, with a comma before each one but the first.
        std::string list;
        for (int i = 0; i < a.levels; ++i) {
            std::string name = "L" + std::to_string(i);
            // The two modes refer to a level differently: a scene by an object holding its full
            // path, a template by its asset name without the extension.
            if (a.levelType == "Scene") {
                Write("scenes/levels/" + name + ".json", R"({ "name": ")" + name + R"(", "objects": [)" + LevelObject(name) + "] }");
                list += std::string(i ? ", " : "") + R"({ "scenePath": "scenes/levels/)" + name + R"(.json" })";
            } else {
                Write("levels/" + name + ".json", R"({ "object": )" + LevelObject(name) + " }");
                list += std::string(i ? ", " : "") + "\"levels/" + name + "\"";
            }
        }
        Write("scenes/TemplateLevelScene.json",
              R"({ "name": "TemplateLevelScene", "objects": [)" +
                  (a.strayRootInTemplateScene ? LevelObject("SavedLevel") : std::string()) + "] }");
        // Only the list that belongs to the chosen mode is written to the asset; the other is left
        // out.
        std::string field = a.levelType == "Scene" ? "scenes" : "levelTemplates";
        Write("assets/LevelManager.json", R"({ "type": "Zo.Managers.Game.LevelManager", "fields": {
            "levelType": ")" + a.levelType + R"(", ")" + field + R"(": [)" + list + R"(],
            "templateLevelScene": { "scenePath": "scenes/TemplateLevelScene.json" },
            "useManagerSceneLightingSettings": )" + Bool(a.useManagerLighting) + R"(,
            "isRandomAfterFinish": )" + Bool(a.shuffle) + R"(,
            "loopStartIndex": )" + std::to_string(a.loopStartIndex) + " } }");
    }

    // The run exists before Start so a test can seed the stored preferences.
    Platform::PrefsStore& Prefs() {
        // Creates the run on first use. Start keeps a run that already exists, so values stored
        // through this reference are there when the managers start.
        if (!engine) NewGame();
        return *prefs;
    }

    // Starts the game; the first level is announced on the second frame, so the control type can
    // still be set here.
    void Start(ControllerType control = ControllerType::None) {
        if (!engine) NewGame();
        // A failed ASSERT leaves only this function, so the calling test goes on to its next
        // statement.
        ASSERT_TRUE(content->LoadProject());
        ASSERT_NE(engine->Scenes().LoadScene("ManagerScene"), nullptr);
        MainManager* main = MainManager::Instance();
        ASSERT_NE(main->GetGameManager(), nullptr) << "the start-up did not reach the game manager";
        ASSERT_NE(main->GetEditorGameSettings(), nullptr);
        // Set between loading the scene and stepping the first frame, in time for the level's
        // announcement, which depends on it.
        main->GetEditorGameSettings()->controllerType = control;
        // The event kind doubles as the listener's number, so the three listeners with the same
        // owner stay distinct. The kind is captured by value because the loop variable is gone
        // when the event arrives.
        for (EventTypes t : {EventTypes::LevelLoaded, EventTypes::LevelStart, EventTypes::LoadSceneFinish})
            main->GetEventManager()->Register(t, Listener::Lambda(this, static_cast<std::uintptr_t>(t), [this, t](auto*) {
                raised.push_back({t, Platform::Time::FrameCount()});
            }));
    }
    void Frames(int n) { engine->StepFrames(n); }
    // A win followed by the next-level transition, then time for the reload.
    void Win() {
        // The success comes first because it raises the stored count of completed levels, and the
        // load that follows picks its level from that count. The 90 frames outlast the loader
        // scene, which is gone after 70 in the loader test below.
        EventRunner::LevelSuccess();
        EventRunner::LoadSceneStart(true);
        EventRunner::LevelFinish();
        Frames(90);
    }
    // No success is raised, so the stored count stays and the same level is loaded again.
    void Restart() {
        EventRunner::LoadSceneStart(false);
        EventRunner::LevelRestart();
        Frames(90);
    }

    // The level the game manager holds as current.
    std::string Current() const {
        auto* level = MainManager::Instance()->GetGameManager()->level.Get();
        // With no current level the result is an empty string, so a comparison with a level name
        // fails as an ordinary mismatch.
        return level ? level->GetGameObject()->GetName() : std::string();
    }
    size_t Count(EventTypes t) const {
        size_t n = 0;
        for (const auto& r : raised) n += r.type == t;
        return n;
    }
    // Searches from the newest entry back and gives null when the kind was never raised. The
    // pointer refers into the vector, so it should not be kept while further events are recorded.
    const Raised* Last(EventTypes t) const {
        for (auto it = raised.rbegin(); it != raised.rend(); ++it)
            if (it->type == t) return &*it;
        return nullptr;
    }
    Platform::SceneManager& Scenes() { return engine->Scenes(); }
    std::vector<Game::LevelRoot*> LevelRoots() { return Scenes().FindObjectsOfType<Game::LevelRoot>(true); }

    std::unique_ptr<Platform::PrefsStore> prefs;
    std::unique_ptr<Platform::Engine> engine;
    Platform::ContentDatabase* content = nullptr;
    std::vector<Raised> raised;
};

// The level played is the entry at the count modulo the length of the list. Counts 0 to 4 play the
// natural order. From 5 on the list is 2, 3, 4: 5 mod 3 is 2, which plays L4 a second time in a
// row, 6 mod 3 is 0 and plays L2, and 10 mod 3 is 1 and plays L3. Eleven loads are the first one
// and ten wins.
TEST_F(LevelFlowTest, FiveLevelsWithTwoTutorialLevelsPlayInTheStoredOrderOverSuccessiveWins) {
    Author({});
    Start();
    Frames(90);
    std::vector<std::string> played{Current()};
    for (int win = 0; win < 10; ++win) {
        Win();
        played.push_back(Current());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"L0", "L1", "L2", "L3", "L4", "L4", "L2", "L3", "L4", "L2", "L3"}));
    EXPECT_EQ(Prefs().GetInt("Level", -1), 10);
    EXPECT_EQ(Prefs().GetString("LevelList"), R"({"levels":[2,3,4]})");
    EXPECT_EQ(Count(EventTypes::LevelLoaded), 11u);
}

TEST_F(LevelFlowTest, FirstStartBuildsTheNaturalOrderAndWritesLevelOnlyAtTheFirstSuccess) {
    Author({});
    Platform::LogCapture log;
    Start();
    Frames(90);
    EXPECT_EQ(log.Count("Create level List"), 1u);
    EXPECT_EQ(Prefs().GetString("LevelList"), R"({"levels":[0,1,2,3,4]})");
    EXPECT_EQ(Current(), "L0");
    // A missing key, not a stored 0, marks a player who has not yet won. The first success then
    // writes 1.
    EXPECT_FALSE(Prefs().HasKey("Level"));
    EventRunner::LevelSuccess();
    EXPECT_EQ(Prefs().GetInt("Level", -1), 1);
}

TEST_F(LevelFlowTest, RestartReplaysTheSameLevelAndAFinishAfterASuccessPlaysTheNext) {
    Author({});
    Start();
    Frames(90);
    // The reference does not keep the object alive: it tests false once the object is destroyed,
    // which shows that the restart did not reuse the old copy.
    Platform::Ref<Platform::GameObject> first = MainManager::Instance()->GetLastLoadedLevelObject();
    Restart();
    EXPECT_EQ(Current(), "L0");
    EXPECT_FALSE(first) << "the restart must load a fresh copy";
    EXPECT_FALSE(Prefs().HasKey("Level"));
    Win();
    EXPECT_EQ(Current(), "L1");
    Restart();
    EXPECT_EQ(Current(), "L1");
    // The first load, the restart, the win and the second restart.
    EXPECT_EQ(Count(EventTypes::LevelLoaded), 4u);
}

// During the first pass, while the count is below five, a list whose length is not five gives way
// to the natural order, so count 2 plays L2 and count 1 plays L1. After that pass a shorter list
// is expected and kept: with 3, 0, 4 stored, count 6 takes entry 0, which is level 3.
TEST_F(LevelFlowTest, AStoredOrderOfAnotherLengthIsReplacedOnlyDuringTheFirstPass) {
    struct Case {
        int level;
        std::string stored;
        std::string plays;
        std::string storedAfter;
    } cases[] = {
        {2, R"({"levels":[4,3]})", "L2", R"({"levels":[0,1,2,3,4]})"},
        {1, R"({"levels":[0,1,2,3,4,5,6]})", "L1", R"({"levels":[0,1,2,3,4]})"},
        {6, R"({"levels":[3,0,4]})", "L3", R"({"levels":[3,0,4]})"},  // 6 mod 3 = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " at level " + std::to_string(c.level));
        NewGame();
        Author({});
        Prefs().SetInt("Level", c.level);
        Prefs().SetString("LevelList", c.stored);
        Platform::LogCapture log;
        Start();
        Frames(90);
        EXPECT_EQ(Current(), c.plays);
        EXPECT_EQ(Prefs().GetString("LevelList"), c.storedAfter);
        // The replacement happens without the line that is logged when no usable list was stored.
        EXPECT_FALSE(log.Contains("Create level List"));
    }
}

TEST_F(LevelFlowTest, WithControlTypeNoneTheLevelStartsInTheFrameItIsAnnounced) {
    Author({});
    Start(ControllerType::None);
    Frames(90);
    ASSERT_EQ(Count(EventTypes::LevelLoaded), 1u);
    ASSERT_EQ(Count(EventTypes::LevelStart), 1u);
    EXPECT_EQ(Last(EventTypes::LevelStart)->frame, Last(EventTypes::LevelLoaded)->frame);
    // A touch after the automatic start must not start the level a second time.
    EventRunner::HoldStart(Vector3Args(0, 1, 0));
    EXPECT_EQ(Count(EventTypes::LevelStart), 1u);
}

TEST_F(LevelFlowTest, OtherwiseOnlyTheFirstTouchStartsTheLevel) {
    Author({});
    Start(ControllerType::HoldDown);
    Frames(90);
    ASSERT_EQ(Count(EventTypes::LevelLoaded), 1u);
    EXPECT_EQ(Count(EventTypes::LevelStart), 0u);
    EventRunner::HoldStart(Vector3Args(0, 1, 0));
    EXPECT_EQ(Count(EventTypes::LevelStart), 1u);
    EventRunner::HoldStart(Vector3Args(0, 1, 0));
    EXPECT_EQ(Count(EventTypes::LevelStart), 1u);
    // Left twice before a touch: the next touch still starts it once.
    Restart();
    Restart();
    EXPECT_EQ(Count(EventTypes::LevelStart), 1u);
    EventRunner::HoldStart(Vector3Args(0, 1, 0));
    EventRunner::HoldStart(Vector3Args(0, 1, 0));
    EXPECT_EQ(Count(EventTypes::LevelStart), 2u);
}

TEST_F(LevelFlowTest, TemplateModeLeavesExactlyOneLevelRootTheNewCopy) {
    // Puts a level object into the template scene itself, as if one had been saved there, so the
    // load has something to clear away.
    Author({.strayRootInTemplateScene = true});
    Platform::LogCapture log;
    Start();
    Frames(90);
    for (const char* expected : {"L0", "L1"}) {
        SCOPED_TRACE(expected);
        auto roots = LevelRoots();
        ASSERT_EQ(roots.size(), 1u);
        Platform::GameObject* copy = MainManager::Instance()->GetLastLoadedLevelObject();
        EXPECT_EQ(roots[0]->GetGameObject(), copy);
        EXPECT_EQ(copy->GetName(), expected);
        EXPECT_EQ(copy->GetScene()->GetName(), "TemplateLevelScene");
        EXPECT_EQ(Current(), expected);
        // The saved level never started: only the copy announced itself.
        EXPECT_EQ(log.Count("Initalized Level: "), 1u);
        EXPECT_TRUE(log.Contains(std::string("Initalized Level: ") + expected));
        // Cleared before the win, so the count in the next pass covers just the load that the win
        // causes.
        log.Clear();
        Win();
    }
    // The loop wins once more after checking L1, so this looks at the level loaded after that. It
    // counts the level component, where the loop counted roots.
    EXPECT_EQ(Scenes().FindObjectsOfType<Game::Level>(true).size(), 1u);
}

// Here each level is a scene of its own, so the old one has to be unloaded as a scene.
TEST_F(LevelFlowTest, SceneModeUnloadsThePreviousLevelScene) {
    Author({.levelType = "Scene", .levels = 3, .loopStartIndex = 1});
    Start();
    Frames(90);
    EXPECT_EQ(Current(), "L0");
    EXPECT_EQ(MainManager::Instance()->GetLastLoadedScene(), "scenes/levels/L0.json");
    EXPECT_NE(Scenes().GetSceneByName("L0"), nullptr);
    Win();
    EXPECT_EQ(Current(), "L1");
    EXPECT_EQ(Scenes().GetSceneByName("L0"), nullptr);
    EXPECT_NE(Scenes().GetSceneByName("L1"), nullptr);
    EXPECT_EQ(LevelRoots().size(), 1u);
    // The restart loads a scene with the same name as the one it replaces, so the names alone
    // could not show a leftover. The count of roots does.
    Restart();
    EXPECT_EQ(Current(), "L1");
    EXPECT_EQ(LevelRoots().size(), 1u);
}

// The active scene is the one whose lighting applies. With the level's own lighting that is the
// level's scene, or in template mode the scene that holds the copy; otherwise the manager scene
// stays active.
TEST_F(LevelFlowTest, LightingFromTheLevelMakesTheLevelsSceneActive) {
    struct Case {
        std::string levelType;
        bool useManagerLighting;
        std::string active;
    } cases[] = {
        {"Scene", false, "L0"},
        {"Template", false, "TemplateLevelScene"},
        {"Template", true, "ManagerScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelType + (c.useManagerLighting ? " with" : " without") + " manager lighting");
        NewGame();
        Author({.levelType = c.levelType, .levels = 2, .loopStartIndex = 0, .useManagerLighting = c.useManagerLighting});
        Start();
        Frames(90);
        ASSERT_EQ(Current(), "L0");
        ASSERT_NE(Scenes().GetActiveScene(), nullptr);
        EXPECT_EQ(Scenes().GetActiveScene()->GetName(), c.active);
    }
}

TEST_F(LevelFlowTest, TheLoaderSceneStaysOneSecondAndUntilTheLevelHasLoaded) {
    Author({});
    Start();
    // After 30 frames the level is there but the loader scene has not had its full second, so the
    // finish is still held back. Forty frames later both conditions are met.
    Frames(30);
    ASSERT_EQ(Count(EventTypes::LevelLoaded), 1u);
    EXPECT_NE(Scenes().GetSceneByName("LevelLoaderScene"), nullptr);
    EXPECT_EQ(Count(EventTypes::LoadSceneFinish), 0u);
    Frames(40);
    EXPECT_EQ(Scenes().GetSceneByName("LevelLoaderScene"), nullptr);
    EXPECT_EQ(Count(EventTypes::LoadSceneFinish), 1u);

    // A load slower than the second: a loader scene that is itself loaded asynchronously starts
    // the level's load a frame late, and one frame here spans more than a second of game time.
    Platform::Time::SetTimeScale(100);
    Scenes().LoadSceneAsync("LevelLoaderScene", Platform::LoadSceneMode::Additive);
    Frames(4);
    // Set back before the checks, so a failing ASSERT cannot leave the test with the scale at 100.
    Platform::Time::SetTimeScale(1);
    EXPECT_EQ(Count(EventTypes::LevelLoaded), 2u);
    // No level was won in between, so the second load plays the same level again.
    EXPECT_EQ(Current(), "L0");
    EXPECT_EQ(Scenes().GetSceneByName("LevelLoaderScene"), nullptr);
    ASSERT_EQ(Count(EventTypes::LoadSceneFinish), 2u);
    // The finish may fall in the same frame as the load or later, but not before it.
    EXPECT_GE(Last(EventTypes::LoadSceneFinish)->frame, Last(EventTypes::LevelLoaded)->frame);
}

TEST_F(LevelFlowTest, ADamagedStoredOrderIsRebuiltWithoutACrash) {
    // Nesting 100000 levels deep, used below both as the whole list and as one entry of it, to
    // show that a parser's depth cannot bring the game down.
    const std::string deep = std::string(100000, '[') + "0" + std::string(100000, ']');
    // Each entry fails in its own way: text that is not JSON, a wrong type for the list or the
    // outermost value, an entry that is a string, a missing list, and numbers that do not fit an
    // int. 99999999999 is above the largest one, -2147483649 is one below the smallest, 1e400
    // exceeds even a double, and 1.5 is not whole.
    const std::string damaged[] = {
        "not json", R"({"levels":"x"})", "[0,1,2]", R"({"levels":[0,"a"]})", "{}", R"({"levels":[0,1,99999999999]})",
        R"({"levels":[0,1e400]})", R"({"levels":[0,-2147483649]})", R"({"levels":[0,1.5]})",
        R"({"levels":)" + deep + "}", R"({"levels":[0,)" + deep + "]}",
    };
    for (const std::string& stored : damaged) {
        // The nested entries run to over 200000 characters, so the trace shows only the start.
        SCOPED_TRACE(stored.substr(0, 40));
        NewGame();
        Author({});
        Prefs().SetString("LevelList", stored);
        Platform::LogCapture log;
        Start();
        Frames(90);
        EXPECT_TRUE(log.Contains("damaged"));
        EXPECT_EQ(log.Count("Create level List"), 1u);
        // The rebuilt order is also stored in place of the damaged text, so the next start would
        // find a usable one.
        EXPECT_EQ(Prefs().GetString("LevelList"), R"({"levels":[0,1,2,3,4]})");
        EXPECT_EQ(Current(), "L0");
    }
}

// A completed-level count outside its meaning reads as the nearest sound one (with a line saying
// so), and a win at the largest count keeps it there rather than wrapping.
TEST_F(LevelFlowTest, StoredLevelCountsOutsideTheirMeaningPlayASoundLevel) {
    // The largest int is 2147483647, which leaves 2 when divided by 5, so it plays L2, and one
    // less plays L1. A win at the maximum keeps the count, so L2 comes again. A negative count is
    // read as 0, and the win is added to that, so -3 becomes 1 and not -2.
    constexpr int Max = std::numeric_limits<int>::max();
    struct Case {
        int stored;
        const char* plays;
        bool logged;
        int afterWin;
        const char* thenPlays;
    };
    // Five levels in the natural order; the level played is levels[count mod 5].
    const Case cases[] = {
        {3, "L3", false, 4, "L4"},
        {-3, "L0", true, 1, "L1"},
        {std::numeric_limits<int>::min(), "L0", true, 1, "L1"},
        {Max - 1, "L1", false, Max, "L2"},
        {Max, "L2", false, Max, "L2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        NewGame();
        Author({});
        Prefs().SetInt("Level", c.stored);
        Platform::LogCapture log;
        Start();
        Frames(90);
        EXPECT_EQ(Current(), c.plays);
        EXPECT_EQ(log.Contains("completed-level count " + std::to_string(c.stored) + " is negative; it is read as 0"),
                  c.logged);
        Win();
        EXPECT_EQ(Prefs().GetInt("Level"), c.afterWin);
        EXPECT_EQ(Current(), c.thenPlays);
    }
}

TEST_F(LevelFlowTest, EnteringFromTheEmptySceneClearsStrayScenesAndStartsTheManagers) {
    Author({});
    // Replaces the empty scene from SetUp with one that holds the unloader component, which does
    // the work in this test.
    Write("scenes/EmptyScene.json",
          R"({ "name": "EmptyScene", "objects": [{ "name": "Unloader", "components": [{ "type": "Zo.Managers.Scene.SceneUnloader" }] }] })");
    Write("scenes/Stray.json", R"({ "name": "Stray", "objects": [{ "name": "Leftover" }] })");
    NewGame();
    ASSERT_TRUE(content->LoadProject());
    // The scene is loaded directly and not through Start, because the manager scene has to be
    // brought in by the unloader. No events are recorded in this test for the same reason.
    ASSERT_NE(Scenes().LoadScene("EmptyScene"), nullptr);
    ASSERT_NE(Scenes().LoadScene("scenes/Stray.json", Platform::LoadSceneMode::Additive), nullptr);
    Frames(120);
    EXPECT_EQ(Scenes().GetSceneByName("Stray"), nullptr);
    EXPECT_EQ(Scenes().GetSceneByName("EmptyScene"), nullptr);
    ASSERT_NE(Scenes().GetSceneByName("ManagerScene"), nullptr);
    EXPECT_TRUE(MainManager::Instance()->IsInitialized());
    // Once each, in the start-up order, through the interfaces the core declares.
    EXPECT_EQ(startedManagers, (std::vector<std::string>{"audio", "input"}));
    EXPECT_EQ(Current(), "L0");
    EXPECT_EQ(LevelRoots().size(), 1u);
}

// Only the last dot after the last slash counts, so the dot in the folder b.c is ignored and
// Level.v2.json loses just its final extension. A path that ends in a slash, or an empty one,
// gives an empty name. The function is static, so no engine or scene is needed.
TEST(LevelManagerNames, NameFromPathIsTheFileNameWithoutFoldersAndExtension) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"scenes/TemplateLevelScene.json", "TemplateLevelScene"},
        {"a/b.c/Level.v2.json", "Level.v2"},
        {"Plain", "Plain"},
        {"scenes/", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Zo::Managers::Game::LevelManager::NameFromPath(c.path), c.name) << c.path;
}

}  // namespace
