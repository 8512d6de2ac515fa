/*
 * Checks the smaller camera components one by one: a chase camera with modes and a shake, a follow
 * camera, a constraint that copies the main camera's rotation and a switch for the depth mode. The
 * chase camera is advanced by calling Step with a chosen time, and the follow camera mostly by
 * calling FixedUpdate, so the expected numbers can be worked out by hand. The rest runs through
 * engine frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraTypes.h"
#include "camera/FollowCameras.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/support/EngineWorld.h"

namespace {

using Platform::GameObject;
using Platform::Transform;
using Platform::Vector3;
using Zo::Utility::ChaseCam;

class FollowCamerasTest : public ::testing::Test, public Testing::EngineWorld {
protected:
    FollowCamerasTest() : EngineWorld({.types = &Game::RegisterCameraTypes}) {}

    Transform* Point(const char* name, Vector3 at) {
        Transform* t = GameObject::Create(name)->GetTransform();
        t->SetPosition(at);
        return t;
    }

    // The anchors stand at x = 0, 10, 20 and so on, 5 units up. With 0 the list stays empty, which
    // is the case of a camera with nothing to chase.
    ChaseCam* Chase(int anchors) {
        GameObject* go = GameObject::Create("Chase");
        go->SetActive(false);  // fields go in before it wakes, as when loaded
        auto* c = go->AddComponent<ChaseCam>();
        for (int i = 0; i < anchors; ++i) c->moveTo.emplace_back(Point("Anchor", {static_cast<float>(i) * 10, 5, 0}));
        c->chaseTime = 0.3f;
        go->SetActive(true);
        return c;
    }
};

TEST_F(FollowCamerasTest, ChaseCamModesAndRotationSwitchKeepTheirAuthoredValues) {
    ChaseCam* c = Chase(2);
    c->SetCameraMode(1);
    EXPECT_EQ(c->CameraMode(), 1);
    // With two anchors, 2 is the first index past the end. A refused mode leaves the earlier one
    // in place and is not clamped to the nearest.
    for (int ignored : {2, 5, -1}) {
        c->SetCameraMode(ignored);
        EXPECT_EQ(c->CameraMode(), 1) << ignored;
    }
    // Rotation off raises the chase time from 0.3 to 1.2. The exact comparison after switching it
    // on again rules out a value that drifts with repeated switching.
    c->DisableRotation();
    EXPECT_FLOAT_EQ(c->chaseTime, 1.2f);
    c->EnableRotation();
    EXPECT_EQ(c->chaseTime, 0.3f) << "exactly the authored value";
}

TEST_F(FollowCamerasTest, AShakeLastsItsDurationOverTheFactorThenTheCameraGlidesFromThere) {
    for (float factor : {1.0f, 2.0f}) {
        ChaseCam* c = Chase(1);
        c->decreaseFactor = factor;
        // Cleared first, so that the frames counted are those of the Shake call alone.
        c->shakeDuration = 0;
        c->Shake();
        int shaking = 0;
        Vector3 last;
        // The bound of 100 ends the loop even if the duration never runs out; the count below then
        // fails.
        for (int frame = 0; frame < 100 && c->shakeDuration > 0; ++frame, ++shaking) {
            // 0.0625 is 1/16, exact in binary, so rounding adds no frame: 0.5 / 1 / 0.0625 = 8
            // steps for factor 1 and 4 steps for factor 2.
            c->Step(0.0625f);
            last = c->GetTransform()->GetPosition();
        }
        EXPECT_EQ(shaking, static_cast<int>(std::lround(0.5f / factor / 0.0625f))) << "factor " << factor;
        c->Step(0.0625f);
        const Vector3 glided = c->GetTransform()->GetPosition();
        const Vector3 anchor{0, 5, 0};
        EXPECT_LT((glided - anchor).Magnitude(), (last - anchor).Magnitude() + 1e-4f) << "glides on from the shake";
        // The step must be shorter than the whole way to the anchor. As the comparison is strict,
        // it also fails if the shake ended right on the anchor.
        EXPECT_LT((glided - last).Magnitude(), (last - anchor).Magnitude()) << "no jump to the anchor";
    }
}

TEST_F(FollowCamerasTest, AChaseCamWithNothingToChaseStaysPutOutsideItsShake) {
    ChaseCam* c = Chase(0);
    c->shakeDuration = 0;
    c->GetTransform()->SetPosition({1, 2, 3});
    c->GetTransform()->SetEulerAngles({10, 20, 0});
    // Read back after the angles were set, so the exact comparison below is free of the
    // conversion's rounding.
    const Platform::Quaternion turned = c->GetTransform()->GetRotation();
    for (int i = 0; i < 10; ++i) c->Step(0.02f);
    EXPECT_EQ(c->GetTransform()->GetPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(c->GetTransform()->GetRotation(), turned);
}

TEST_F(FollowCamerasTest, TheFollowCameraClosesItsShareOfTheGapEachPhysicsStep) {
    struct Case {
        float smoothSpeed;
        float after1;  // x after one step, from 0 towards 8
    };
    // The share is smoothSpeed, at most 1, without any step length. For 0.125, x goes 0, 1, 1.875,
    // since 8 - 7 x 0.875 = 1.875. For 3 the limit puts it on 8 at once, where 3 x 8 would
    // overshoot to 24.
    for (const Case& k : {Case{0.125f, 1.0f}, Case{1.0f, 8.0f}, Case{3.0f, 8.0f}}) {
        Transform* target = Point("Target", {8, 0, 0});
        GameObject* go = GameObject::Create("Follow");
        auto* f = go->AddComponent<CameraController>();
        f->target = target;
        f->smoothSpeed = k.smoothSpeed;
        f->FixedUpdate();
        EXPECT_FLOAT_EQ(go->GetTransform()->GetPosition().x, k.after1) << k.smoothSpeed;
        f->FixedUpdate();
        const float gap = 8 - k.after1;
        EXPECT_FLOAT_EQ(go->GetTransform()->GetPosition().x, 8 - gap * (1 - std::fmin(k.smoothSpeed, 1.0f)));
    }
    // Steps of another length close the same share.
    Transform* target = Point("Target", {0, 0, 16});
    // smoothSpeed is left as the component brings it: the expected 2 is one eighth of the 16 units
    // to the target.
    auto* f = GameObject::Create("Follow")->AddComponent<CameraController>();
    f->target = target;
    // 0.03 s holds one fixed step of 0.02 s and stops short of a second.
    engine.StepSeconds(0.02f * 1.5f);  // one fixed step
    EXPECT_NEAR(f->GetTransform()->GetPosition().z, 2.0f, 1e-4f);
    EXPECT_NEAR(f->GetTransform()->Forward().z, 1.0f, 1e-5f) << "looks at the target";
}

TEST_F(FollowCamerasTest, TheConstraintTurnsLikeTheMainCameraAndTheDepthSwitchSetsTheMode) {
    GameObject* view = GameObject::Create("Main Camera");
    view->SetTag("MainCamera");
    auto* cam = view->AddComponent<Platform::Camera>();
    view->AddComponent<DepthTexture>();
    view->GetTransform()->SetEulerAngles({30, 45, 0});
    auto* label = GameObject::Create("Label")->AddComponent<CameraConstraint>();
    engine.StepFrames(1);
    EXPECT_EQ(cam->depthTextureMode, Platform::DepthTextureMode::Depth);
    EXPECT_EQ(label->GetTransform()->GetRotation(), view->GetTransform()->GetRotation());
    // Turning the view again shows that the constraint keeps following and doesn't just copy the
    // rotation once at the start.
    view->GetTransform()->SetEulerAngles({10, -20, 0});
    engine.StepFrames(1);
    EXPECT_EQ(label->GetTransform()->GetRotation(), view->GetTransform()->GetRotation());
}

}  // namespace
