#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

using namespace Platform;

namespace {

// World values are remembered between reads; after any change above an object they must be what
// a hierarchy built afresh with the same local values gives.
class TransformWorldTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* root = nullptr;
    GameObject* mid = nullptr;
    GameObject* leaf = nullptr;
    GameObject* other = nullptr;

    // A fresh root / mid / leaf chain and a separate object.
    void Build() {
        root = GameObject::Create("Root");
        mid = GameObject::Create("Mid");
        leaf = GameObject::Create("Leaf");
        other = GameObject::Create("Other");
        mid->GetTransform()->SetParent(root->GetTransform(), false);
        leaf->GetTransform()->SetParent(mid->GetTransform(), false);
        root->GetTransform()->SetLocalPosition({1, 2, 3});
        root->GetTransform()->SetLocalRotation(Quaternion::Euler(10, 20, 30));
        mid->GetTransform()->SetLocalPosition({0, 1, 0});
        mid->GetTransform()->SetLocalScale({2, 2, 2});
        leaf->GetTransform()->SetLocalPosition({0.5f, 0, 4});
        leaf->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
        other->GetTransform()->SetLocalPosition({-7, 0, 1});
        other->GetTransform()->SetLocalRotation(Quaternion::Euler(45, 0, 0));
    }
    void SetUp() override { Build(); }

    // A copy of `t`'s chain of ancestors, made of transforms that were never read.
    static Transform* FreshCopy(const Transform* t) {
        std::vector<const Transform*> chain;
        for (; t; t = t->GetParent()) chain.insert(chain.begin(), t);
        Transform* parent = nullptr;
        for (const Transform* src : chain) {
            Transform* copy = GameObject::Create("Copy")->GetTransform();
            copy->SetParent(parent, false);
            copy->SetLocalPosition(src->GetLocalPosition());
            copy->SetLocalRotation(src->GetLocalRotation());
            copy->SetLocalScale(src->GetLocalScale());
            parent = copy;
        }
        return parent;
    }

    static void ExpectSameWorld(const Transform* t, const std::string& label) {
        const Transform* fresh = FreshCopy(t);
        EXPECT_EQ(t->GetPosition(), fresh->GetPosition()) << label;
        EXPECT_EQ(t->GetRotation(), fresh->GetRotation()) << label;
        EXPECT_EQ(t->GetLossyScale(), fresh->GetLossyScale()) << label;
    }
};

TEST_F(TransformWorldTest, ReadsFollowEveryChangeAbove) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"root moved", [&] { root->GetTransform()->SetLocalPosition({4, 5, 6}); }},
        {"root rotated", [&] { root->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 0, 80)); }},
        {"middle scaled", [&] { mid->GetTransform()->SetLocalScale({1, 3, 0.5f}); }},
        {"middle placed in world", [&] { mid->GetTransform()->SetPositionAndRotation({9, 9, 9}, Quaternion::Euler(5, 6, 7)); }},
        {"leaf itself moved", [&] { leaf->GetTransform()->SetLocalEulerAngles({30, 0, 0}); }},
        {"middle given another parent", [&] { mid->GetTransform()->SetParent(other->GetTransform(), false); }},
        {"middle made a root", [&] { mid->GetTransform()->SetParent(nullptr, false); }},
        {"leaf given another parent keeping its place", [&] { leaf->GetTransform()->SetParent(other->GetTransform(), true); }},
    };
    for (const Case& c : cases) {
        Build();
        ExpectSameWorld(leaf->GetTransform(), std::string(c.name) + " (before)");
        c.change();
        ExpectSameWorld(leaf->GetTransform(), c.name);
    }
}

TEST_F(TransformWorldTest, DetachedTreeReadBeforeAttachingFollowsItsNewParent) {
    auto top = Hierarchy::NewDetached("Top");
    GameObject* topRaw = top.get();
    auto below = Hierarchy::NewDetached("Below");
    below->GetTransform()->SetLocalPosition({0, 0, 2});
    GameObject* belowRaw = Hierarchy::AddChild(topRaw, std::move(below));
    topRaw->GetTransform()->SetLocalPosition({3, 0, 0});
    EXPECT_EQ(belowRaw->GetTransform()->GetPosition(), (Vector3{3, 0, 2}));
    Hierarchy::AddChild(leaf, std::move(top));
    ExpectSameWorld(belowRaw->GetTransform(), "attached under the leaf");
    EXPECT_NE(belowRaw->GetTransform()->GetPosition(), (Vector3{3, 0, 2}));
}

}  // namespace

namespace {

// What the interface's layout hears of the transforms it watches: a rectangle's moves (and new
// parents), and only for a canvas's root also turns and scales.
TEST(TransformWatchTest, WatchedChangesCountAsAskedFor) {
    Engine engine;
    Transform* free = GameObject::Create("Free")->GetTransform();
    Transform* rect = GameObject::Create("Rect")->GetTransform();
    Transform* root = GameObject::Create("Root")->GetTransform();
    rect->WatchChanges(true);
    root->WatchChanges();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool counts;
    };
    const Case cases[] = {
        {"an unwatched move", [&] { free->SetLocalPosition({1, 0, 0}); }, false},
        {"a rectangle's move", [&] { rect->SetLocalPosition({1, 2, 0}); }, true},
        {"a rectangle's turn", [&] { rect->SetLocalRotation(Quaternion::Euler(0, 0, 30)); }, false},
        {"a rectangle's scale", [&] { rect->SetLocalScale({2, 2, 2}); }, false},
        {"a rectangle's new parent", [&] { rect->SetParent(free); }, true},
        {"a root's turn", [&] { root->SetLocalRotation(Quaternion::Euler(0, 0, 10)); }, true},
        {"a root's scale", [&] { root->SetLocalScale({0.5f, 0.5f, 0.5f}); }, true},
    };
    for (const Case& c : cases) {
        const uint64_t before = Transform::WatchedStamp();
        c.change();
        EXPECT_EQ(Transform::WatchedStamp() != before, c.counts) << c.what;
    }
    // Watched for its position later, a root still counts its turns.
    root->WatchChanges(true);
    const uint64_t before = Transform::WatchedStamp();
    root->SetLocalRotation(Quaternion::Identity());
    EXPECT_NE(Transform::WatchedStamp(), before);
}

}  // namespace

namespace {

// What a body's part asks every step: did anything its pose on the body (or its size) depends on
// change? The body moving or turning does not count; a move below the body, or a new scale
// anywhere above, does.
TEST_F(TransformWorldTest, ChangesInABodysFrameCountAsAskedFor) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool inFrame;    // leaf asked in root's frame
        bool scaleOnly;  // leaf asked with no frame
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, false, false},
        {"the body moved", [&] { root->GetTransform()->SetLocalPosition({4, 5, 6}); }, false, false},
        {"the body turned", [&] { root->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 80, 0)); }, false, false},
        {"the body scaled", [&] { root->GetTransform()->SetLocalScale({2, 1, 1}); }, true, true},
        {"a part moved on the body", [&] { mid->GetTransform()->SetLocalPosition({0, 2, 0}); }, true, false},
        {"the leaf turned on the body", [&] { leaf->GetTransform()->SetLocalEulerAngles({0, 10, 0}); }, true, false},
        {"the body given a parent", [&] { root->GetTransform()->SetParent(other->GetTransform()); }, true, true},
        {"the body's parent scaled",
         [&] {
             root->GetTransform()->SetParent(other->GetTransform());
             const uint64_t at = Transform::Stamp();
             other->GetTransform()->SetLocalScale({3, 3, 3});
             EXPECT_TRUE(leaf->GetTransform()->ChangedInFrameSince(at, root->GetTransform()));
             other->GetTransform()->SetLocalPosition({1, 1, 1});
             EXPECT_FALSE(leaf->GetTransform()->ChangedInFrameSince(Transform::Stamp(), root->GetTransform()));
         },
         true, true},
    };
    for (const Case& c : cases) {
        Build();
        const uint64_t at = Transform::Stamp();
        c.change();
        EXPECT_EQ(leaf->GetTransform()->ChangedInFrameSince(at, root->GetTransform()), c.inFrame) << c.what;
        EXPECT_EQ(leaf->GetTransform()->ChangedInFrameSince(at, nullptr), c.scaleOnly) << c.what;
    }
    // Never looked at, or asked in a frame that is not above it: a change, to be safe.
    EXPECT_TRUE(leaf->GetTransform()->ChangedInFrameSince(0, root->GetTransform()));
    EXPECT_TRUE(leaf->GetTransform()->ChangedInFrameSince(Transform::Stamp(), GameObject::Create("Aside")->GetTransform()));
}

// Name lookups are remembered while the hierarchy keeps its shape; every change of shape, a new
// name or a switch is seen at once.
TEST_F(TransformWorldTest, NameLookupsFollowTheHierarchy) {
    SceneManager& scenes = engine.Scenes();
    EXPECT_EQ(scenes.FindGameObject("Leaf"), leaf);
    EXPECT_EQ(scenes.FindGameObject("Leaf"), leaf);
    leaf->SetName("Gone");
    EXPECT_EQ(scenes.FindGameObject("Leaf"), nullptr);
    other->SetName("Leaf");
    EXPECT_EQ(scenes.FindGameObject("Leaf"), other);
    other->SetActive(false);
    EXPECT_EQ(scenes.FindGameObject("Leaf"), nullptr);
    leaf->SetName("Leaf");
    EXPECT_EQ(scenes.FindGameObject("Leaf"), leaf);
    GameObject* added = GameObject::Create("Added");
    EXPECT_EQ(scenes.FindGameObject("Added"), added);
    Destroy(added);
    scenes.FlushDestroyed();
    EXPECT_EQ(scenes.FindGameObject("Added"), nullptr);
    // More names than the memory holds still find their objects.
    for (const char* n : {"Root", "Mid", "Leaf", "Root", "Mid", "Mid", "Leaf", "x1", "x2", "x3", "x4", "x5", "x6", "Root"})
        EXPECT_EQ(scenes.FindGameObject(n) != nullptr, std::string_view(n).size() > 2) << n;
}

}  // namespace
