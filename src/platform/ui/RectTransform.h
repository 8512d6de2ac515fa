#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

class GameObject;
template <class T>
class TypeBuilder;
template <class T, class>
struct FieldTraits;

// The rectangle of a UI object, placed next to its Transform. The Transform keeps the local
// position, rotation and scale; this adds anchors, pivot, anchored position and size:
//  - the anchors are fractions of the parent's rectangle; with equal anchors the size is sizeDelta,
//    with spread anchors it is parentSize * (anchorMax - anchorMin) + sizeDelta;
//  - anchoredPosition is the pivot's offset from the anchor reference point (the anchors' rectangle
//    interpolated by the pivot), so the local position is that point plus anchoredPosition.
// Both sides stay in step: moving the Transform directly moves the anchored position with it, and
// a parent that changes size carries its children along their anchors. The first layout (when the
// object wakes) takes the anchored position, unless the Transform was moved after the fields were
// set (Instantiate with a position, or code that placed the Transform first); then the placement
// stands. A clone made under another parent keeps its anchored position.
// A root canvas drives its own rectangle: screen size over scale factor, centred on the screen.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    static void Reflect(TypeBuilder<RectTransform>& t);

    Vector2 GetAnchorMin() const { return anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 GetAnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 GetPivot() const { return pivot; }
    void SetPivot(Vector2 v);
    Vector2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 GetAnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // The edges relative to the anchors' corners (lower-left and upper-right).
    Vector2 GetOffsetMin() const;
    Vector2 GetOffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Resizes one axis to `size` whatever the anchors are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local space: its origin is the pivot.
    Rect GetRect() const;
    Vector2 GetSize() const;
    // Corners in world space (screen pixels under a root canvas): bottom-left, top-left,
    // top-right, bottom-right.
    void GetLocalCorners(Vector3 (&corners)[4]) const;
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // Axis-aligned bounds of the world corners, in screen pixels.
    Rect GetScreenRect() const;
    // The parent's rectangle, or an empty one at the origin when the parent has none.
    Rect GetParentRect() const;

    // Brings this object's Transform (and, with the chain variant, every ancestor's) in step.
    // Queries do this by themselves; the UI system runs it over all canvases every frame.
    void ForceUpdate() const { Self()->Sync(); }
    void ForceUpdateChain() const;
    // This rectangle and everything below it.
    void ForceUpdateTree() const;

    // Ancestors first, so the Transforms agree all the way up as soon as this one is placed.
    void Awake() override { ForceUpdateChain(); }
    void OnEnable() override { ForceUpdateChain(); }
    void OnTransformParentChanged() override { ForceUpdateChain(); }

    // Counts changes to any rectangle's fields (setters, loading, cloning): the UI system lays the
    // canvases out again only when this, the hierarchy, a laid-out Transform or the screen moved on.
    static std::uint64_t ChangeStamp() { return changeCounter; }

private:
    friend class UISystem;
    template <class T, class>
    friend struct FieldTraits;

    // The anchored position together with the local position it last gave the Transform, so a
    // moved Transform is noticed. Clones copy both: a clone placed elsewhere reads as moved.
    struct Placement {
        Vector2 value;
        Vector2 written;
        bool laidOut = false;
    };

    // Layout state is a cache of the fields: queries are logically const but bring it in step.
    RectTransform* Self() const { return const_cast<RectTransform*>(this); }
    RectTransform* ParentRectTransform() const;
    bool IsDrivenByCanvas() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    Vector2 SizeIn(const Rect& parentRect, bool driven) const;
    Rect RectIn(const Rect& parentRect, bool driven) const;
    // Adopts a direct move of the Transform, then writes the anchored position back into it.
    void Sync();
    void SyncIn(const Rect& parentRect);
    void DriveByCanvas();
    // After a change of size, pivot or anchors: descendants follow at once.
    void SyncChildren();
    // Lays out the descendants of `go`, given its own rectangle (empty when it has none).
    static void LayoutChildren(GameObject* go, const Rect& rect);
    template <class F>
    void Change(F&& change);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Placement anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};
    static inline std::uint64_t changeCounter = 0;
};

// A new active UI object (a game object with a RectTransform) under `parent`, or at the root of
// the active scene.
RectTransform* CreateUIObject(std::string name, RectTransform* parent = nullptr);

}  // namespace Platform
