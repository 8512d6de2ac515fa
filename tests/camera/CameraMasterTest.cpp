/*
 * Checks how a CameraMaster picks the active virtual camera and drives its lens, noise and
 * framing, with the brain carrying the result to the main camera. The tests share a rig of two
 * virtual cameras following one car, which the fixture builds anew for each of them. Initialize
 * must come before the events and the setters; after that, stepped frames let the tweens and the
 * brain's blend run and the fields are read back.
 */
#include <gtest/gtest.h>

#include "camera/CameraMaster.h"
#include "camera/CameraTypes.h"
#include "core/support/ManagerWorld.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace {

using Game::CameraMaster;
using Game::CameraStates;
using Platform::GameObject;
using Platform::Vector3;
using Platform::VirtualCamera;
using Zo::Managers::Events::EventTypes;

// A one-second linear blend, so that stopping after half a second catches the values clearly
// between their start and their end.
Game::FramingBodyData Framing(Vector3 offset, Vector3 rotation, float distance) {
    Game::FramingBodyData f;
    f.offset = offset;
    f.rotation = rotation;
    f.distance = distance;
    f.duration = 1;
    f.ease = Platform::Ease::Linear;
    return f;
}

void Types() {
    Zo::RegisterCoreHelperTypes();
    Game::RegisterCameraTypes();
}

// A level's rig: a main camera with its brain, a default camera and a game-start camera
// (switched off as authored), both framing the car, and the director over them.
class CameraMasterTest : public ::testing::Test, public Testing::ManagerWorld {
protected:
    // The ManagerWorld base is built first, so the engine exists by the time the body creates
    // objects in it.
    CameraMasterTest() : ManagerWorld({.engine = {.types = &Types}}) {
        GameObject* view = GameObject::Create("Main Camera");
        view->SetTag("MainCamera");
        camera = view->AddComponent<Platform::Camera>();
        brain = view->AddComponent<Platform::CameraBrain>();
        // Long enough that the brain is still blending one frame after a switch, and short enough
        // that sixty more frames finish it.
        brain->blendTime = 0.5f;

        car = GameObject::Create("Car")->GetTransform();
        defaultCamera = MakeCamera("Default", 30, 20, true);
        startCamera = MakeCamera("GameStart", 45, 30, false);

        GameObject* rig = GameObject::Create("Cameras");
        master = rig->AddComponent<CameraMaster>();
        // Both entries name LevelStart and differ in the flag before it; raising the event brings
        // in the second one, where the flag is true.
        master->cameras.push_back({"Default", defaultCamera, false, EventTypes::LevelStart});
        master->cameras.push_back({"Game Start Camera", startCamera, true, EventTypes::LevelStart});
        // The order matters: index 0 is what FramingStates::Default selects and index 1 is
        // Customer. Their distances, 30 and 10, lie on either side of the default camera's 20, so
        // the direction of a blend shows which one is running.
        master->framingDatas.push_back(Framing({0, 0, 10}, {40, 0, 0}, 30));
        master->framingDatas.push_back(Framing({0, 0, 2}, {20, 0, 0}, 10));
    }

    VirtualCamera* MakeCamera(const char* name, float pitch, float distance, bool active) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetEulerAngles({pitch, 0, 0});
        auto* v = go->AddComponent<VirtualCamera>();
        v->follow = car;
        auto* body = go->AddComponent<Platform::FramingFollow>();
        body->cameraDistance = distance;
        // No noise at the start, so nothing shakes the compared positions, and the noise test can
        // count its first step from zero.
        go->AddComponent<Platform::CameraNoise>()->amplitudeGain = 0;
        go->SetActive(active);
        return v;
    }

    // Borrowed pointers into the scene; the fixture never deletes them.
    Platform::Camera* camera = nullptr;
    Platform::CameraBrain* brain = nullptr;
    Platform::Transform* car = nullptr;
    VirtualCamera* defaultCamera = nullptr;
    VirtualCamera* startCamera = nullptr;
    CameraMaster* master = nullptr;
};

TEST_F(CameraMasterTest, LevelStartSwitchesToTheGameStartCameraOnceAndForAll) {
    master->Initialize();
    EXPECT_TRUE(defaultCamera->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(startCamera->GetGameObject()->IsActiveSelf()) << "left as authored";
    EXPECT_EQ(master->CurrentCamera(), defaultCamera);
    // The brain chooses its live camera while frames run, so the choice can't be read straight
    // after Initialize.
    engine.StepFrames(2);
    EXPECT_EQ(brain->LiveCamera(), defaultCamera);

    // The second raise must change nothing: the start camera stays on and the default one stays
    // off instead of the two swapping back.
    for (int raise = 0; raise < 2; ++raise) {
        Bus().InvokeEvent(EventTypes::LevelStart);
        EXPECT_FALSE(defaultCamera->GetGameObject()->IsActiveSelf());
        EXPECT_TRUE(startCamera->GetGameObject()->IsActiveSelf()) << "raise " << raise;
        EXPECT_EQ(master->CurrentCamera(), startCamera);
    }
    engine.StepFrames(1);
    EXPECT_EQ(brain->LiveCamera(), startCamera);
    EXPECT_TRUE(brain->IsBlending());
    engine.StepFrames(60);
    EXPECT_FALSE(brain->IsBlending());
    // The main camera stands where the game-start camera frames the car from.
    const Vector3 expected = car->GetPosition() - startCamera->GetTransform()->Forward() * 30.0f;
    // The 30 in the expected position is the distance MakeCamera gave the start camera. The blend
    // has to be over first, or the main camera would still be between the two views.
    EXPECT_NEAR((camera->GetTransform()->GetPosition() - expected).Magnitude(), 0.0f, 1e-3f);
}

TEST_F(CameraMasterTest, ANameThatSpellsNoStateStopsTheSetUpWithALogLine) {
    // Spaces are dropped wherever they stand, but the case of the letters counts. "Customer" fails
    // below because it is a framing state, not a camera state.
    for (const char* name : {"Default", "GameStartCamera", "Game Start Camera", " Game  Start Camera "})
        EXPECT_TRUE(Game::ParseCameraState(name).has_value()) << name;
    for (const char* name : {"", "gamestartcamera", "Start", "Customer"})
        EXPECT_FALSE(Game::ParseCameraState(name).has_value()) << name;

    // Without its space this reads StartCamera, which spells no state. It is the second entry, so
    // the default camera before it is still the current one afterwards.
    master->cameras[1].name = "Start Camera";
    // The capture has to exist before Initialize, which writes the line.
    Platform::LogCapture log;
    master->Initialize();
    EXPECT_TRUE(log.Contains("Start Camera"));
    Bus().InvokeEvent(EventTypes::LevelStart);
    EXPECT_EQ(master->CurrentCamera(), defaultCamera) << "nothing was registered";
}

TEST_F(CameraMasterTest, SetFovKillsTheRunningTweenAndLeavesExactlyTheValue) {
    master->Initialize();
    // The ease argument makes 1.0f a duration in seconds. With two arguments the second is the
    // speed of a per-frame approach, and with one the value is set at once.
    master->SetFov(90, 1.0f, Platform::Ease::Linear);
    engine.StepFrames(10);
    EXPECT_GT(defaultCamera->lens.fieldOfView, 60.0f);
    master->SetFov(60);
    EXPECT_EQ(defaultCamera->lens.fieldOfView, 60.0f);
    // Sixty frames give a tween that was still alive the time to pull the lens up towards 90
    // again.
    engine.StepFrames(60);
    EXPECT_EQ(defaultCamera->lens.fieldOfView, 60.0f) << "the tween was not stopped";
    EXPECT_EQ(camera->fieldOfView, 60.0f) << "the brain hands the lens on";
}

TEST_F(CameraMasterTest, PerFrameApproachClosesItsShareOfTheGap) {
    master->Initialize();
    // The approach multiplies its speed by the last frame's delta time, so one frame of 0.01 s
    // fixes the factor for the sums below.
    engine.StepFrames(1, 0.01f);
    ASSERT_FLOAT_EQ(Platform::Time::DeltaTime(), 0.01f);
    defaultCamera->lens.fieldOfView = 60;
    // 0.01 x 5 = 0.05 of the gap of 10, so 60 becomes 60.5.
    master->SetFov(70, 5.0f);  // 5 % of the gap
    EXPECT_FLOAT_EQ(defaultCamera->lens.fieldOfView, 60.5f);
    master->SetFov(70, 100.0f);  // dt x speed = 1
    EXPECT_EQ(defaultCamera->lens.fieldOfView, 70.0f);
    // 0.01 x 1000 = 10; without the limit the lens would go to 70 + 10 x (40 - 70) = -230.
    master->SetFov(40, 1000.0f);  // above 1 acts as 1
    EXPECT_EQ(defaultCamera->lens.fieldOfView, 40.0f);

    // From 0 towards 2 at a share of 0.05 gives 0.1.
    master->SetNoiseAmplitude(2.0f, 5.0f);
    EXPECT_FLOAT_EQ(master->Noise()->amplitudeGain, 0.1f);
    // The tween needs 0.5 s and gets 0.05 s before the next call. That call has a share of 0.01 x
    // 200 = 2, which acts as 1 and lands on the value.
    master->SetNoiseAmplitude(3.0f, 0.5f, Platform::Ease::Linear);
    engine.StepFrames(5, 0.01f);
    master->SetNoiseAmplitude(1.0f, 200.0f);
    EXPECT_EQ(master->Noise()->amplitudeGain, 1.0f);
    // 0.6 s, past the end of the 0.5 s tween, which would have left the gain at 3.
    engine.StepFrames(60, 0.01f);
    EXPECT_EQ(master->Noise()->amplitudeGain, 1.0f) << "the noise tween was not stopped";
}

TEST_F(CameraMasterTest, ANewFramingStopsTheOldBlendWhereItIsAndBlendsOnFromThere) {
    master->Initialize();
    auto* body = defaultCamera->GetGameObject()->GetComponent<Platform::FramingFollow>();
    master->SetFramingData(Game::FramingStates::Default);
    // Half of the one-second blend from 20 to 30, so the distance is near 25; the checks ask just
    // for a value strictly between the ends.
    engine.StepSeconds(0.5f);
    const float halfway = body->cameraDistance;
    EXPECT_GT(halfway, 20.0f);
    EXPECT_LT(halfway, 30.0f);

    master->SetFramingData(Game::FramingStates::Customer);
    EXPECT_FALSE(master->framingDatas[0].IsBlending());
    EXPECT_EQ(master->CurrentFraming(), &master->framingDatas[1]);
    // One frame separates the two wrong outcomes: a blend restarted from 30 would show more than
    // halfway, and a jump to the end would show exactly 10.
    engine.StepFrames(1);
    EXPECT_LT(body->cameraDistance, halfway) << "the new blend starts where the old one stopped";
    EXPECT_GT(body->cameraDistance, 10.0f);
    // A little over the blend's one second, so that rounding of the frame times can't leave it
    // unfinished.
    engine.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(body->cameraDistance, 10.0f);
    EXPECT_NEAR(body->trackedObjectOffset.z, 2.0f, 1e-5f);
    EXPECT_NEAR(defaultCamera->GetTransform()->GetEulerAngles().x, 20.0f, 1e-3f);
}

}  // namespace
