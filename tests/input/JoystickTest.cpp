#include <gtest/gtest.h>

#include "input/Joystick.h"
#include "input/support/InputWorld.h"
#include "platform/core/Transform.h"

using namespace Zo::InputSystem;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr float kTol = 1e-4f;

// On the default 1080 x 1920 screen the canvas is at scale 1: area units are pixels.
class JoystickTest : public ::testing::Test, public InputTest::InputScene {
protected:
    void SetUp() override {
        stick = Build<Joystick>();
        stick->background = background;
        stick->handler = graphicChild->GetTransform();
        stick->handlerRange = 75;
        stick->showDuration = 0.1f;
        manager->Initialize();
        ASSERT_EQ(stick->GetRectSize(), (Vector2{1080, 1920}));
    }
    Vector3 Knob() const { return graphicChild->GetTransform()->GetLocalPosition(); }
    Vector3 Base() const { return background->GetTransform()->GetLocalPosition(); }

    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, FingerPastTheRimGivesAUnitVectorAndAMoveableBaseFollows) {
    struct Case {
        bool moveable;
        float baseShift;     // how far the base has moved right after the finger went 150 right
        float backX;         // x after the finger comes back 10 units
    } cases[] = {
        {true, 75.0f, 65.0f / 75.0f},  // 0.8666...: relative to the moved base
        {false, 0.0f, 1.0f},           // 140 units out: still on the rim
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveable ? "moveable" : "fixed");
        journal.clear();
        stick->moveable = c.moveable;
        Down({540, 960});
        const Vector3 baseAtPress = Base();
        EXPECT_EQ(Knob(), Vector3::zero());
        Move({690, 960});
        ASSERT_EQ(Of('M').size(), 1u);
        EXPECT_NEAR(Of('M')[0].x, 1.0f, kTol);
        EXPECT_NEAR(Of('M')[0].y, 0.0f, kTol);
        EXPECT_NEAR(Knob().x, 75.0f, kTol);  // the knob sits on the rim
        EXPECT_NEAR(stick->GetStartPoint().x, 540.0f + c.baseShift, kTol);
        EXPECT_NEAR(Base().x - baseAtPress.x, c.baseShift, kTol);
        Move({680, 960});
        EXPECT_NEAR(Of('M')[1].x, c.backX, kTol);
        EXPECT_NEAR(Of('M')[1].y, 0.0f, kTol);
        Up({680, 960});
    }
}

TEST_F(JoystickTest, InsideTheRimTheVectorIsTheOffsetOverTheRange) {
    Down({540, 960});
    Move({570, 1000});  // 30 right, 40 up
    ASSERT_EQ(Of('M').size(), 1u);
    EXPECT_NEAR(Of('M')[0].x, 30.0f / 75.0f, kTol);
    EXPECT_NEAR(Of('M')[0].y, 40.0f / 75.0f, kTol);
    EXPECT_NEAR(Knob().x, 30.0f, kTol);
    EXPECT_NEAR(Knob().y, 40.0f, kTol);
    // The base appeared under the finger: relative to the area's centre.
    EXPECT_NEAR(Base().x, 0.0f, kTol);
    EXPECT_NEAR(Base().y, 0.0f, kTol);
}

TEST_F(JoystickTest, EveryPressStartsAtZeroAndEveryReleaseFinishesAtZero) {
    // Released without moving, after moving inside, and after moving past the rim.
    const Vector2 ends[] = {{540, 960}, {560, 930}, {900, 100}};
    for (Vector2 end : ends) {
        SCOPED_TRACE(testing::Message() << "released at " << end.x << ", " << end.y);
        journal.clear();
        Down({540, 960});
        if (end != Vector2{540, 960}) Move(end);
        Up(end);
        ASSERT_EQ(Of('S').size(), 1u);
        ASSERT_EQ(Of('F').size(), 1u);
        for (const auto& r : {Of('S')[0], Of('F')[0]}) {
            EXPECT_EQ(r.x, 0.0f);
            EXPECT_EQ(r.y, 0.0f);
            EXPECT_EQ(r.z, 0.0f);
        }
        EXPECT_EQ(stick->GetInputData(), Vector2::zero());
    }
}

TEST_F(JoystickTest, ARangeOfZeroGivesZeroInsteadOfNaN) {
    stick->handlerRange = 0;
    Down({540, 960});
    Move({600, 900});
    ASSERT_EQ(Of('M').size(), 1u);
    EXPECT_EQ(Of('M')[0].x, 0.0f);
    EXPECT_EQ(Of('M')[0].y, 0.0f);
}

}  // namespace
