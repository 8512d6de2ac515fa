/*
 * Checks how virtual cameras steer the one real camera: which of them is live, how a framing body
 * follows its target, and how the brain blends from one shot to the next. The fixture puts a brain
 * and a camera on one object, Shot adds virtual cameras beside it, and stepping the engine moves
 * the result into the real camera, where the tests read it.
 */
#include <gtest/gtest.h>

#include "platform/camera/CameraTypes.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/support/EngineWorld.h"

namespace {

using Platform::CameraBrain;
using Platform::GameObject;
using Platform::Vector3;
using Platform::VirtualCamera;

class VirtualCameraTest : public ::testing::Test, public Testing::EngineWorld {
protected:
    VirtualCameraTest() : EngineWorld({.types = &Platform::RegisterCameraTypes}) {
        GameObject* view = GameObject::Create("Main Camera");
        camera = view->AddComponent<Platform::Camera>();
        brain = view->AddComponent<CameraBrain>();
        // One second with a linear ease makes the expected blend values plain fractions of the
        // elapsed time.
        brain->blendTime = 1.0f;
        brain->blendEase = Platform::Ease::Linear;
        target = GameObject::Create("Target")->GetTransform();
    }

    VirtualCamera* Shot(const char* name, int priority, Vector3 at, float fov = 60) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        auto* v = go->AddComponent<VirtualCamera>();
        // Set after the component was added to an active object, so priority has to be read when
        // the live camera is chosen, not stored when the camera is enabled.
        v->priority = priority;
        v->lens.fieldOfView = fov;
        return v;
    }

    Platform::Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    Platform::Transform* target = nullptr;
};

TEST_F(VirtualCameraTest, TheLiveCameraIsTheHighestPriorityAndAmongEqualsTheLastEnabled) {
    VirtualCamera* a = Shot("A", 10, {});
    VirtualCamera* b = Shot("B", 10, {});
    VirtualCamera* low = Shot("Low", 5, {});
    EXPECT_EQ(VirtualCamera::Live(), b);
    // Switching the object off and on makes A the last enabled, which decides between the equal
    // tens.
    a->GetGameObject()->SetActive(false);
    a->GetGameObject()->SetActive(true);
    EXPECT_EQ(VirtualCamera::Live(), a);
    a->SetEnabled(false);
    b->GetGameObject()->SetActive(false);
    EXPECT_EQ(VirtualCamera::Live(), low);
    low->priority = 20;
    b->GetGameObject()->SetActive(true);
    EXPECT_EQ(VirtualCamera::Live(), low);
}

TEST_F(VirtualCameraTest, AFramingBodyKeepsTheTrackedPointInTheMiddleAtItsDistance) {
    VirtualCamera* v = Shot("Follow", 10, {});
    v->GetTransform()->SetEulerAngles({40, 0, 0});
    v->follow = target;
    auto* body = v->GetGameObject()->AddComponent<Platform::FramingFollow>();
    // Added to the target's place: {2, 0, 10} gives the tracked point {2, 0, 18}.
    body->trackedObjectOffset = {0, 0, 8};
    body->cameraDistance = 30;
    body->damping = 0.5f;
    target->SetPosition({2, 0, 10});
    engine.StepFrames(1);
    const Vector3 forward = camera->GetTransform()->Forward();
    const Vector3 framed = Vector3{2, 0, 18} - forward * 30.0f;
    EXPECT_NEAR((camera->GetTransform()->GetPosition() - framed).Magnitude(), 0.0f, 1e-4f) << "first shot snaps";
    const Vector3 centre = camera->WorldToViewportPoint({2, 0, 18});
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.z, 30.0f, 1e-3f);
    EXPECT_EQ(camera->GetTransform()->Forward().x, 0.0f) << "the yaw stays exactly where it was authored";

    // Damped: the same game time closes the same share of a jump, in big frames or small.
    target->SetPosition({2, 0, 30});
    engine.StepFrames(30, 1.0f / 60);
    const float smallFrames = camera->GetTransform()->GetPosition().z;
    target->SetPosition({2, 0, 10});
    // Long enough to settle back at the start, so the second jump covers the same 20 units: 30
    // frames of 1/60 s and 10 of 1/20 s are both half a second.
    engine.StepFrames(600);
    target->SetPosition({2, 0, 30});
    engine.StepFrames(10, 1.0f / 20);
    EXPECT_NEAR(camera->GetTransform()->GetPosition().z, smallFrames, 0.05f);
    EXPECT_LT(smallFrames, framed.z + 20 - 1) << "still catching up";
}

TEST_F(VirtualCameraTest, ChangingTheLiveCameraBlendsFromWhereTheCameraWasOverTheBlendTime) {
    Shot("Far", 10, {0, 10, 0}, 40);
    engine.StepFrames(1);
    EXPECT_EQ(camera->GetTransform()->GetPosition(), (Vector3{0, 10, 0}));
    EXPECT_EQ(camera->fieldOfView, 40.0f);

    VirtualCamera* near = Shot("Near", 10, {0, 10, 20}, 80);
    auto* noise = near->GetGameObject()->AddComponent<Platform::CameraNoise>();
    // No shake during the blend, which is compared to within 1e-3 below.
    noise->amplitudeGain = 0;
    for (int frame = 1; frame <= 3; ++frame) {
        engine.StepFrames(15, 1.0f / 60);  // a quarter of the blend each time
        // z goes from 0 to 20 and the field of view from 40 to 80, so each quarter adds 5 and 10.
        EXPECT_NEAR(camera->GetTransform()->GetPosition().z, 5.0f * static_cast<float>(frame), 1e-3f);
        EXPECT_NEAR(camera->fieldOfView, 40.0f + 10.0f * static_cast<float>(frame), 1e-3f);
    }
    // One frame more than the last quarter needs, so that rounding in the summed frame times
    // cannot leave the blend just short of its end.
    engine.StepFrames(16, 1.0f / 60);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(camera->GetTransform()->GetPosition(), (Vector3{0, 10, 20}));
    EXPECT_EQ(camera->fieldOfView, 80.0f);

    // Shaking moves the shot, never the virtual camera itself, and the same time shakes the same.
    noise->amplitudeGain = 1;
    engine.StepFrames(7);
    EXPECT_EQ(near->GetTransform()->GetPosition(), (Vector3{0, 10, 20}));
    EXPECT_NE(camera->GetTransform()->GetPosition(), (Vector3{0, 10, 20}));
    EXPECT_EQ(near->ShotPosition(3.25f), near->ShotPosition(3.25f));
}

}  // namespace
