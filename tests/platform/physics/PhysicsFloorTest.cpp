#include "platform/physics/PhysicsFloor.h"

#include "platform/physics/FixedJoint.h"
#include "platform/support/PhysicsFixture.h"

namespace {
using namespace PhysicsTesting;

class PhysicsFloorTest : public PhysicsTest {};

// The copy holds the standing shapes and triggers apart, makes one body of two joined ones, meets
// the ground where the world does, and lets its bodies fall where the world's have nothing below.
TEST_F(PhysicsFloorTest, CopiesShapesJoinsBodiesAndMeetsTheSameGround) {
    Ground();
    GameObject* zone = Box("Zone", Vector3(0, 1, 0), Vector3(4, 2, 4));
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* motor = Ball("Motor", Vector3(0, 0.5f, 0));
    Body(motor);
    GameObject* shell = Box("Shell", Vector3(0, 0.9f, 0), Vector3(1, 0.5f, 1));
    Body(shell, 0.1f, false);
    shell->AddComponent<FixedJoint>()->connectedBody = motor->GetComponent<Rigidbody>();
    GameObject* faller = Ball("Faller", Vector3(30, 5, 0));
    Body(faller);
    Steps(5);

    PhysicsFloor floor(*world);
    EXPECT_EQ(floor.Statics(), 1u);
    EXPECT_EQ(floor.Triggers(), 1u);
    EXPECT_EQ(floor.Bodies(), 2u) << "the joined pair is one body, the faller another";
    EXPECT_EQ(floor.Skipped(), 0u);
    for (int i = 0; i < 10; ++i) {
        floor.Follow(*world);
        floor.Step(Dt);
    }
    EXPECT_EQ(floor.ContactPairs(), 1) << "the joined pair on the ground; the trigger makes no contact";
    EXPECT_EQ(floor.GroundRays(2.0f), 1) << "only the joined pair has ground below";
}

}  // namespace
