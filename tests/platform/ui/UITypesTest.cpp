/*
 * Checks that UI component values arrive intact by two routes: loaded from JSON through
 * reflection, and copied by Instantiate. The loading test fills components in a detached tree
 * through TableLoadContext, then adds the tree to a scene and reads the resulting layout. The
 * cloning test compares a copy that keeps its layout values with one placed at a given position.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Instantiate.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/support/UIWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITypes.h"

using namespace Platform;

namespace {

// Reads fields as the content loader does: assets from a table, errors collected.
class TableLoadContext final : public LoadContext {
public:
    // Holds plain pointers and owns nothing, so an asset has to outlive the loads that name it and
    // the components that refer to it.
    std::map<std::string, DataAsset*> assets;
    // Grows over successive Load calls and is not cleared between them, so a count covers
    // everything loaded so far.
    std::vector<std::string> errors;

    void Error(std::string_view message) override { errors.emplace_back(message); }
    GameObject* ResolvePath(std::string_view) override { return nullptr; }
    DataAsset* ResolveAsset(std::string_view name, std::type_index) override {
        // The map's default comparison takes only std::string keys, hence the conversion. The
        // requested type is ignored, and an unknown name gives null.
        auto it = assets.find(std::string(name));
        return it == assets.end() ? nullptr : it->second;
    }
    GameObject* ResolveTemplate(std::string_view) override { return nullptr; }
    void PushField(std::string_view) override {}
    void PopField() override {}

    void Load(Component* c, const char* json) {
        const TypeInfo* t = c->GetTypeInfo();
        // A failed ASSERT returns from Load only; the calling test carries on with the component
        // unfilled.
        ASSERT_NE(t, nullptr);
        LoadFields(*t, AsReflected(*t, c), Json::parse(json), *this);
    }
};

class UITypesTest : public UIFixture {
protected:
    // Runs before the test body, so the types are registered before any field is loaded. The
    // fixture is built anew for each test, so registration can happen more than once in a process.
    UITypesTest() { RegisterUITypes(); }
};

TEST_F(UITypesTest, ContentFieldsLoadIntoADormantTreeThatLaysOutWhenItWakes) {
    Sprite coin;
    coin.texture = "ui/coin.png";
    TableLoadContext ctx;
    ctx.assets["Coin"] = &coin;

    auto root = Hierarchy::NewDetached("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    auto bar = Hierarchy::NewDetached("Bar");
    ctx.Load(bar->AddComponent<RectTransform>(),
             R"({"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 200],
                 "anchoredPosition": [0, 50]})");
    auto* image = bar->AddComponent<Image>();
    ctx.Load(image, R"({"sprite": "Coin", "color": [1, 0, 0, 1], "type": "Filled", "fillMethod": "Radial360",
                        "fillAmount": 3, "raycastTarget": false})");
    auto* label = bar->AddComponent<Text>();
    ctx.Load(label, R"({"text": "Level 3", "alignment": "MiddleCenter", "fontSize": 64})");
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();

    // The move empties bar, so the object is reached through the returned pointer from here on.
    // The child is attached before the root joins the scene, so both enter it together.
    GameObject* barObject = Hierarchy::AddChild(root.get(), std::move(bar));
    Hierarchy::AddRoot(*engine.Scenes().CreateScene("UI"), std::move(root));
    // Anchored along the bottom edge with a bottom pivot: full width 1080, height 200, raised by
    // 50.
    EXPECT_EQ(barObject->GetComponent<RectTransform>()->GetScreenRect(), Rect(0, 50, 1080, 200));
    EXPECT_EQ(image->sprite.Get(), &coin);
    EXPECT_EQ(image->type, Image::Type::Filled);
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Radial360);
    // The JSON gave 3, and the fill amount is held to at most 1.
    EXPECT_FLOAT_EQ(image->GetFillAmount(), 1.0f);
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(label->fontSize, 64);

    // Both values are bad and both are reported, so the first error does not stop the load. The
    // type keeps its earlier value.
    ctx.Load(image, R"({"type": "Stretchy", "fillAmount": "full"})");
    EXPECT_EQ(ctx.errors.size(), 2u);
    EXPECT_EQ(image->type, Image::Type::Filled);
}

TEST_F(UITypesTest, ClonesKeepTheirLayoutValuesOrTheGivenPlacement) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* left = MakeRect(canvas, "Left", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200});
    RectTransform* wide = MakeRect(canvas, "Wide", {0, 0}, {1, 0}, {0, 0}, {0, 400}, {0, 300});
    RectTransform* row = MakeRect(left, "Row", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {50, 30});
    auto* slider = row->GetGameObject()->AddComponent<Slider>();
    slider->SetValue(0.3f);
    auto* button = row->GetGameObject()->AddComponent<Button>();
    button->interactable = false;

    // Under another parent the clone sits at the same anchored position, now against that parent.
    GameObject* copy = Instantiate(row->GetGameObject(), wide->GetTransform());
    auto* copyRect = copy->GetComponent<RectTransform>();
    EXPECT_EQ(copyRect->GetAnchoredPosition(), Vector2(-10, -20));
    // The wide rectangle's top-right corner is (1080, 700). The copy's own top-right is 10 left
    // and 20 below it, which puts its lower-left corner at (1020, 650).
    EXPECT_EQ(copyRect->GetScreenRect(), Rect(1080 - 10 - 50, 400 + 300 - 20 - 30, 50, 30));
    EXPECT_FLOAT_EQ(copy->GetComponent<Slider>()->GetValue(), 0.3f);
    EXPECT_FALSE(copy->GetComponent<Button>()->interactable);

    // Placed by position, the clone stays where it was put.
    GameObject* placed = Instantiate(row->GetGameObject(), Vector3(600, 700, 0), Quaternion::Identity(),
                                     wide->GetTransform());
    // The given position is a world position and applies to the pivot, whatever anchored position
    // the original had.
    Vector3 at = placed->GetTransform()->GetPosition();
    EXPECT_NEAR(at.x, 600, 1e-3f);
    EXPECT_NEAR(at.y, 700, 1e-3f);
    // The pivot (top-right) at (600, 700): anchored from the wide rect's top-right corner (1080, 700).
    Vector2 anchored = placed->GetComponent<RectTransform>()->GetAnchoredPosition();
    EXPECT_NEAR(anchored.x, -480, 1e-3f);
    EXPECT_NEAR(anchored.y, 0, 1e-3f);
}

}  // namespace
