/*
 * Checks how a camera maps world points to screen points and back, which camera counts as the main
 * one, and how the screen treats odd sizes. Each test runs on an 800 by 600 screen, so the centre
 * is (400, 300); screen y grows upwards and z carries the depth in front of the camera. The screen
 * size is shared static state, so the fixture sets it before each test and resets it afterwards.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace Platform;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(800, 600); }
    void TearDown() override { Screen::Reset(); }

    Camera* MakeCamera(Vector3 pos, Vector3 euler, const char* tag = "MainCamera") {
        auto* go = GameObject::Create("Camera");
        go->SetTag(tag);
        go->GetTransform()->SetPosition(pos);
        go->GetTransform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    // Each test gets a fresh fixture and so its own engine, which is why no camera from an earlier
    // test can turn up as the main one.
    Engine engine;
};

void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, WorldPointsLandWhereTheyAreSeen) {
    // The camera looks along +z from z = -10, so the depth is z + 10: the point at z = 5 has depth
    // 15.
    Camera* cam = MakeCamera({0, 1, -10}, {0, 0, 0});
    const struct {
        const char* name;
        Vector3 world;
        int dx, dy;  // sign of the offset from the centre
        float depth;
    } cases[] = {
        {"straight ahead", {0, 1, 0}, 0, 0, 10},
        {"right", {3, 1, 0}, 1, 0, 10},
        {"left", {-3, 1, 5}, -1, 0, 15},
        {"above", {0, 4, 0}, 0, 1, 10},
        {"below", {0, -2, 0}, 0, -1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 s = cam->WorldToScreenPoint(c.world);
        float dx = s.x - 400, dy = s.y - 300;
        if (c.dx == 0) {
            EXPECT_NEAR(dx, 0, 1e-2);
        } else {
            // Multiplying by the expected sign makes both directions one check: a point on the
            // left has a negative dx, times -1 is positive, and must exceed one pixel.
            EXPECT_GT(dx * static_cast<float>(c.dx), 1.0f);
        }
        if (c.dy == 0) {
            EXPECT_NEAR(dy, 0, 1e-2);
        } else {
            EXPECT_GT(dy * static_cast<float>(c.dy), 1.0f);
        }
        EXPECT_NEAR(s.z, c.depth, 1e-3);
    }
}

TEST_F(CameraTest, TheFrustumEdgeMeetsTheScreenEdge) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The field of view is vertical. At depth 5 the half height is 5, and the half width follows
    // from the aspect ratio: 5 * 800 / 600, about 6.67.
    cam->fieldOfView = 90;  // top edge at 45 degrees
    Vector3 top = cam->WorldToScreenPoint({0, 5, 5});
    EXPECT_NEAR(top.y, 600, 1e-2);
    EXPECT_NEAR(top.x, 400, 1e-2);
    float halfWidth = 5.0f * 800.0f / 600.0f;
    EXPECT_NEAR(cam->WorldToScreenPoint({halfWidth, 0, 5}).x, 800, 1e-2);
}

TEST_F(CameraTest, ScreenPointsGoBackToTheWorldPoint) {
    Camera* cam = MakeCamera({2, 5, -8}, {25, 30, 0});
    const Vector3 points[] = {{0, 0, 0}, {3, -1, 4}, {-6, 2, 10}};
    for (Vector3 p : points) {
        Vector3 s = cam->WorldToScreenPoint(p);
        // The way back needs the depth that WorldToScreenPoint left in s.z, since x and y alone
        // fix only a ray.
        ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
        ViewRay ray = cam->ScreenPointToRay(s);
        Vector3 toPoint = (p - ray.origin).Normalized();
        ExpectNear(ray.direction, toPoint, 1e-4f);
    }
    ViewRay centre = cam->ScreenPointToRay({400, 300, 0});
    ExpectNear(centre.direction, cam->GetTransform()->Forward(), 1e-5f);
    // Rays start on the near plane, not at the camera. Only for the central ray is that distance
    // exactly nearClipPlane.
    EXPECT_NEAR(Vector3::Distance(centre.origin, cam->GetTransform()->GetPosition()), cam->nearClipPlane, 1e-4);
}

TEST_F(CameraTest, OrthographicCamerasMapSizeToTheScreenHeight) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 4;
    // The size is half the visible height: 4 units up is the top edge, and 2 units up is 300 + 2 /
    // 4 * 300 = 450. Depth does not change the result.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 4, 50}).y, 600, 1e-2);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 2, 3}).y, 450, 1e-2);
    ExpectNear(cam->ScreenToWorldPoint({400, 450, 12}), {0, 2, 2}, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // Made first and enabled, yet never the main camera, because its tag differs.
    Camera* ui = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    second->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // A disabled camera and one on an inactive object both drop out of the list, which leaves the
    // untagged one.
    EXPECT_EQ(Camera::AllCameras(), std::vector<Camera*>{ui});
}

TEST_F(CameraTest, ScreenSizesStayUsable) {
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
    EXPECT_EQ(Screen::SafeArea().width, 1);
    Screen::SetSize(1080, 1920);
    Screen::SetSafeArea(Rect(0, 100, 1080, 1700));
    EXPECT_EQ(Screen::SafeArea().y, 100);
    Screen::Reset();
    // Reset drops the safe area that was set, so its height is 1920 and no longer 1700.
    EXPECT_EQ(Screen::SafeArea().height, 1920);
}

TEST_F(CameraTest, BadClipPlanesStillGiveFinitePoints) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Each of these values could lead to a division by zero or an inverted depth range. Only
    // finite coordinates are asked for, not a particular position.
    cam->nearClipPlane = 0;
    cam->farClipPlane = -1;
    cam->fieldOfView = 0;
    Vector3 s = cam->WorldToScreenPoint({1, 1, 10});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

}  // namespace
