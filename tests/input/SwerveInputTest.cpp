/*
 * Checks that a drag on the control is reported as the total offset from the touch-down point,
 * measured in screen widths on both axes. The fixture puts the control on the full-screen area,
 * the tests inject touches one frame apart, and the resulting hold events are read back from the
 * journal. SetInput decides whether the area takes touches.
 */
#include <gtest/gtest.h>

#include "input/SwerveInput.h"
#include "input/support/InputWorld.h"

using namespace Zo::InputSystem;
using Platform::Vector2;

namespace {

constexpr float kTol = 1e-5f;

class SwerveInputTest : public ::testing::Test, public InputTest::InputScene {
protected:
    void SetUp() override {
        // The width has to be set before Initialize, which turns a sensitivity of 1 into 1/800 per
        // pixel.
        ui->SetScreenSize(800, 1200);
        swerve = Build<SwerveInput>();
        swerve->sensitivity = 1.0f;
        manager->Initialize();
    }
    SwerveInput* swerve = nullptr;
};

TEST_F(SwerveInputTest, TheValueIsTheTotalOffsetFromTouchDownInScreenWidths) {
    EXPECT_FLOAT_EQ(swerve->sensitivity, 1.0f / 800.0f);
    // However many callbacks the drag is cut into, it ends on (500 - 100) / 800 = 0.5.
    for (int steps : {1, 3, 17}) {
        SCOPED_TRACE(testing::Message() << steps << " drag callbacks");
        journal.clear();
        Down({100, 600});
        for (int i = 1; i <= steps; ++i)
            Move({100 + 400.0f * static_cast<float>(i) / static_cast<float>(steps),
                  600 + 240.0f * static_cast<float>(i) / static_cast<float>(steps)});
        ASSERT_EQ(Of('M').size(), static_cast<size_t>(steps));
        EXPECT_NEAR(Of('M').back().x, 0.5f, kTol);
        EXPECT_NEAR(Of('M').back().y, 0.3f, kTol);  // vertical offsets are per screen width too
        Up({500, 840});
    }
}

TEST_F(SwerveInputTest, OneRecordCarriesEveryEventAndStartAndFinishAreZero) {
    Down({400, 600});
    Move({300, 650});
    Move({200, 700});
    Up({200, 700});
    ASSERT_EQ(journal.size(), 4u);
    for (const auto& r : journal) EXPECT_EQ(r.record, &swerve->GetAxisArgs());
    EXPECT_EQ(journal.front().kind, 'S');
    EXPECT_EQ(journal.back().kind, 'F');
    for (const auto& r : {journal.front(), journal.back()}) {
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.z, 0.0f);
    }
    // Index 2 is the second move: (200 - 400) / 800 = -0.25, counted from touch-down and not from
    // the first move.
    EXPECT_NEAR(journal[2].x, -0.25f, kTol);
    // The next touch counts from its own touch-down point.
    journal.clear();
    Down({700, 100});
    Move({740, 100});
    EXPECT_NEAR(Of('M').back().x, 0.05f, kTol);
    EXPECT_NEAR(Of('M').back().y, 0.0f, kTol);
}

TEST_F(SwerveInputTest, SetInputOnlySwitchesWhetherTheAreaTakesTouches) {
    swerve->SetInput(false);
    EXPECT_FALSE(areaImage->raycastTarget);
    Down({400, 600});
    Up({400, 600});
    EXPECT_TRUE(journal.empty());
    swerve->SetInput(true);
    Down({400, 600});
    EXPECT_EQ(Of('S').size(), 1u);
}

}  // namespace
