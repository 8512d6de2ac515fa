// The stored preferences plugged into an engine: reactions change them in memory, and the engine
// makes them durable once, at the end of the frame (or of the quit, or as it goes).
#include "platform/prefs/PrefsSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/support/TempDir.h"

namespace {

using namespace Platform;
using Testing::TempDir;

// Runs what a test hands it at one point of the frame or of the object's life.
class Reactor : public Component {
public:
    std::function<void()> onFixed, onLate, onQuit, onDestroy;
    void FixedUpdate() override { Run(onFixed); }
    void LateUpdate() override { Run(onLate); }
    void OnApplicationQuit() override { Run(onQuit); }
    void OnDestroy() override { Run(onDestroy); }

private:
    static void Run(std::function<void()>& f) {
        if (f) std::exchange(f, {})();
    }
};

struct PluggedWorld {
    TempDir dir;
    PrefsStore store{dir.Path(), [](std::string_view) {}};
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    Reactor* reactor = nullptr;

    PluggedWorld() {
        engine->AddSystem(std::make_unique<PrefsSystem>(store));
        reactor = GameObject::Create("Reactor")->AddComponent<Reactor>();
    }
    int Stored(const char* key) const { return PrefsStore(dir.Path(), {}).GetInt(key, -1); }
};

// A physics tick's reaction, a late update and a destroy in one frame: one write, after all of them.
TEST(PrefsSystem, AFrameOfChangesIsOneDurableWriteMadeAtTheFrameEnd) {
    PluggedWorld w;
    auto* doomed = GameObject::Create("Doomed")->AddComponent<Reactor>();
    doomed->onDestroy = [&] { PlayerPrefs::SetInt("destroyed", 4); };
    w.engine->Step(1.0f / 60.0f);  // the first frame starts the reactors
    const long before = w.store.WriteCount();
    long seenInReaction = -1;
    w.reactor->onFixed = [&] {
        // Through the forwards game code uses; the same key twice, then others.
        PlayerPrefs::SetInt("level", 1);
        PlayerPrefs::SetInt("level", 2);
        PlayerPrefs::SetString("list", "[2]");
        Destroy(doomed->GetGameObject());
        seenInReaction = w.store.WriteCount();
    };
    w.reactor->onLate = [&] { PlayerPrefs::SetInt("late", 3); };
    w.engine->Step(0.02f);

    EXPECT_EQ(seenInReaction, before) << "a reaction must not write the file";
    EXPECT_EQ(w.store.WriteCount(), before + 1);
    EXPECT_FALSE(w.store.HasUnsavedChanges());
    EXPECT_EQ(w.Stored("level"), 2);
    EXPECT_EQ(w.Stored("late"), 3);
    EXPECT_EQ(w.Stored("destroyed"), 4);

    w.engine->StepFrames(5);
    EXPECT_EQ(w.store.WriteCount(), before + 1) << "frames without changes write nothing";
}

// What is pending when the game ends reaches the disk without another frame.
TEST(PrefsSystem, QuittingAndTheEngineGoingWriteWhatIsPending) {
    struct Case {
        const char* name;
        bool quit;  // else the engine just goes
    };
    for (const Case c : {Case{"quit", true}, Case{"engine goes", false}}) {
        SCOPED_TRACE(c.name);
        PluggedWorld w;
        w.engine->Step(1.0f / 60.0f);
        PlayerPrefs::SetInt("between frames", 1);
        w.reactor->onQuit = [] { PlayerPrefs::SetInt("on quit", 2); };
        w.reactor->onDestroy = [] { PlayerPrefs::SetInt("on destroy", 3); };
        EXPECT_EQ(w.Stored("between frames"), -1);
        if (c.quit) {
            w.engine->Quit();
            EXPECT_EQ(w.Stored("between frames"), 1);
            EXPECT_EQ(w.Stored("on quit"), 2);
        }
        w.engine.reset();
        EXPECT_EQ(w.Stored("between frames"), 1);
        EXPECT_EQ(w.Stored("on destroy"), 3);
        EXPECT_EQ(w.Stored("on quit"), c.quit ? 2 : -1);
        // Unplugged, the store writes each change at once again.
        w.store.SetInt("after", 4);
        EXPECT_EQ(w.Stored("after"), 4);
    }
}

// A failed write is not retried every frame (a full disk would be hammered), only at the next
// change; the run's end asks Save() and hears the failure.
TEST(PrefsSystem, AFailedWriteWaitsForTheNextChangeAndStaysPending) {
    TempDir parent;
    const std::string dataDir = parent.File("data");
    std::filesystem::create_directory(dataDir);
    PrefsStore store(dataDir, [](std::string_view) {});
    Engine engine;
    engine.AddSystem(std::make_unique<PrefsSystem>(store));
    std::filesystem::remove_all(dataDir);

    PlayerPrefs::SetInt("a", 1);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(store.WriteCount(), 1);
    EXPECT_TRUE(store.HasUnsavedChanges());
    engine.StepFrames(10);
    EXPECT_EQ(store.WriteCount(), 1);
    PlayerPrefs::SetInt("a", 2);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(store.WriteCount(), 2);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.LastError().empty());

    std::filesystem::create_directory(dataDir);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(dataDir, {}).GetInt("a"), 2);
}

// The forwards reach the current engine's store; SetStore only serves engines without one.
TEST(PrefsSystem, ForwardsReachTheCurrentEnginesStore) {
    PrefsStore unplugged;
    PrefsStore outerStore, innerStore;
    PlayerPrefs::SetStore(&unplugged);
    {
        Engine outer;
        outer.AddSystem(std::make_unique<PrefsSystem>(outerStore));
        PlayerPrefs::SetInt("k", 1);
        {
            Engine inner;
            PlayerPrefs::SetInt("k", 2);  // no system of its own
            inner.AddSystem(std::make_unique<PrefsSystem>(innerStore));
            PlayerPrefs::SetInt("k", 3);
        }
        PlayerPrefs::SetInt("k", PlayerPrefs::GetInt("k") + 10);
    }
    PlayerPrefs::SetStore(nullptr);
    EXPECT_EQ(outerStore.GetInt("k"), 11);
    EXPECT_EQ(unplugged.GetInt("k"), 2);
    EXPECT_EQ(innerStore.GetInt("k"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1) << "no store: reads give defaults";
}

}  // namespace
