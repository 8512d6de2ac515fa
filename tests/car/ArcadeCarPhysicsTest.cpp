#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "CarTestWorld.h"
#include "car/CarBodySwing.h"
#include "platform/math/Mathf.h"

namespace {

using namespace CarTest;
using Game::ArcadeCarPhysics;

class ArcadeCarPhysicsTest : public ::testing::Test {
protected:
    CarWorld w;
};

TEST_F(ArcadeCarPhysicsTest, ProbeFeel) {
    w.Ground();
    auto* car = w.Car();
    ArcadeCarPhysics* p = car->CarPhysics();
    if (const char* d = std::getenv("DRAG")) p->drag = std::atof(d);
    if (const char* a = std::getenv("ACC")) p->acceleration = std::atof(a);
    p->SetDrive(true);
    for (int i = 1; i <= 12; ++i) {
        w.Seconds(0.25f);
        printf("t=%.2f v=%.2f z=%.2f grounded=%d\n", i * 0.25, p->currentSpeed, car->GetTransform()->GetPosition().z, p->isGrounded);
    }
    p->Steer(Vector3(1, 0, 0));
    for (int i = 1; i <= 8; ++i) {
        w.Seconds(0.125f);
        Vector3 v = p->CarRb()->GetVelocity();
        printf("turn t=%.3f steer=%.1f velHeading=%.1f v=%.2f\n", i * 0.125, p->currentSteer, std::atan2(v.x, v.z) * 57.3, p->currentSpeed);
    }
    p->SetDrive(false);
    Vector3 at = car->GetTransform()->GetPosition();
    for (int i = 1; i <= 8; ++i) {
        w.Seconds(0.25f);
        printf("release t=%.2f v=%.2f dist=%.2f\n", i * 0.25, p->currentSpeed, (car->GetTransform()->GetPosition() - at).Magnitude());
    }
}

}  // namespace
