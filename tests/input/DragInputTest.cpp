#include <gtest/gtest.h>

#include "core/events/EventArgs.h"
#include "core/events/EventTypes.h"
#include "input/DragInput.h"
#include "input/support/InputWorld.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

using namespace Zo::InputSystem;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr float kTol = 1e-4f;

class DragInputTest : public ::testing::Test, public InputTest::InputScene {
protected:
    void SetUp() override {
        drag = Build<DragInput>();
        drag->background = background;
        drag->arrow = graphicChild->GetTransform();
        drag->sensitivity = 1.0f;
        drag->showDuration = 0.1f;
        manager->Initialize();
        width = drag->GetRectSize().x;
        ASSERT_GT(width, 0.0f);
    }
    void LevelLoaded() {
        const Zo::Managers::Events::LevelLoadedArgs args(0, 10, false, true, false);
        Bus().InvokeEvent(Zo::Managers::Events::EventTypes::LevelLoaded, &args);
    }
    // Slides the finger sideways by dx pixels in total, in `steps` moves.
    void Slide(Vector2& at, float dx, int steps) {
        for (int i = 0; i < steps; ++i) {
            at.x += dx / static_cast<float>(steps);
            Move(at);
        }
    }
    Vector3 ArrowPointsAt() const { return graphicChild->GetTransform()->GetLocalRotation() * Vector3::up(); }

    DragInput* drag = nullptr;
    float width = 0;
};

TEST_F(DragInputTest, PressAfterLevelLoadStartsPointingUpWhateverTheDialDidBefore) {
    Vector2 at{540, 960};
    Down(at);
    Slide(at, 100, 2);
    Up(at);
    ASSERT_GT(std::abs(drag->GetInputData().x), 0.1f);

    LevelLoaded();
    EXPECT_EQ(drag->GetXInput(), 0.0f);
    EXPECT_NEAR(ArrowPointsAt().y, 1.0f, kTol);
    journal.clear();
    Down({300, 300});
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].kind, 'S');
    EXPECT_NEAR(journal[0].x, 0.0f, kTol);
    EXPECT_NEAR(journal[0].y, 1.0f, kTol);
    EXPECT_EQ(journal[0].z, 0.0f);
}

TEST_F(DragInputTest, VerticalDragKeepsTheDirection) {
    Vector2 at{540, 960};
    Down(at);
    Slide(at, -60, 1);  // turn the dial off its start first
    const Vector2 turned = drag->GetInputData();
    journal.clear();
    for (float y : {1000.0f, 1300.0f, 200.0f}) Move({at.x, y});
    const auto moves = Of('M');
    ASSERT_EQ(moves.size(), 3u);
    for (const auto& m : moves) {
        EXPECT_FLOAT_EQ(m.x, turned.x);
        EXPECT_FLOAT_EQ(m.y, turned.y);
        EXPECT_EQ(m.z, 0.0f);
    }
}

TEST_F(DragInputTest, SidewaysDragTurnsTheDialByItsShareOfTheAreaWidth) {
    struct Case {
        float sensitivity;
        float widths;  // total horizontal drag, in area widths (positive = right)
        int steps;
        Vector2 expected;
    } cases[] = {
        {1.0f, 0.25f, 1, {1, 0}},     // a quarter turn to the right
        {1.0f, 0.25f, 5, {1, 0}},     // however it is cut into moves
        {1.0f, -0.25f, 3, {-1, 0}},   // to the left
        {1.0f, 0.5f, 4, {0, -1}},     // half a turn
        {2.0f, 0.125f, 2, {1, 0}},    // twice as sensitive: half the drag
        {1.0f, 1.25f, 6, {1, 0}},     // past a full turn the angle is not wrapped but points the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sensitivity " << c.sensitivity << ", widths " << c.widths);
        LevelLoaded();
        drag->sensitivity = c.sensitivity;
        journal.clear();
        Vector2 at{540, 960};
        Down(at);
        Slide(at, c.widths * width, c.steps);
        const auto moves = Of('M');
        ASSERT_EQ(moves.size(), static_cast<size_t>(c.steps));
        EXPECT_NEAR(moves.back().x, c.expected.x, kTol);
        EXPECT_NEAR(moves.back().y, c.expected.y, kTol);
        EXPECT_NEAR(drag->GetXInput(), -360.0f * c.sensitivity * c.widths, 1e-2f);
        // The arrow shows the same direction.
        EXPECT_NEAR(ArrowPointsAt().x, c.expected.x, kTol);
        EXPECT_NEAR(ArrowPointsAt().y, c.expected.y, kTol);
        Up(at);
    }
}

TEST_F(DragInputTest, ReleaseAndPressAgainCarryTheDirectionReached) {
    Vector2 at{540, 960};
    Down(at);
    Slide(at, width / 8, 2);  // 45 degrees to the right
    const Vector2 reached = drag->GetInputData();
    EXPECT_NEAR(reached.x, std::sqrt(0.5f), kTol);
    EXPECT_NEAR(reached.y, std::sqrt(0.5f), kTol);
    Up(at);
    Down({100, 1800});
    const auto finishes = Of('F');
    const auto starts = Of('S');
    ASSERT_EQ(finishes.size(), 1u);
    ASSERT_EQ(starts.size(), 2u);
    for (const auto& r : {finishes[0], starts[1]}) {
        EXPECT_FLOAT_EQ(r.x, reached.x);
        EXPECT_FLOAT_EQ(r.y, reached.y);
        EXPECT_EQ(r.z, 0.0f);
    }
}

TEST_F(DragInputTest, TheLevelResetStaysRegisteredThroughLevelEnds) {
    // Level listeners are dropped at every level end; the dial's reset is not one of them.
    Bus().InvokeEvent(Zo::Managers::Events::EventTypes::LevelFinish);
    Vector2 at{540, 960};
    Down(at);
    Slide(at, 90, 1);
    Up(at);
    LevelLoaded();
    EXPECT_EQ(drag->GetXInput(), 0.0f);
    EXPECT_EQ(drag->GetInputData(), (Vector2{0, 1}));
}

TEST_F(DragInputTest, DrivenDirectlyByHandlerCalls) {
    // A bot may also call the handlers itself; the same events go out.
    Platform::PointerEventData e;
    e.position = {540, 960};
    drag->OnPointerDown(e);
    e.delta = {-width / 4, 0};
    e.position += e.delta;
    drag->OnDrag(e);
    drag->OnPointerUp(e);
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].kind, 'S');
    EXPECT_EQ(journal[1].kind, 'M');
    EXPECT_NEAR(journal[1].x, -1.0f, kTol);
    EXPECT_NEAR(journal[1].y, 0.0f, kTol);
    EXPECT_EQ(journal[2].kind, 'F');
    EXPECT_NEAR(journal[2].x, -1.0f, kTol);
}

}  // namespace
