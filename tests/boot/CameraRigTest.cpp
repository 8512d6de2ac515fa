// The levels' camera rig in the real first level: whatever the car does, the player sees it.
#include <gtest/gtest.h>

#include "boot/GameHost.h"
#include "boot/PlayerBot.h"
#include "camera/CameraMaster.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/support/TempDir.h"
#include "platform/ui/UISystem.h"

namespace {

using Platform::Vector3;

// The screen size is the process's: put it back, or later runs in this program see another screen.
class CameraRigTest : public Testing::TempDirTest {
protected:
    void TearDown() override { Platform::Screen::Reset(); }
};

TEST_F(CameraRigTest, ThePlayersCarStaysOnScreenAndNearWhileItDrivesDownTheTrack) {
    Zo::Boot::GameHost game({dir.string(), LASTSPOT_SOURCE_DIR "/content"});
    ASSERT_TRUE(game.Start()) << game.Error();
    auto* ui = game.GetEngine().GetSystem<Platform::UISystem>();
    ASSERT_NE(ui, nullptr);
    ui->SetScreenSize(540, 960);
    game.RunFrames(60);

    Zo::Boot::ScreenReader eyes;
    eyes.Find(game.GetEngine().Scenes());
    ASSERT_TRUE(eyes.Valid());
    const Vector3 start = eyes.Look().carPosition;
    auto* master = game.GetEngine().Scenes().FindObjectOfType<Game::CameraMaster>();
    ASSERT_NE(master, nullptr);

    // Hold the finger in the lower middle of the screen: the car drives straight up the track.
    Zo::Boot::ApplyFinger(*ui, {{Zo::Boot::FingerAction::Kind::Down, {270, 300}}});
    for (int second = 1; second <= 3; ++second) {
        game.RunFrames(60);
        const Zo::Boot::BotView& view = eyes.Look();
        ASSERT_TRUE(view.carOnTrack);
        const Platform::Camera* camera = Platform::Camera::Main();
        ASSERT_NE(camera, nullptr);
        const Vector3 screen = camera->WorldToScreenPoint(view.carPosition);
        EXPECT_GT(screen.x, 0.1f * 540) << "second " << second;
        EXPECT_LT(screen.x, 0.9f * 540) << "second " << second;
        EXPECT_GT(screen.y, 0.1f * 960) << "second " << second;
        EXPECT_LT(screen.y, 0.8f * 960) << "second " << second;
        // Followed, not watched from the start line: the car keeps its size on screen.
        EXPECT_GT(screen.z, 0);
        EXPECT_LT(screen.z, 45.0f) << "second " << second;
        EXPECT_EQ(camera->GetTransform()->Forward().x, 0.0f) << "screen up stays down the track";
    }
    EXPECT_GT(eyes.Look().carPosition.z - start.z, 20.0f) << "the car did drive";
    EXPECT_EQ(master->CurrentCamera()->GetGameObject()->GetName(), "GameStart") << "the level started";
}

}  // namespace
