/*
 * Checks which graphic a screen point hits. The first test is a table: each row gets a freshly
 * built scene, may alter it through a callback, and compares the name of the graphic that Raycast
 * returns. The second builds two overlapping canvases and checks the whole front-to-back list from
 * RaycastAll, then the single hit once their sorting orders are equal. Hits are compared by object
 * name, with a miss turned into the name "none".
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/support/UIWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace {

// Mapping null to "none" lets a miss stand in the expected column like any other result.
std::string NameOf(const Graphic* g) { return g ? g->GetGameObject()->GetName() : std::string("none"); }

// Screen 1080 x 1920, canvas scale 1, centre (540, 960):
//   Back     full-screen image
//   Panel    400 x 400 image at the centre
//     Button 200 x 100 image at the centre of the panel
//     Label  text over the button (not a target)
//   Overlay  200 x 200 image at (+300, 0), inactive
struct RaycastScene : UIWorld {
    RaycastScene() {
        canvas = MakeCanvas();
        back = MakeFullImage(canvas, "Back");
        panel = MakeImage(canvas, "Panel", {0, 0}, {400, 400});
        button = MakeImage(panel->GetRectTransform(), "Button", {0, 0}, {200, 100});
        // Added after the button with the same 200 x 100 rectangle, so it is the later sibling at
        // the centre. The rows that expect "Button" there therefore also check that the text takes
        // no hit.
        RectTransform* label = MakeRect(panel->GetRectTransform(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {0.5f, 0.5f}, {0, 0}, {200, 100});
        label->GetGameObject()->AddComponent<Text>()->text = "Play";
        overlay = MakeImage(canvas, "Overlay", {300, 0}, {200, 200});
        overlay->GetGameObject()->SetActive(false);
    }
    RectTransform* canvas = nullptr;
    Image* back = nullptr;
    Image* panel = nullptr;
    Image* button = nullptr;
    Image* overlay = nullptr;
};

const Vector2 kCentre{540, 960};
// In x the panel spans 340 to 740 and the button 440 to 640, so 690 meets the panel alone. The
// overlay spans 740 to 940, so at 840 only Back lies beneath it.
const Vector2 kPanelEdge{540 + 150, 960};  // inside the panel, outside the button
const Vector2 kOverlay{540 + 300, 960};

TEST(Raycast, PicksTheTopMostTargetUnderThePoint) {
    using S = RaycastScene;
    struct Case {
        const char* name;
        // Left null when the scene is used as built; the loop tests it first, because calling an
        // empty std::function throws.
        std::function<void(S&)> change;
        Vector2 point;
        const char* expected;
    };
    const Case cases[] = {
        {"later child over its parent", nullptr, kCentre, "Button"},
        {"parent where the child is not", nullptr, kPanelEdge, "Panel"},
        {"inactive objects are skipped", nullptr, kOverlay, "Back"},
        {"activated overlay is hit", [](S& t) { t.overlay->GetGameObject()->SetActive(true); }, kOverlay,
         "Overlay"},
        {"non-target graphic lets touches through",
         [](S& t) { t.button->raycastTarget = false; }, kCentre, "Panel"},
        {"disabled graphic is skipped", [](S& t) { t.button->SetEnabled(false); }, kCentre, "Panel"},
        {"a group that does not block hides its subtree",
         [](S& t) {
             // The group sits on the panel but the button below it is let through as well, so the
             // hit falls to Back.
             t.panel->GetGameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         kCentre, "Back"},
        {"a disabled group counts for nothing",
         [](S& t) {
             auto* g = t.panel->GetGameObject()->AddComponent<CanvasGroup>();
             g->blocksRaycasts = false;
             g->SetEnabled(false);
         },
         kCentre, "Button"},
        {"a group ignoring its parents opens its own subtree again",
         [](S& t) {
             t.panel->GetGameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             // Only ignoreParentGroups is set here; the button's group keeps its own default for
             // blocking.
             t.button->GetGameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         kCentre, "Button"},
        {"moving a sibling first puts it underneath",
         [](S& t) { t.panel->GetTransform()->SetAsFirstSibling(); }, kCentre, "Back"},
        {"a rectangle scaled to nothing is not hit",
         [](S& t) { t.button->GetTransform()->SetLocalScale({0, 0, 0}); }, kCentre, "Panel"},
        {"a disabled canvas takes no touches", [](S& t) {
             t.canvas->GetGameObject()->GetComponent<Canvas>()->SetEnabled(false); }, kCentre, "none"},
        {"outside every rectangle", nullptr, {-10, 960}, "none"},
    };
    for (const Case& c : cases) {
        RaycastScene fresh;  // each case on a scene of its own
        if (c.change) c.change(fresh);
        EXPECT_EQ(NameOf(fresh.ui->Raycast(c.point)), c.expected) << c.name;
    }
}

// High is created first, so scene order alone would put Low on top; sorting order 5 against 0
// reverses that. Within Low, the button is the later sibling and comes before the full image.
TEST(Raycast, CanvasesStackBySortingOrderThenSceneOrder) {
    UIWorld w;
    RectTransform* high = UIWorld::MakeCanvas("High", 5);
    UIWorld::MakeFullImage(high, "HighImage");
    RectTransform* low = UIWorld::MakeCanvas("Low", 0);
    UIWorld::MakeFullImage(low, "LowImage");
    UIWorld::MakeImage(low, "LowButton", {0, 0}, {100, 100});

    std::vector<Graphic*> hits;
    w.ui->RaycastAll(kCentre, hits);
    std::vector<std::string> names;
    for (Graphic* g : hits) names.push_back(NameOf(g));
    EXPECT_EQ(names, (std::vector<std::string>{"HighImage", "LowButton", "LowImage"}));

    high->GetGameObject()->GetComponent<Canvas>()->sortingOrder = 0;  // a tie: the later canvas is on top
    EXPECT_EQ(NameOf(w.ui->Raycast(kCentre)), "LowButton");
}

}  // namespace
