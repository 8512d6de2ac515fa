/*
 * Checks that physics components are cloned with their settings and links, can be found by name in
 * the type registry, and join a world that starts after them. The first test clones a detached
 * template and steps the result; the second reads the registry alone; the last builds its own
 * Engine without the fixture, so it registers the physics types itself before it creates an
 * object.
 */
#include "platform/support/PhysicsFixture.h"

#include "platform/core/Instantiate.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/FixedJoint.h"

namespace {
using namespace PhysicsTesting;

class PhysicsReflectionTest : public PhysicsTest {};

TEST_F(PhysicsReflectionTest, ClonesGetTheirBodiesWhenTheyWake) {
    std::unique_ptr<GameObject> templ = Hierarchy::NewDetached("Car");
    auto* rb = templ->AddComponent<Rigidbody>();
    rb->mass = 3;
    rb->drag = 0.5f;
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* box = templ->AddComponent<BoxCollider>();
    box->size = Vector3(2, 1, 4);
    box->isTrigger = true;
    std::unique_ptr<GameObject> motorPart = Hierarchy::NewDetached("Motor");
    Rigidbody* motorBody = motorPart->AddComponent<Rigidbody>();
    // The move empties motorPart, which is why motorBody was fetched beforehand.
    GameObject* motor = Hierarchy::AddChild(templ.get(), std::move(motorPart));
    (void)motor;
    templ->AddComponent<FixedJoint>()->connectedBody = motorBody;
    EXPECT_EQ(world->BodyCount(), 0u);  // dormant: not simulated

    GameObject* clone = Instantiate(templ.get(), Vector3(0, 10, 0), Quaternion::Identity());
    // Checked before a step runs: the clone's bodies join as it wakes. The root and Motor carry a
    // body each, and the root has the one collider.
    EXPECT_EQ(world->BodyCount(), 2u);
    EXPECT_EQ(world->ColliderCount(), 1u);
    auto* crb = clone->GetComponent<Rigidbody>();
    EXPECT_EQ(crb->mass, 3);
    EXPECT_EQ(crb->drag, 0.5f);
    EXPECT_EQ(crb->constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(clone->GetComponent<BoxCollider>()->size, Vector3(2, 1, 4));
    EXPECT_TRUE(clone->GetComponent<BoxCollider>()->isTrigger);
    // The link must lead to the clone's own Motor. Copied as it stands, it would still point at
    // the body in the dormant template.
    EXPECT_EQ(clone->GetComponent<FixedJoint>()->GetConnectedBody(), clone->Find("Motor")->GetComponent<Rigidbody>());
    Steps(5);
    EXPECT_LT(clone->GetTransform()->GetPosition().y, 10);
    EXPECT_TRUE(clone->GetComponent<FixedJoint>()->IsConnected());
}

TEST_F(PhysicsReflectionTest, EveryComponentAndEnumIsRegistered) {
    auto& reg = TypeRegistry::Get();
    for (const char* name : {"Platform.Rigidbody", "Platform.BoxCollider", "Platform.SphereCollider",
                             "Platform.CapsuleCollider", "Platform.MeshCollider", "Platform.FixedJoint"}) {
        SCOPED_TRACE(name);
        const TypeInfo* t = reg.FindByName(name);
        // Asserted, not expected, because t is dereferenced next.
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->createComponent);
    }
    EXPECT_NE(reg.FindByName("Platform.BoxCollider")->FindField("isTrigger"), nullptr);
    EXPECT_NE(reg.FindByName("Platform.CapsuleCollider")->FindField("direction"), nullptr);
    EXPECT_NE(reg.FindByName("Platform.FixedJoint")->FindField("connectedBody"), nullptr);
    const EnumInfo* mode = reg.FindEnum(typeid(ForceMode));
    ASSERT_NE(mode, nullptr);
    int value = -1;
    EXPECT_TRUE(mode->ValueOf("Acceleration", value));
    EXPECT_EQ(value, static_cast<int>(ForceMode::Acceleration));
}

}  // namespace

namespace {
using namespace Platform;

TEST(PhysicsWorldStart, ObjectsEnabledBeforeTheWorldJoinIt) {
    RegisterPhysicsTypes();
    Engine engine;
    GameObject* box = GameObject::Create("Box");
    box->GetTransform()->SetPosition(Vector3(0, 5, 0));
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    PhysicsWorld* world = PhysicsWorld::Current();
    ASSERT_NE(world, nullptr);
    // Counted before the first frame, so the box must have joined while the world was being added.
    EXPECT_EQ(world->BodyCount(), 1u);
    EXPECT_EQ(world->ColliderCount(), 1u);
    engine.StepFrames(10, 0.02f);
    EXPECT_LT(box->GetTransform()->GetPosition().y, 5);
}

}  // namespace
