#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;

// The UI's engine system: layout of the canvases, and the event system
// that turns pointer input into handler calls.
//
// Input arrives from the platform as pointer events in screen pixels (origin bottom-left, y up).
// They are queued and dispatched at the start of the next frame, in order:
//  - down: the top-most ray-cast target under the point is hit (root canvases by sortingOrder,
//    then hierarchy order, later siblings on top; inactive objects, disabled graphics and subtrees
//    of a group that does not block ray casts are passed over). The press goes to the hit
//    object's IPointerDownHandlers, or those of its nearest ancestor that has one (failing that,
//    the nearest click handler takes the press). The nearest IDragHandler becomes the drag target.
//    A point outside the screen is hit-tested at the nearest screen edge, so full-screen areas
//    still get it, but handlers see the raw position.
//  - move: once the pointer has moved dragThreshold pixels from the press (default 0: every
//    move), the drag begins (IBeginDragHandler; a press held by another object than the drag
//    target is let go with a pointer up and cannot click any more); each move with a nonzero
//    delta then reaches IDragHandler::OnDrag, with the delta since the previous event.
//  - up: IPointerUpHandler on the object that took the press, IPointerClickHandler on it too if the
//    release is over it (the nearest click handler under the point is that same object), then
//    IEndDragHandler on the drag target if a drag began. Handlers hear these even when the
//    pointer has left them.
// Only one pointer drives the UI: the first finger down owns the press until it is released or
// cancelled; every event of other pointers meanwhile is ignored, and so are the rest of their
// touches. Moves and ups without a down, a second down, and non-finite positions are ignored; an
// up with a non-finite position releases at the last known position.
class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;

    // The current engine's UI system, or none.
    static UISystem* Current();

    // The screen itself is the window's (Screen); these set it and lay the canvases out at once.
    void SetScreenSize(int width, int height);
    Vector2 ScreenSize() const;
    // The screen's safe area, kept inside the screen.
    void SetSafeArea(Rect area);
    Rect GetSafeArea() const;

    // Pointer input from the platform.
    void InjectPointerDown(int pointerId, Vector2 screenPosition);
    void InjectPointerMove(int pointerId, Vector2 screenPosition);
    void InjectPointerUp(int pointerId, Vector2 screenPosition);
    // The touch was taken away (the app lost focus): released without a click.
    void InjectPointerCancel(int pointerId);
    void SetDragThreshold(float pixels);
    float GetDragThreshold() const { return dragThreshold; }
    bool IsPointerDown() const { return pointer.down; }
    int ActivePointerId() const { return pointer.down ? pointer.id : -1; }
    GameObject* GetPressedObject() const { return pointer.press.Get(); }
    GameObject* GetDragObject() const { return pointer.drag.Get(); }

    // The top-most ray-cast target under the point (exact point, no clamping), or none.
    Graphic* Raycast(Vector2 screenPosition) const;
    // Every target under the point, top-most first.
    void RaycastAll(Vector2 screenPosition, std::vector<Graphic*>& hits) const;
    // Active, enabled root canvases in draw order (bottom first).
    std::vector<Canvas*> GetRootCanvases() const;
    // The same into a list kept by the caller (cleared first), for a frame's drawing.
    void RootCanvases(std::vector<Canvas*>& out) const;

    // Brings every canvas's rectangles and Transforms in step with the screen and their fields.
    void UpdateLayout();
    // The same, skipped when nothing it reads changed since the last layout: the hierarchy, a
    // rectangle's fields, a laid-out Transform, the screen size, a root canvas's scaling (FrameBegin
    // and FrameEnd lay out this way). The layout of unchanged input is the same again.
    void UpdateLayoutIfChanged();
    // Dispatches the queued pointer events now (FrameBegin does this every frame).
    void DispatchPending();

    void FrameBegin() override;
    void FrameEnd() override;

    enum class PointerKind { Down, Move, Up, Cancel };
    struct PendingPointer {
        PointerKind kind;
        int id;
        Vector2 position;
    };
    // Hears every pointer event as it is dispatched, before its handlers run (to record a run's
    // input); empty for none.
    void SetPointerObserver(std::function<void(const PendingPointer&)> observer) { pointerObserver = std::move(observer); }

private:
    struct PointerState {
        bool down = false;
        int id = 0;
        Vector2 position;
        Vector2 pressPosition;
        Ref<GameObject> rawPress;
        Ref<GameObject> press;
        Ref<GameObject> drag;
        bool dragging = false;
        bool eligibleForClick = false;
    };

    void Down(int id, Vector2 position);
    void Move(int id, Vector2 position);
    void Release(int id, Vector2 position, bool cancelled);
    static PointerEventData MakeEventData(const PointerState& state, Vector2 delta);
    GameObject* HitObject(Vector2 screenPosition) const;

    // What the last layout read, to tell whether the next one would change anything.
    struct LaidOutCanvas {
        const Canvas* canvas;
        int scaleMode;
        Vector2 referenceResolution;
        float matchWidthOrHeight;
        float scaleFactor;
    };
    bool LayoutCurrent() const;
    // The canvases FindObjectsOfType<Canvas> would give, in its order, into `out`.
    void SceneCanvases(std::vector<Canvas*>& out) const;

    // The layout as a flat list, in the order of a walk of the root canvases' trees (each root
    // canvas, then its descendants depth first): made again only when the hierarchy changes shape,
    // so that laying out, which animated screens do every frame, reads no components.
    struct LayoutStep {
        Canvas* canvas;    // a root canvas's step: its own rectangle, then its tree below
        RectTransform* rt;  // none for a root canvas without one
        int parent;        // the step whose rectangle this one is laid out in; -1 for none
        bool driven;       // a rectangle the canvas drives
    };
    void PlanLayout();
    void PlanChildren(GameObject* go, int parent);
    std::vector<LayoutStep> layoutPlan;
    std::vector<Rect> layoutPlanRects;
    std::uint64_t layoutPlanAt = ~std::uint64_t{0};

    bool laidOut = false;
    std::uint64_t layoutStructure = 0, layoutRects = 0, layoutMoves = 0;
    int layoutWidth = 0, layoutHeight = 0;
    std::vector<LaidOutCanvas> layoutCanvases;
    // Scratch lists kept between frames, so a frame's layout and ray casts allocate nothing.
    mutable std::vector<std::pair<std::vector<size_t>, Canvas*>> keyScratch;
    mutable std::vector<Canvas*> canvasScratch;
    mutable std::vector<Canvas*> rootScratch;
    mutable std::vector<Graphic*> hitScratch;
    mutable std::vector<Graphic*> inCanvasScratch;
    std::vector<PendingPointer> dispatching;
    bool inDispatch = false;

    float dragThreshold = 0.0f;
    std::vector<PendingPointer> pending;
    PointerState pointer;
    std::function<void(const PendingPointer&)> pointerObserver;
};

}  // namespace Platform
