#include <gtest/gtest.h>
#include <cstdio>
#include "car/CarTestWorld.h"
#include "platform/physics/Rigidbody.h"
using namespace CarTest;
TEST(BotScratch, Coast) {
    CarWorld w;
    w.Block("Ground", Vector3(0, -0.5f, 0), Vector3(400, 1, 400));
    auto* car = w.Car("Car1", Vector3(0, 0, -150));
    auto* p = car->CarPhysics();
    for (float T : {1.0f, 2.0f, 4.0f}) {
    p->GetTransform(); 
    p->SetDrive(true); p->Steer(Vector3(0,0,1));
    w.Seconds(T);
    Vector3 a = p->CarRb()->GetPosition(); float v0 = p->currentSpeed;
    p->SetDrive(false);
    float t = 0; 
    float pv = p->currentSpeed;
    while (!p->isBraked() && t < 60) { w.Frames(1); t += Frame; if (T > 3) std::printf("v=%.2f a=%.2f\n", p->currentSpeed, (p->currentSpeed-pv)/Frame); pv = p->currentSpeed; }
    Vector3 b = p->CarRb()->GetPosition();
    std::printf("drive %.1fs v0=%.2f coast dist=%.2f time=%.2f pred=%.2f\n", T, v0, (b-a).Magnitude(), t, (v0-0.2f)/0.75f);
    }
    // turning at speed
    p->SetDrive(true); p->Steer(Vector3(0,0,1)); w.Seconds(3);
    p->Steer(Vector3(1,0,0));
    for (int i = 0; i < 30; ++i) { w.Frames(5); Vector3 v = p->CarRb()->GetVelocity();
      std::printf("t=%.2f speed=%.2f velBearing=%.1f heading=%.1f\n", i*5*Frame, p->currentSpeed, std::atan2(v.x, v.z)*57.3f, p->handlingPivot->GetEulerAngles().y); }
}
