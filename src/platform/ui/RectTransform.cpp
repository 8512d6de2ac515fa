/*
 * Turns anchors, pivot, size and anchored position into a rectangle and a Transform position, and
 * takes direct Transform moves back into the anchored position. Sync places one object against its
 * parent's rectangle, and SyncChildren hands rectangles down the subtree. Under a root canvas the
 * screen size takes the place of the stored settings. Setters that alter the rectangle go through
 * Change, which lays the subtree out before and after the edit. Loads, copies and setters raise
 * the shared changeCounter.
 */
#include "platform/ui/RectTransform.h"

#include <array>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/render/Screen.h"

namespace Platform {

// Content writes the anchored position as a plain [x, y]; the layout memo travels only in clones.
template <>
struct FieldTraits<RectTransform::Placement> {
    static std::string Kind() { return "Vector2"; }
    static void Load(RectTransform::Placement& f, const Json& v, LoadContext& ctx) {
        LoadFloats(&f.value.x, 2, v, ctx, "[x, y]");
        // The next SyncIn then applies the loaded value, unless the Transform already has a
        // non-zero x or y, which wins.
        f.laidOut = false;
        ++RectTransform::changeCounter;
    }
    static void Copy(const RectTransform::Placement& s, RectTransform::Placement& d, const CloneContext&) {
        // The written position goes along, so a clone whose Transform still stands where the
        // source was laid out is not taken for moved.
        d = s;
        ++RectTransform::changeCounter;
    }
    static void Save(const RectTransform::Placement& f, Json& out, const SaveContext&) {
        out = Json::array({f.value.x, f.value.y});
    }
};

namespace {
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform* RectTransform::ParentRectTransform() const {
    GameObject* p = GetGameObject() ? GetGameObject()->GetParent() : nullptr;
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

// A canvas nested in another is not driven: it is laid out by its anchors like any other child.
bool RectTransform::IsDrivenByCanvas() const {
    const Canvas* c = GetGameObject() ? GetGameObject()->GetComponent<Canvas>() : nullptr;
    return c && c->IsRootCanvas();
}

Rect RectTransform::GetParentRect() const {
    RectTransform* p = ParentRectTransform();
    return p ? p->GetRect() : Rect{};
}

// The point in the parent's space that the anchored position is measured from: the pivot's share
// of the way between the anchors. With a parent 100 wide starting at -50, anchors 0.2 and 0.6 fall
// at -30 and 10, and pivot 0.5 gives -10.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    Vector2 origin = parentRect.position();
    Vector2 size = parentRect.size();
    Vector2 aMin = origin + Vector2::Scale(size, anchorMin);
    Vector2 aMax = origin + Vector2::Scale(size, anchorMax);
    return aMin + Vector2::Scale(aMax - aMin, pivot);
}

// With a parent 100 wide, anchors 0.2 and 0.6 and a sizeDelta of 10, the width is 40 + 10 = 50.
// The driven case reads the screen rather than sizeDelta, so it is right even before DriveByCanvas
// has run. Pass driven only when IsDrivenByCanvas holds, as the canvas is used unchecked.
Vector2 RectTransform::SizeIn(const Rect& parentRect, bool driven) const {
    if (driven) {
        const Canvas* c = GetGameObject()->GetComponent<Canvas>();
        return Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / c->GetScaleFactor();
    }
    return Vector2::Scale(parentRect.size(), anchorMax - anchorMin) + sizeDelta;
}

// The pivot is the origin of the rectangle's own space: 50 wide with pivot 0.2 runs from -10 to
// 40.
Rect RectTransform::RectIn(const Rect& parentRect, bool driven) const {
    Vector2 size = SizeIn(parentRect, driven);
    Vector2 p = driven ? Vector2{0.5f, 0.5f} : pivot;
    return Rect(-p.x * size.x, -p.y * size.y, size.x, size.y);
}

// Climbs through the parents' GetRect until a driven canvas or an object whose parent has no
// RectTransform. It only reads, and moves no Transform.
Rect RectTransform::GetRect() const {
    bool driven = IsDrivenByCanvas();
    return RectIn(driven ? Rect{} : GetParentRect(), driven);
}

Vector2 RectTransform::GetSize() const { return GetRect().size(); }

void RectTransform::Sync() {
    if (!GetGameObject()) return;
    if (IsDrivenByCanvas()) DriveByCanvas();
    else SyncIn(GetParentRect());
}

// Works in both directions. With the reference at -10 and an anchored position of 30, the
// Transform is put at 20; if code then moves it to 25, the next call finds it differs from the
// written 20 and makes the anchored position 35.
void RectTransform::SyncIn(const Rect& parentRect) {
    Transform* t = GetTransform();
    if (!t) return;
    t->WatchChanges(true);  // a direct move from now on calls for the next layout
    Vector3 lp = t->GetLocalPosition();
    Vector2 ref = AnchorReference(parentRect);
    Placement& p = anchoredPosition;
    // Before the first layout there is no written position to compare with, so a position other
    // than zero counts as a deliberate move.
    bool moved = p.laidOut ? (lp.x != p.written.x || lp.y != p.written.y) : (lp.x != 0 || lp.y != 0);
    // A NaN or infinite Transform position falls to the other branch and is replaced by the
    // computed one.
    if (moved && std::isfinite(lp.x) && std::isfinite(lp.y)) {
        p.value = Vector2{lp.x, lp.y} - ref;
        p.written = {lp.x, lp.y};
    } else {
        Vector2 want = ref + p.value;
        if (lp.x != want.x || lp.y != want.y) t->SetLocalPosition({want.x, want.y, lp.z});
        p.written = want;
    }
    p.laidOut = true;
}

// A 1000 x 2000 screen with factor 2 gives a 500 x 1000 rectangle centred at (500, 1000) and
// scaled by 2, so it covers the screen exactly. The stored settings are overwritten too, so
// readers of the fields see the driven values.
void RectTransform::DriveByCanvas() {
    const Canvas* c = GetGameObject()->GetComponent<Canvas>();
    Vector2 screen = Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    float s = c->GetScaleFactor();
    anchorMin = anchorMax = Vector2::zero();
    pivot = {0.5f, 0.5f};
    sizeDelta = screen / s;
    anchoredPosition.value = screen * 0.5f;
    // Recording the position as written keeps a later SyncIn, should the canvas stop being driven,
    // from reading it as a direct move.
    anchoredPosition.written = anchoredPosition.value;
    anchoredPosition.laidOut = true;
    Transform* t = GetTransform();
    t->WatchChanges();
    float z = t->GetLocalPosition().z;
    t->SetLocalPosition({anchoredPosition.value.x, anchoredPosition.value.y, z});
    t->SetLocalRotation(Quaternion::Identity());
    t->SetLocalScale({s, s, s});
}

void RectTransform::SyncChildren() {
    if (GetGameObject()) LayoutChildren(GetGameObject(), GetRect());
}

// Places a parent before its children and passes the rectangle down, which saves each child the
// climb that GetRect would make.
void RectTransform::LayoutChildren(GameObject* go, const Rect& rect) {
    for (size_t i = 0; i < go->ChildCount(); ++i) {
        GameObject* child = go->GetChild(i);
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) {
            // A plain Transform in between: its children see no parent rectangle.
            LayoutChildren(child, Rect{});
            continue;
        }
        bool driven = rt->IsDrivenByCanvas();
        if (driven) rt->DriveByCanvas();
        else rt->SyncIn(rect);
        LayoutChildren(child, rt->RectIn(rect, driven));
    }
}

// Collects the chain from this object upwards, then syncs it from the top down. In a chain of 33
// the topmost has index 32, so it sits in deeper[0] and goes first.
void RectTransform::ForceUpdateChain() const {
    // Queries run this often (every touch on the dial): a UI tree's usual depth fits in place.
    std::array<RectTransform*, 32> near{};
    std::vector<RectTransform*> deeper;
    size_t n = 0;
    for (GameObject* go = GetGameObject(); go; go = go->GetParent())
        if (auto* rt = go->GetComponent<RectTransform>()) {
            if (n < near.size()) near[n] = rt;
            else deeper.push_back(rt);
            ++n;
        }
    for (size_t i = n; i-- > 0;) (i < near.size() ? near[i] : deeper[i - near.size()])->Sync();
}

// Ancestors' rectangles are read but their Transforms are not updated; ForceUpdateChain does that.
void RectTransform::ForceUpdateTree() const {
    Self()->Sync();
    Self()->SyncChildren();
}

// Runs an edit of the layout fields between two layouts of the subtree. On a driven canvas the
// closing Sync overwrites the fields, so edits to them do not last.
template <class F>
void RectTransform::Change(F&& change) {
    // Direct moves of this Transform and those below are taken against the old rectangle first,
    // so they mean what they meant when they were made.
    Sync();
    SyncChildren();
    change();
    ++changeCounter;
    Sync();
    SyncChildren();
}

// Non-finite input is dropped, here and in the other setters, since it would spread through the
// rectangle to the children's positions.
void RectTransform::SetAnchorMin(Vector2 v) {
    if (Finite(v)) Change([&] { anchorMin = v; });
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (Finite(v)) Change([&] { anchorMax = v; });
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (Finite(min) && Finite(max)) Change([&] {
            anchorMin = min;
            anchorMax = max;
        });
}

void RectTransform::SetPivot(Vector2 v) {
    if (Finite(v)) Change([&] { pivot = v; });
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (Finite(v)) Change([&] { sizeDelta = v; });
}

Vector2 RectTransform::GetAnchoredPosition() const {
    Self()->Sync();
    return anchoredPosition.value;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (!Finite(v)) return;
    // Takes in a pending Transform move first; otherwise the second Sync would see that move and
    // replace the new value with it.
    Sync();
    anchoredPosition.value = v;
    ++changeCounter;
    // The rectangle does not depend on the anchored position, so the children need no new layout.
    Sync();
}

// How far the lower-left corner lies from the lower-left anchor. With position 5, sizeDelta -20
// and pivot 0.5 this gives 15, and GetOffsetMax gives -5: insets of 15 and 5.
Vector2 RectTransform::GetOffsetMin() const {
    return GetAnchoredPosition() - Vector2::Scale(sizeDelta, pivot);
}

Vector2 RectTransform::GetOffsetMax() const {
    return GetAnchoredPosition() + Vector2::Scale(sizeDelta, Vector2::one() - pivot);
}

// Moves the lower-left corner and holds the upper-right one. With position 10, sizeDelta 40 and
// pivot 0.25 the offsets are 0 and 40; setting the first to 8 gives sizeDelta 32 and position 16,
// and the second stays 16 + 24 = 40.
void RectTransform::SetOffsetMin(Vector2 v) {
    if (!Finite(v)) return;
    Vector2 offset = v - GetOffsetMin();
    Change([&] {
        sizeDelta -= offset;
        anchoredPosition.value += Vector2::Scale(offset, Vector2::one() - pivot);
    });
}

void RectTransform::SetOffsetMax(Vector2 v) {
    if (!Finite(v)) return;
    Vector2 offset = v - GetOffsetMax();
    Change([&] {
        sizeDelta += offset;
        // The pivot's share of the growth goes into the position, which keeps the lower-left
        // corner still.
        anchoredPosition.value += Vector2::Scale(offset, pivot);
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) return;
    int i = axis == Axis::Horizontal ? 0 : 1;
    float parentSize = GetParentRect().size()[i];
    // The anchors' span already supplies part of the size: for 70 in a parent of 100 with anchors
    // 0.2 and 0.6, sizeDelta becomes 30.
    Change([&] { sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]); });
}

// Clockwise from the bottom left, with y up.
void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
    Rect r = GetRect();
    corners[0] = {r.x, r.y, 0};
    corners[1] = {r.x, r.y + r.height, 0};
    corners[2] = {r.x + r.width, r.y + r.height, 0};
    corners[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    // TransformPoint reads the Transforms, so pending layout up the chain must reach them first.
    ForceUpdateChain();
    GetLocalCorners(corners);
    const Transform* t = GetTransform();
    for (auto& c : corners) c = t->TransformPoint(c);
}

// The upright box around the four corners, as rotation can make any of them the extreme: a square
// of side 100 turned by 45 degrees gives a box about 141 wide.
Rect RectTransform::GetScreenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float xMin = c[0].x, xMax = c[0].x, yMin = c[0].y, yMax = c[0].y;
    for (const auto& p : c) {
        xMin = std::fmin(xMin, p.x);
        xMax = std::fmax(xMax, p.x);
        yMin = std::fmin(yMin, p.y);
        yMax = std::fmax(yMax, p.y);
    }
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

RectTransform* CreateUIObject(std::string name, RectTransform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent ? parent->GetGameObject()->GetScene() : nullptr);
    // Parented before the RectTransform is added, so the component starts out under its parent.
    if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
    return go->AddComponent<RectTransform>();
}

}  // namespace Platform
