/*
 * Checks the order in which component hooks run as objects are created, switched on and off,
 * re-parented, destroyed or unloaded, and also how objects are found and how transforms follow
 * their parent. Recorder writes a "tag:hook" line for every hook it receives into the vector that
 * journal points to, which the fixture sets to its own log. Tests build a small tree, step the
 * engine, and compare the log with the full expected list, often clearing it first so that only
 * the hooks of interest remain. Destruction completes at the end of a frame, so those tests step
 * once more before looking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

using namespace Platform;

namespace {

// Null outside a running test, in which case Note drops the line.
std::vector<std::string>* journal = nullptr;
std::string nextTag;  // tag given to the next Recorder, so Awake can already name itself

class Recorder : public Component {
public:
    // Read while the component is constructed, which comes before Awake, so even the first line
    // carries the right tag.
    std::string tag = nextTag;
    void Note(const char* what) {
        if (journal) journal->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &log; }
    // Must be cleared before the fixture's members go. log is declared after engine and so is
    // destroyed first; a hook run while the engine shuts down would otherwise write to a dead
    // vector.
    void TearDown() override { journal = nullptr; }
    Recorder* Make(GameObject* go, const char* tag) {
        // Set before AddComponent, because on an active object Awake and OnEnable run inside that
        // call.
        nextTag = tag;
        return go->AddComponent<Recorder>();
    }
    Engine engine;
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, HooksRunInOrderAndStartPrecedesFirstUpdate) {
    auto* go = GameObject::Create("A");
    Make(go, "a");
    // AddComponent on an active object wakes and enables it at once; the first frame starts it.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    engine.Step(1 / 60.f);
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    Make(go, "a");
    engine.Step(1 / 60.f);
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAndReactivatingDoesNotWakeAgain) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    Make(parent, "p");
    Make(child, "c");
    log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->IsActiveInHierarchy());
    // The child's own switch stays on; only its parent holds it inactive. That is why reactivating
    // the parent is enough to enable the child again.
    EXPECT_TRUE(child->IsActiveSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
    log.clear();
    parent->SetActive(true);
    // Parent before child, as when switching off, and no second Awake.
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnEnable", "c:OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesThenReadNone) {
    auto* go = GameObject::Create("A");
    auto* r = Make(go, "a");
    Ref<GameObject> goRef = go;
    Ref<Recorder> rRef = r;
    engine.Step(1 / 60.f);
    log.clear();
    Destroy(go);
    EXPECT_TRUE(goRef);  // still there until the frame ends
    engine.Step(1 / 60.f);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(rRef);
    EXPECT_EQ(rRef.Get(), nullptr);
    // There is no Update line: an object marked by Destroy is no longer updated in the frame that
    // removes it.
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
}

// Destroying a tree and unloading the scene that holds it go the same way: every object is
// switched off first, then each hears OnDestroy in hierarchy order.
TEST_F(LifecycleTest, DestroyingATreeAndUnloadingItsSceneRunTheSameSequence) {
    const std::vector<std::string> expected{"p:OnDisable", "c:OnDisable", "g:OnDisable",
                                            "p:OnDestroy", "c:OnDestroy", "g:OnDestroy"};
    for (bool unloadScene : {false, true}) {
        SCOPED_TRACE(unloadScene ? "scene unloaded" : "root destroyed");
        Scene* scene = engine.Scenes().CreateScene(unloadScene ? "Unloaded" : "Kept");
        auto* parent = GameObject::Create("P", scene);
        auto* child = GameObject::Create("C", scene);
        auto* grandchild = GameObject::Create("G", scene);
        child->GetTransform()->SetParent(parent->GetTransform());
        grandchild->GetTransform()->SetParent(child->GetTransform());
        Make(parent, "p");
        Make(child, "c");
        Make(grandchild, "g");
        // The deepest object is the one watched, so its handle reading none shows that removal
        // reached the bottom of the tree.
        Ref<GameObject> gone = grandchild;
        engine.Step(1 / 60.f);
        log.clear();
        if (unloadScene) engine.Scenes().UnloadSceneNow(scene);
        else Destroy(parent);
        // Needed for Destroy, which finishes at the end of a frame; the unloading case takes the
        // same step so that both are compared alike.
        engine.Step(1 / 60.f);
        std::vector<std::string> hooks;
        // Update lines from ordinary frames are left out, as only the order of switching off and
        // destroying is compared.
        for (const std::string& line : log)
            if (line.find("Update") == std::string::npos) hooks.push_back(line);
        EXPECT_EQ(hooks, expected);
        EXPECT_FALSE(gone);
    }
}

TEST_F(LifecycleTest, ComponentNeverAwokenGetsNoOnDestroy) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    Make(go, "a");
    // The object was inactive from before the component was added, so Awake never ran and neither
    // OnDisable nor OnDestroy may follow.
    Destroy(go);
    engine.Step(1 / 60.f);
    EXPECT_TRUE(log.empty());
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    auto* go = GameObject::Create("A");
    auto* r = Make(go, "a");
    Ref<Recorder> ref = r;
    Destroy(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);  // reads as gone at once
    engine.Step(1 / 60.f);
    EXPECT_FALSE(ref);
    EXPECT_NE(go->GetTransform(), nullptr);
    EXPECT_EQ(log.back(), "a:OnDestroy");
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsItsObjectActive) {
    auto* go = GameObject::Create("A");
    auto* r = Make(go, "a");
    engine.Step(1 / 60.f);
    r->SetEnabled(false);
    // Cleared after the switch, which drops the OnDisable line; an empty log then shows that the
    // frame brought no Update.
    log.clear();
    engine.Step(1 / 60.f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(go->IsActiveInHierarchy());
}

// A component that tries to move itself while its own subtree is being switched off.
class Mover : public Component {
public:
    Transform* target = nullptr;
    // Runs while SetActive(false) is still walking the tree, the moment at which a change of
    // parent must be turned down.
    void OnDisable() override { GetTransform()->SetParent(target); }
};

TEST_F(LifecycleTest, ChangingTheTreeWhileItIsWalkedIsRefused) {
    auto* other = GameObject::Create("Other");
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Child");
    child->GetTransform()->SetParent(root->GetTransform());
    child->AddComponent<Mover>()->target = other->GetTransform();
    // Has to exist before the call that provokes the message, or there would be nothing to search.
    LogCapture capture;
    root->SetActive(false);
    EXPECT_EQ(child->GetParent(), root);
    EXPECT_TRUE(capture.Contains("SetParent refused"));
}

TEST_F(LifecycleTest, ObjectsAreFoundInAllScenesIncludingInactiveOnesOnRequest) {
    auto& sm = engine.Scenes();
    Scene* a = sm.CreateScene("A");
    Scene* b = sm.CreateScene("B");
    auto* x = GameObject::Create("X", a);
    auto* y = GameObject::Create("Y", b);
    Make(x, "x");
    Make(y, "y");
    y->SetActive(false);
    // Only x counts, since y is inactive; passing true below brings in both.
    EXPECT_EQ(sm.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(sm.FindObjectsOfType<Recorder>(true).size(), 2u);
    // y changes scene although it is inactive, and the root counts go from 1 and 1 to 2 and 0.
    sm.MoveGameObjectToScene(y, a);
    EXPECT_EQ(y->GetScene(), a);
    EXPECT_EQ(a->RootCount(), 2u);
    EXPECT_EQ(b->RootCount(), 0u);
}

TEST_F(LifecycleTest, HierarchyOrderIsDepthFirstParentBeforeChildren) {
    auto* root = GameObject::Create("R");
    auto* a = GameObject::Create("A");
    auto* a1 = GameObject::Create("A1");
    auto* b = GameObject::Create("B");
    a->GetTransform()->SetParent(root->GetTransform());
    a1->GetTransform()->SetParent(a->GetTransform());
    b->GetTransform()->SetParent(root->GetTransform());
    // Added in an order unlike the tree's, so the expected result can come only from walking the
    // hierarchy and not from the order of adding.
    for (auto* g : {b, a1, a, root}) Make(g, g->GetName().c_str());
    std::vector<std::string> order;
    for (auto* r : root->GetComponentsInChildren<Recorder>()) order.push_back(r->tag);
    EXPECT_EQ(order, (std::vector<std::string>{"R", "A", "A1", "B"}));
    // Find takes a path below the object it is called on, so "R" is left out, while Path starts
    // from the root's own name.
    EXPECT_EQ(root->Find("A/A1"), a1);
    EXPECT_EQ(a1->Path(), "R/A/A1");
}

TEST_F(LifecycleTest, WorldTransformFollowsTheParent) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C");
    parent->GetTransform()->SetPosition({10, 0, 0});
    // A quarter turn about y carries the child's local (0, 0, 1) to (1, 0, 0); adding the parent's
    // 10 puts the child at x = 11, z = 0.
    parent->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // With false the world pose is not preserved; the local position is set explicitly on the next
    // line anyway.
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    child->GetTransform()->SetLocalPosition({0, 0, 1});
    Vector3 p = child->GetTransform()->GetPosition();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Re-parenting with the world pose kept.
    child->GetTransform()->SetParent(nullptr, true);
    // With no parent left, the local position has to have been rewritten from (0, 0, 1) for x to
    // stay at 11.
    EXPECT_NEAR(child->GetTransform()->GetPosition().x, 11, 1e-5);
}

}  // namespace
