// The authored input canvases: each loads cleanly, and its input manager starts a control that
// answers touches injected into the UI system.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "input/DragInput.h"
#include "input/Joystick.h"
#include "input/SwerveInput.h"
#include "input/support/InputWorld.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Instantiate.h"

using namespace Zo::InputSystem;
using Platform::Vector2;

namespace {

class InputCanvasTemplateTest : public ::testing::Test, public InputTest::InputScene {};

TEST_F(InputCanvasTemplateTest, EachCanvasStartsItsControlAndRaisesHoldEvents) {
    struct Case {
        const char* path;
        const std::type_info& control;
        Vector2 pressVector;  // what hold start carries at the first press
    } cases[] = {
        {"templates/ui/InputCanvas", typeid(DragInput), {0, 1}},  // the game's control
        {"templates/ui/JoystickInputCanvas", typeid(Joystick), {0, 0}},
        {"templates/ui/SwerveInputCanvas", typeid(SwerveInput), {0, 0}},
    };
    Platform::ContentDatabase db(LASTSPOT_SOURCE_DIR "/content");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        journal.clear();
        Platform::GameObject* tpl = db.GetTemplate(c.path);
        ASSERT_NE(tpl, nullptr);
        EXPECT_TRUE(db.Errors().empty()) << db.Errors().front();
        Platform::GameObject* go = Platform::Instantiate(tpl);
        auto* inputManager = go->GetComponent<Zo::Managers::InputManager>();
        ASSERT_NE(inputManager, nullptr);
        InputControl* control = inputManager->controlSystem.Get();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(typeid(*control), c.control);
        EXPECT_EQ(control->GetGameObject()->GetParent(), go);  // the clone's own area
        inputManager->Initialize();
        Frame();

        Down({540, 960});
        Move({700, 900});
        Up({700, 900});
        std::string kinds;
        for (const auto& r : journal) kinds += r.kind;
        EXPECT_EQ(kinds, "SMF");
        ASSERT_FALSE(journal.empty());
        EXPECT_FLOAT_EQ(journal[0].x, c.pressVector.x);
        EXPECT_FLOAT_EQ(journal[0].y, c.pressVector.y);
        // Off the screen for the next case.
        Platform::Destroy(go);
        Frame();
    }
}

}  // namespace
