/*
 * Checks how injected pointer events turn into callbacks on UI objects. DispatchScene builds a
 * canvas whose Recorder components write what they hear into a shared journal, and the tests
 * compare that list, order included, with the expected one. Events go in through Inject and are
 * dispatched when Frame runs, so nothing is heard before that. The tests cover bubbling to
 * ancestors, clicks against drags, a second finger, invalid events and targets that are destroyed
 * while pressed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/support/UIWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"

using namespace Platform;

namespace {

// Points at the log of the current DispatchScene and owns nothing. Components are created by
// AddComponent without arguments, so they find the log through this pointer. Because there is one
// pointer, two scenes must not be alive at the same time.
std::vector<std::string>* journal = nullptr;

// Rounds to the nearest whole number, so a small float error such as 539.9999 still prints as 540
// and the journal can be compared as text.
std::string Point(Vector2 p) {
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
           std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

// Writes every pointer callback it hears into the journal.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void OnPointerDown(const PointerEventData& e) override { Note("Down@" + Point(e.position), e); }
    void OnPointerUp(const PointerEventData& e) override { Note("Up@" + Point(e.position), e); }
    void OnPointerClick(const PointerEventData& e) override { Note("Click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(const PointerEventData& e) override { Note("Drag" + Point(e.delta), e); }
    void OnEndDrag(const PointerEventData& e) override { Note("EndDrag", e); }
    // Copy of the latest event, for fields that the journal does not show, such as pressPosition
    // and rawPointerPress.
    PointerEventData last;

private:
    void Note(const std::string& what, const PointerEventData& e) {
        last = e;
        // Entries look like "Area:Down@(540,960)". The check covers callbacks that arrive when no
        // scene is set, for instance while one is being torn down.
        if (journal) journal->push_back(GetName() + ":" + what);
    }
};

// Takes drags only, like a scrolling list.
class DragOnly : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Without down, up or click handlers this component does not compete for the press, so a
    // button inside it gets the press and the list comes into play when a drag begins.
    void OnBeginDrag(const PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(const PointerEventData& e) override { Note("Drag" + Point(e.delta)); }
    void OnEndDrag(const PointerEventData&) override { Note("EndDrag"); }

private:
    void Note(const std::string& what) {
        if (journal) journal->push_back(GetName() + ":" + what);
    }
};

using Journal = std::vector<std::string>;

const Vector2 kCentre{540, 960};

// Canvas at scale 1 on the 1080 x 1920 screen: a full-screen "Back" image and a 400 x 400 "Area"
// image at the centre, both recording.
struct DispatchScene : UIWorld {
    DispatchScene() {
        journal = &log;
        canvas = MakeCanvas();
        back = MakeFullImage(canvas, "Back")->GetGameObject();
        back->AddComponent<Recorder>();
        // Made after Back, so it lies on top and receives the presses at the centre.
        area = MakeImage(canvas, "Area", {0, 0}, {400, 400})->GetGameObject();
        areaRecorder = area->AddComponent<Recorder>();
    }
    // Runs before the members and the UIWorld base are destroyed, so a callback during their
    // teardown finds no journal and does not write to a dead log.
    ~DispatchScene() { journal = nullptr; }

    struct Event {
        char kind;  // 'd'own, 'm'ove, 'u'p, 'c'ancel
        int id;
        // Not used for a cancel, which carries no position.
        Vector2 p;
    };
    void Inject(const std::vector<Event>& events) {
        for (const Event& e : events) {
            switch (e.kind) {
                case 'd': ui->InjectPointerDown(e.id, e.p); break;
                case 'm': ui->InjectPointerMove(e.id, e.p); break;
                case 'u': ui->InjectPointerUp(e.id, e.p); break;
                // A kind other than 'd', 'm' or 'u' ends up here as a cancel.
                default: ui->InjectPointerCancel(e.id); break;
            }
        }
    }

    Journal log;
    RectTransform* canvas = nullptr;
    GameObject* back = nullptr;
    GameObject* area = nullptr;
    Recorder* areaRecorder = nullptr;
};

TEST(PointerDispatch, ADragReachesThePressedTargetWithDeltasEvenAfterLeavingIt) {
    DispatchScene s;
    s.Inject({{'d', 0, kCentre}, {'m', 0, {550, 960}}});
    EXPECT_TRUE(s.log.empty()) << "events wait for the next frame";
    s.Frame();
    s.Inject({{'m', 0, {570, 955}}, {'m', 0, {570, 955}}, {'m', 0, {2000, -100}}, {'u', 0, {2000, -100}}});
    s.Frame();
    // Deltas are measured from the previous position: 540 to 550 gives (10,0), and (570,955) to
    // (2000,-100) gives (1430,-1055). The repeated move to the same point makes no entry. The
    // release is outside Area, so there is no Click, and Up comes before EndDrag.
    EXPECT_EQ(s.log, (Journal{"Area:Down@(540,960)", "Area:BeginDrag", "Area:Drag(10,0)", "Area:Drag(20,-5)",
                          "Area:Drag(1430,-1055)", "Area:Up@(2000,-100)", "Area:EndDrag"}));
    EXPECT_EQ(s.areaRecorder->last.pressPosition, kCentre);
    EXPECT_EQ(s.areaRecorder->last.pointerPress, s.area);
    EXPECT_FALSE(s.ui->IsPointerDown());
}

TEST(PointerDispatch, APressBubblesToTheNearestAncestorWithAHandler) {
    DispatchScene s;
    GameObject* icon = UIWorld::MakeImage(s.area->GetComponent<RectTransform>(), "Icon", {0, 0}, {50, 50})->GetGameObject();
    s.Inject({{'d', 0, kCentre}});
    s.Frame();
    EXPECT_EQ(s.log, (Journal{"Area:Down@(540,960)"}));
    // The raw target is the topmost object that was hit, while pointerPress is the ancestor that
    // took the press.
    EXPECT_EQ(s.areaRecorder->last.rawPointerPress, icon);
    EXPECT_EQ(s.areaRecorder->last.pointerPress, s.area);

    // Releases the first press, because a second down of a pointer that is already down would be
    // ignored.
    s.Inject({{'u', 0, kCentre}});
    s.Frame();
    // With a handler of its own the icon takes the press, and Area hears nothing of it.
    icon->AddComponent<Recorder>();
    s.log.clear();
    s.Inject({{'d', 0, kCentre}});
    s.Frame();
    EXPECT_EQ(s.log, (Journal{"Icon:Down@(540,960)"}));
}

TEST(PointerDispatch, TouchesOffTheScreenReachFullScreenTargetsWithTheirRawPosition) {
    DispatchScene s;
    // One point lies left of the screen and the other on its far corner. Both must find Back, and
    // the callbacks must get the coordinates as injected, not moved onto the screen. The presses
    // use different ids but do not overlap.
    s.Inject({{'d', 0, {-20, 500}}, {'u', 0, {-20, 500}}, {'d', 1, {1080, 1920}}, {'u', 1, {1080, 1920}}});
    s.Frame();
    EXPECT_EQ(s.log, (Journal{"Back:Down@(-20,500)", "Back:Up@(-20,500)", "Back:Click", "Back:Down@(1080,1920)",
                          "Back:Up@(1080,1920)", "Back:Click"}));
}

TEST(PointerDispatch, AButtonClicksOnlyWhenReleasedOverIt) {
    struct Case {
        const char* name;
        std::vector<DispatchScene::Event> events;
        bool interactable;
        bool groupInteractable;
        int clicks;
    };
    // The button covers x 440 to 640 and y 910 to 1010, so in and in2 are over it and out is not.
    const Vector2 in{540, 960}, in2{560, 970}, out{100, 100};
    const Case cases[] = {
        {"tap", {{'d', 0, in}, {'u', 0, in}}, true, true, 1},
        {"moved within", {{'d', 0, in}, {'m', 0, in2}, {'u', 0, in2}}, true, true, 1},
        {"released outside", {{'d', 0, in}, {'m', 0, out}, {'u', 0, out}}, true, true, 0},
        {"out and back in", {{'d', 0, in}, {'m', 0, out}, {'m', 0, in2}, {'u', 0, in2}}, true, true, 1},
        {"pressed outside, released over it", {{'d', 0, out}, {'m', 0, in}, {'u', 0, in}}, true, true, 0},
        {"cancelled", {{'d', 0, in}, {'c', 0, {}}}, true, true, 0},
        {"not interactable", {{'d', 0, in}, {'u', 0, in}}, false, true, 0},
        {"in a group that is not interactable", {{'d', 0, in}, {'u', 0, in}}, true, false, 0},
    };
    // What counts is that press and release are both over the button; leaving it in between does
    // no harm. However the press ends, and also when it was never accepted, the button must not be
    // left pressed.
    for (const Case& c : cases) {
        DispatchScene s;
        GameObject* go = UIWorld::MakeImage(s.canvas, "Button", {0, 0}, {200, 100})->GetGameObject();
        auto* button = go->AddComponent<Button>();
        button->interactable = c.interactable;
        go->AddComponent<CanvasGroup>()->interactable = c.groupInteractable;
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        s.Inject(c.events);
        s.Frame();
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_FALSE(button->IsPressed()) << c.name;
    }
}

TEST(PointerDispatch, ADragTakesThePressAwayFromAControlInsideTheDragArea) {
    // The move is 5 units. At threshold 0 it starts a drag on List, which takes the press from the
    // button, so no click follows. At 20 it stays a tap.
    for (float threshold : {0.0f, 20.0f}) {
        DispatchScene s;
        s.ui->SetDragThreshold(threshold);
        GameObject* list = UIWorld::MakeImage(s.canvas, "List", {0, 0}, {600, 600})->GetGameObject();
        list->AddComponent<DragOnly>();
        GameObject* go = UIWorld::MakeImage(list->GetComponent<RectTransform>(), "Button", {0, 0}, {200, 100})
                             ->GetGameObject();
        auto* button = go->AddComponent<Button>();
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });

        s.Inject({{'d', 0, kCentre}, {'m', 0, {545, 960}}});
        s.Frame();
        // Checked while the pointer is still down, as the button has to lose its pressed state
        // when the drag begins and not just at the release.
        EXPECT_EQ(button->IsPressed(), threshold > 0) << "threshold " << threshold;
        s.Inject({{'u', 0, {545, 960}}});
        s.Frame();
        if (threshold > 0) {
            EXPECT_EQ(clicks, 1) << "a move under the threshold is no drag";
            EXPECT_TRUE(s.log.empty());
        } else {
            EXPECT_EQ(clicks, 0) << "the drag took the press";
            EXPECT_EQ(s.log, (Journal{"List:BeginDrag", "List:Drag(5,0)", "List:EndDrag"}));
        }
    }
}

TEST(PointerDispatch, OnlyTheFirstFingerDrivesTheUI) {
    DispatchScene s;
    // Centred 400 units right of the middle, at x 940, clear of Area.
    GameObject* other = UIWorld::MakeImage(s.canvas, "Other", {400, 0}, {200, 200})->GetGameObject();
    other->AddComponent<Recorder>();
    const Vector2 otherPoint{940, 960};
    s.Inject({{'d', 3, kCentre}, {'d', 7, otherPoint}, {'m', 7, {950, 960}}, {'u', 7, {950, 960}}});
    s.Frame();
    EXPECT_EQ(s.ui->ActivePointerId(), 3);
    // Finger 3 lifts before the last events of finger 7, yet these are still ignored: its down
    // came while 3 was active, so it never became a press.
    s.Inject({{'m', 3, {545, 960}}, {'u', 3, {545, 960}}, {'m', 7, {960, 960}}, {'u', 7, {960, 960}}});
    s.Frame();
    // Area is both pressed and dragged here, so the drag does not cost it the press and releasing
    // over it still clicks. In the list test the two were different objects.
    EXPECT_EQ(s.log, (Journal{"Area:Down@(540,960)", "Area:BeginDrag", "Area:Drag(5,0)", "Area:Up@(545,960)",
                          "Area:Click", "Area:EndDrag"}));

    s.log.clear();
    // With a new down, finger 7 can take over now that no pointer is active.
    s.Inject({{'d', 7, otherPoint}, {'u', 7, otherPoint}});
    s.Frame();
    EXPECT_EQ(s.log, (Journal{"Other:Down@(940,960)", "Other:Up@(940,960)", "Other:Click"}));
}

TEST(PointerDispatch, OddEventsAreIgnored) {
    // Non-finite positions are dropped for downs and moves. A dropped down does not occupy the UI,
    // so pointer 1 can press right after it.
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::vector<DispatchScene::Event> events;
        Journal expected;
        // Whether a press is still held after the frame; an ignored event must neither end one nor
        // begin one.
        bool stillDown;
    };
    const Case cases[] = {
        {"up without a down", {{'u', 0, kCentre}}, {}, false},
        {"move without a down", {{'m', 0, kCentre}}, {}, false},
        {"cancel without a down", {{'c', 0, {}}}, {}, false},
        {"second down of the same pointer",
         {{'d', 0, kCentre}, {'d', 0, {600, 960}}, {'u', 0, kCentre}},
         {"Area:Down@(540,960)", "Area:Up@(540,960)", "Area:Click"},
         false},
        {"up of another pointer", {{'d', 0, kCentre}, {'u', 1, kCentre}}, {"Area:Down@(540,960)"}, true},
        {"down at NaN", {{'d', 0, {nan, 5}}, {'d', 1, kCentre}}, {"Area:Down@(540,960)"}, true},
        {"move to NaN", {{'d', 0, kCentre}, {'m', 0, {nan, nan}}, {'m', 0, {INFINITY, 0}}},
         {"Area:Down@(540,960)"}, true},
        {"up at NaN releases where the pointer was",
         {{'d', 0, kCentre}, {'m', 0, {550, 960}}, {'u', 0, {nan, 0}}},
         {"Area:Down@(540,960)", "Area:BeginDrag", "Area:Drag(10,0)", "Area:Up@(550,960)", "Area:Click",
          "Area:EndDrag"},
         false},
        {"cancel releases without a click",
         {{'d', 0, kCentre}, {'c', 0, {}}},
         {"Area:Down@(540,960)", "Area:Up@(540,960)"},
         false},
    };
    for (const Case& c : cases) {
        DispatchScene s;
        s.Inject(c.events);
        s.Frame();
        // Two rows show how a press ends without a usable position. An up at NaN releases at the
        // last good point, (550,960), and still clicks there, while a cancel sends Up from the
        // last point but no Click.
        EXPECT_EQ(s.log, c.expected) << c.name;
        EXPECT_EQ(s.ui->IsPointerDown(), c.stillDown) << c.name;
    }
}

TEST(PointerDispatch, APressedObjectThatGoesAwayHearsNothingMore) {
    DispatchScene s;
    s.Inject({{'d', 0, kCentre}});
    s.Frame();
    // The object goes away while its press is held. areaRecorder belonged to it, so the test does
    // not use that pointer from here on.
    Destroy(s.area);
    s.Frame();
    s.Inject({{'m', 0, {560, 960}}, {'u', 0, {560, 960}}, {'d', 0, kCentre}});
    s.Frame();
    // The move and the up of the old press reach nobody, not even Back underneath. The next down
    // hits Back, which shows that the lost target does not block new presses.
    EXPECT_EQ(s.log, (Journal{"Area:Down@(540,960)", "Back:Down@(540,960)"}));
}

}  // namespace
