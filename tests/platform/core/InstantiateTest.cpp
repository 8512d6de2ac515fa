/*
 * Checks what Instantiate carries over to a copy. Fields in a type's reflection table are copied,
 * references to something inside the copied tree are redirected to its counterpart in the copy,
 * and references to anything else keep their target. Linker holds references of both kinds,
 * directly, in a list and in a callback, next to values left out of its table. The types are
 * registered before anything is cloned. The second test clones from a template that is itself
 * inactive.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"

using namespace Platform;

namespace {

// Used as a list element, so remapping has to reach a reference nested in a struct within a
// vector.
struct Wheel {
    using Reflected = void;
    Ref<Transform> wheel;
    float angle = 0;
    static void Reflect(TypeBuilder<Wheel>& t) { t.Field("wheel", &Wheel::wheel).Field("angle", &Wheel::angle); }
};

class Linker : public Component {
public:
    Ref<GameObject> inside;
    Ref<Transform> outside;
    Ref<Linker> self;
    std::vector<Wheel> wheels;
    CallbackList<> onPing;
    float speed = 1;
    int pings = 0;
    int notCopied = 0;  // run-time state: not in the table
    void Ping() { ++pings; }
    // Only what is named here reaches a clone. pings and notCopied are left out and start from
    // their initialisers in the copy.
    static void Reflect(TypeBuilder<Linker>& t) {
        t.Field("inside", &Linker::inside)
            .Field("outside", &Linker::outside)
            .Field("self", &Linker::self)
            .Field("wheels", &Linker::wheels)
            .Field("onPing", &Linker::onPing)
            .Field("speed", &Linker::speed);
        t.Method("Ping", &Linker::Ping);
    }
};

TEST(Clone, ReferencesInsideTheCloneAreRemappedAndOutsideOnesKept) {
    RegisterStruct<Wheel>("Test.Wheel");
    RegisterComponent<Linker>("Test.Linker");
    Engine engine;
    auto* world = GameObject::Create("World");
    auto* root = GameObject::Create("Car");
    auto* body = GameObject::Create("Body");
    body->GetTransform()->SetParent(root->GetTransform());
    auto* link = root->AddComponent<Linker>();
    link->inside = body;
    link->outside = world->GetTransform();
    link->self = link;
    link->wheels = {Wheel{body->GetTransform(), 30}};
    // The call names its method as text, matching the "Ping" entry in Linker's table. Its target
    // lies inside the tree, so it has to be remapped like any other reference.
    link->onPing.persistent.push_back(PersistentCall{link, "Ping", {}, false});
    link->speed = 7;
    link->notCopied = 5;

    GameObject* clone = Instantiate(root);
    auto* c = clone->GetComponent<Linker>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(clone, root);
    EXPECT_EQ(c->inside.Get(), clone->Find("Body"));
    EXPECT_EQ(c->outside.Get(), world->GetTransform());
    EXPECT_EQ(c->self.Get(), c);
    ASSERT_EQ(c->wheels.size(), 1u);
    EXPECT_EQ(c->wheels[0].wheel.Get(), clone->Find("Body")->GetTransform());
    EXPECT_FLOAT_EQ(c->wheels[0].angle, 30);
    EXPECT_FLOAT_EQ(c->speed, 7);
    // The original holds 5; the copy shows the initial 0 because the field is not in the table.
    EXPECT_EQ(c->notCopied, 0);
    c->onPing.Invoke();  // the authored call targets the clone, not the original
    EXPECT_EQ(c->pings, 1);
    EXPECT_EQ(link->pings, 0);
}

TEST(Clone, TemplatesStayDormantAndClonesWake) {
    RegisterStruct<Wheel>("Test.Wheel");
    RegisterComponent<Linker>("Test.Linker");
    Engine engine;
    auto& sm = engine.Scenes();
    auto tpl = Hierarchy::NewDetached("Template");
    tpl->AddComponent<Linker>();
    // Ownership passes to the scene here, so only the returned raw pointer is used from now on.
    GameObject* dormant = Hierarchy::AddRoot(sm.Templates(), std::move(tpl));
    EXPECT_FALSE(dormant->IsActiveInHierarchy());
    EXPECT_TRUE(sm.FindObjectsOfType<Linker>(true).empty());  // templates are not in loaded scenes
    GameObject* live = Instantiate(dormant, Vector3{1, 2, 3}, Quaternion::Identity());
    EXPECT_TRUE(live->IsActiveInHierarchy());
    EXPECT_EQ(live->GetTransform()->GetPosition(), (Vector3{1, 2, 3}));
    // One and not two: the clone is counted, the template it came from is not.
    EXPECT_EQ(sm.FindObjectsOfType<Linker>().size(), 1u);
}

}  // namespace
