/*
 * Checks asset lookups by key, remote-config lookups that hand back the caller's default, and the
 * level events that reach an analytics sink. The asset tests fill a table by hand and initialise
 * it before looking anything up. The analytics tests plug in a memory sink before the SDK manager
 * is initialised, raise level events through the event runner, and compare the recorded list in
 * order. The level name in those events is the completed count stored under "Level", plus one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "core/assets/AssetManager.h"
#include "core/assets/ConfigVariable.h"
#include "core/assets/RemoteConfigGetter.h"
#include "core/assets/RemoteConfigManager.h"
#include "core/assets/SDKManager.h"
#include "core/events/EventArgs.h"
#include "core/events/EventRunner.h"
#include "core/support/ManagerWorld.h"
#include "platform/core/Instantiate.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/devices/AnalyticsSink.h"
#include "platform/prefs/PlayerPrefs.h"

using namespace Zo::Managers;
using Platform::MemoryAnalyticsSink;
using Platform::ProgressionStatus;
using Runner = Zo::Managers::Events::EventRunner;

namespace {

class AssetsTest : public Testing::ManagerFixture {};

TEST_F(AssetsTest, LookupsFindAuthoredKeysAndNothingElse) {
    // Lookups return the addresses of these objects, so they are declared ahead of the table and
    // outlive it.
    Platform::DataAsset bought, buy, shiny, dirt, other;
    auto tpl = Platform::Hierarchy::NewDetached("CurrencyUI");
    // Ownership passes to the engine's template scene; the plain pointer returned here is what the
    // lookup must give back.
    Platform::GameObject* ui = Platform::Hierarchy::AddRoot(engine.Scenes().Templates(), std::move(tpl));

    AssetManager table;
    table.spriteData = {{"ShopBoughtedBg", &bought}, {"ShopBuyBg", &buy}, {"ShopBuyBg", &other}};
    table.templateData = {{"CurrencyUI", Platform::TemplateRef(ui, "ui")}};
    table.materialData = {{"Shiny", &shiny}};
    table.textureData = {{"Dirt", &dirt}};
    EXPECT_EQ(table.GetSprite("ShopBuyBg"), nullptr);  // nothing before Initialize
    table.Initialize();

    EXPECT_EQ(table.GetSprite("ShopBoughtedBg"), &bought);
    EXPECT_EQ(table.GetSprite("ShopBuyBg"), &buy);  // keys are meant unique: the first stands
    EXPECT_EQ(table.GetTemplate("CurrencyUI").Get(), ui);
    EXPECT_EQ(table.GetMaterial("Shiny"), &shiny);
    EXPECT_EQ(table.GetTexture2D("Dirt"), &dirt);

    // Each kind has its own table; a missing key (or one of another kind) is none.
    EXPECT_EQ(table.GetSprite("Missing"), nullptr);
    // Shiny is a valid key, but in the material table.
    EXPECT_EQ(table.GetSprite("Shiny"), nullptr);
    EXPECT_FALSE(table.GetTemplate("ShopBuyBg"));
    EXPECT_EQ(table.GetMaterial("Dirt"), nullptr);
    EXPECT_EQ(table.GetTexture2D(""), nullptr);
}

TEST_F(AssetsTest, RemoteLookupsReturnTheirDefaultsAndVariablesKeepTheirValues) {
    const RemoteConfigManager* remote = main->GetRemoteConfigManager();
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->GetIntConfig("anything", 7), 7);
    EXPECT_FLOAT_EQ(remote->GetFloatConfig("speed", 2.5f), 2.5f);
    EXPECT_TRUE(remote->GetBoolConfig("flag", true));
    EXPECT_EQ(remote->GetIntArrayConfig("list", {1, 2}), (std::vector<int>{1, 2}));

    FloatVariable speed;
    speed.name = "speed";
    speed.value = 3.25f;
    IntVariable lives;
    lives.name = "lives";
    lives.value = 4;
    auto* getter = Platform::GameObject::Create("Remote")->AddComponent<RemoteConfigGetter>();
    // The null between the two variables stands for an empty slot in the authored list, which the
    // getter has to step over.
    getter->variables = {&speed, nullptr, &lives};
    getter->Initialize();
    // Raised after Initialize, so a getter that refreshes its variables on a level load would show
    // it here. Both must still hold their authored values.
    Bus().InvokeEvent(Events::EventTypes::LevelLoaded);
    EXPECT_FLOAT_EQ(speed.value, 3.25f);
    EXPECT_EQ(lives.value, 4);
}

TEST_F(AssetsTest, IntVariableAuthorsItsOwnKeyAndIsStillAConfigVariable) {
    const Platform::TypeInfo* intType = Platform::TypeRegistry::Get().Find(typeid(IntVariable));
    const Platform::TypeInfo* baseType = Platform::TypeRegistry::Get().Find(typeid(ConfigVariable));
    ASSERT_NE(intType, nullptr);
    ASSERT_NE(baseType, nullptr);
    EXPECT_TRUE(intType->IsA(*baseType));
    // Counts the fields called name: the integer variable must offer the key once, even though it
    // is also a ConfigVariable.
    size_t nameFields = 0;
    for (const auto& f : intType->fields) nameFields += f.name == "name" ? 1 : 0;
    EXPECT_EQ(nameFields, 1u);
}

class AnalyticsTest : public Testing::ManagerFixture {
protected:
    AnalyticsTest() {
        // The sink is static and shared by all SDK managers, so it is set before the manager is
        // created and initialised.
        SDKManager::SetSink(&sink);
        sdk = Platform::GameObject::Create("SDK")->AddComponent<SDKManager>();
        main->sdkManager = sdk;
    }
    // The sink member is destroyed before the base fixture takes down its world. Clearing the
    // static pointer first keeps that teardown from reaching a dead sink.
    ~AnalyticsTest() override { SDKManager::SetSink(nullptr); }
    using Event = MemoryAnalyticsSink::Event;
    MemoryAnalyticsSink sink;
    SDKManager* sdk = nullptr;
};

TEST_F(AnalyticsTest, FirstLevelReportsLevel1ForEveryStatus) {
    sdk->Initialize();
    EXPECT_EQ(sink.InitializeCount(), 1);
    Runner::LevelStart();
    Runner::LevelFail();
    Runner::LevelStart();  // a restart sends a new start with the same name
    Runner::LevelSuccess();
    // Nothing is stored under "Level" yet, so the count reads as 0 and each event names Level1.
    EXPECT_EQ(sink.Events(), (std::vector<Event>{{ProgressionStatus::Start, "Level1"},
                                                 {ProgressionStatus::Fail, "Level1"},
                                                 {ProgressionStatus::Start, "Level1"},
                                                 {ProgressionStatus::Complete, "Level1"}}));
}

TEST_F(AnalyticsTest, CompletionIsNamedBeforeTheLevelCountAdvances) {
    sdk->Initialize();
    // Four completed levels mean the fifth is being played.
    Platform::PlayerPrefs::SetInt("Level", 4);
    // The game manager advances the count after the analytics manager has heard the success.
    Bus().Register(Events::EventTypes::LevelSuccess, Events::Listener::Lambda(this, 1, [](const Events::EventArgs*) {
                       Platform::PlayerPrefs::SetInt("Level", Platform::PlayerPrefs::GetInt("Level") + 1);
                   }));
    Runner::LevelStart();
    Runner::LevelSuccess();
    EXPECT_EQ(sink.Events(), (std::vector<Event>{{ProgressionStatus::Start, "Level5"},
                                                 {ProgressionStatus::Complete, "Level5"}}));
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Level"), 5);
}

// The name counts from the stored completed levels, whatever the store holds: a negative count
// reads as none, and the largest one names the next level without wrapping.
TEST_F(AnalyticsTest, StoredCountsOutsideTheirRangeStillNameTheLevelSoundly) {
    struct Case {
        int stored;
        const char* name;
    };
    // The last row is the overflow case: 2147483647 + 1 doesn't fit an int, so the sum needs a
    // wider type. Negative counts are raised to 0 before the one is added.
    const Case cases[] = {
        {0, "Level1"},
        {41, "Level42"},
        {-3, "Level1"},
        {std::numeric_limits<int>::min(), "Level1"},
        {std::numeric_limits<int>::max() - 1, "Level2147483647"},
        {std::numeric_limits<int>::max(), "Level2147483648"},
    };
    // One Initialize serves all cases, so the name has to come from the store at each event, not
    // from a value kept at start-up.
    sdk->Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Drops the previous case's events, so the comparison below sees only this case's pair.
        sink.Clear();
        Platform::PlayerPrefs::SetInt("Level", c.stored);
        Runner::LevelStart();
        Runner::LevelFail();
        EXPECT_EQ(sink.Events(), (std::vector<Event>{{ProgressionStatus::Start, c.name},
                                                     {ProgressionStatus::Fail, c.name}}));
    }
}

TEST_F(AnalyticsTest, SecondInitializeRegistersNothingMore) {
    sdk->Initialize();
    // If this call registered the listeners again, the single failure below would be recorded
    // twice.
    sdk->Initialize();
    Runner::LevelFail();
    EXPECT_EQ(sink.InitializeCount(), 1);
    EXPECT_EQ(sink.Events(), (std::vector<Event>{{ProgressionStatus::Fail, "Level1"}}));
}

TEST_F(AnalyticsTest, WithoutASinkEventsGoNowhere) {
    // Undoes the fixture's sink before Initialize. The manager must still finish initialising, and
    // the fixture's sink, now unplugged, stays empty.
    SDKManager::SetSink(nullptr);
    sdk->Initialize();
    Runner::LevelStart();
    EXPECT_TRUE(sdk->isInitialized);
    EXPECT_TRUE(sink.Events().empty());
}

}  // namespace
