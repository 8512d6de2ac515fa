#include "platform/support/PhysicsFixture.h"

#include "platform/physics/FixedJoint.h"

namespace {
using namespace PhysicsTesting;

class FixedJointTest : public PhysicsTest {
protected:
    // Two weightless boxes one unit apart along x, joined; the first one is pushed along z.
    void Build() {
        a = Box("A", Vector3(0, 5, 0));
        b = Box("B", Vector3(1.5f, 5, 0));
        ra = Body(a, 1, false);
        rb = Body(b, 1, false);
        joint = a->AddComponent<FixedJoint>();
        joint->connectedBody = rb;
    }
    // Where B sits in A's frame.
    Vector3 Offset() const { return a->GetTransform()->InverseTransformPoint(b->GetTransform()->GetPosition()); }

    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Rigidbody* ra = nullptr;
    Rigidbody* rb = nullptr;
    FixedJoint* joint = nullptr;
};

TEST_F(FixedJointTest, KeepsTwoBodiesTogether) {
    Build();
    Steps(1);
    EXPECT_TRUE(joint->IsConnected());
    ra->SetVelocity(Vector3(0, 0, 3));
    Steps(50);
    // The pair moves on as one body: half the push, and turning about its centre.
    EXPECT_NEAR((a->GetTransform()->GetPosition().z + b->GetTransform()->GetPosition().z) / 2, 1.5f, 0.05f);
    EXPECT_NEAR(Vector3::Distance(Offset(), Vector3(1.5f, 0, 0)), 0, 0.05f);
    EXPECT_LT(Quaternion::Angle(a->GetTransform()->GetRotation(), b->GetTransform()->GetRotation()), 1.0f);
    // Joined bodies do not collide with each other.
    auto* log = a->AddComponent<ContactLog>();
    Steps(5);
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(FixedJointTest, ReanchoringAfterATeleportKeepsTheNewPose) {
    Build();
    Steps(5);
    ra->SetPosition(a->GetTransform()->GetPosition() + Vector3(0, 0, 3));
    joint->SetConnectedBody(rb);  // same body: takes the pose of the next step
    Steps(60);
    EXPECT_NEAR(Vector3::Distance(Offset(), Vector3(1.5f, 0, -3)), 0, 0.05f);
}

TEST_F(FixedJointTest, WithoutReanchoringATeleportedBodyIsPulledBack) {
    Build();
    Steps(5);
    ra->SetPosition(a->GetTransform()->GetPosition() + Vector3(0, 0, 3));
    Steps(120);
    EXPECT_NEAR(Vector3::Distance(Offset(), Vector3(1.5f, 0, 0)), 0, 0.1f);
}

TEST_F(FixedJointTest, ConnectsAgainWhenItsBodiesComeBack) {
    Build();
    Steps(1);
    b->SetActive(false);
    Steps(1);
    EXPECT_FALSE(joint->IsConnected());
    b->SetActive(true);
    Steps(1);
    EXPECT_TRUE(joint->IsConnected());
    ra->SetVelocity(Vector3(0, 2, 0));
    Steps(30);
    EXPECT_NEAR(Vector3::Distance(Offset(), Vector3(1.5f, 0, 0)), 0, 0.05f);
}

TEST_F(FixedJointTest, WithoutConnectedBodyItHoldsToTheWorld) {
    GameObject* lamp = Box("Lamp", Vector3(0, 3, 0));
    Body(lamp);
    lamp->AddComponent<FixedJoint>();
    Steps(50);
    EXPECT_NEAR(Vector3::Distance(lamp->GetTransform()->GetPosition(), Vector3(0, 3, 0)), 0, 0.02f);
}

}  // namespace
