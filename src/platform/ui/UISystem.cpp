#include "platform/ui/UISystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace Platform {

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The enabled handlers of type H on one object, gathered before any runs: a handler may add
// components or switch others off. A few fit in place; more (never seen in the game) spill over.
template <class H>
class HandlersOn {
public:
    explicit HandlersOn(GameObject* go) {
        if (!go) return;
        for (const auto& c : go->Components())
            if (!c->IsDestroying() && c->IsActiveAndEnabled())
                if (H* h = MemoCast<H>(c.get())) {
                    if (count < inPlace.size()) inPlace[count] = {c.get(), h};
                    else spill.emplace_back(c.get(), h);
                    ++count;
                }
    }
    size_t size() const { return count; }
    const std::pair<Component*, H*>& operator[](size_t i) const {
        return i < inPlace.size() ? inPlace[i] : spill[i - inPlace.size()];
    }

private:
    std::array<std::pair<Component*, H*>, 8> inPlace{};
    std::vector<std::pair<Component*, H*>> spill;
    size_t count = 0;
};

template <class H>
bool HasHandler(GameObject* go) {
    for (const auto& c : go->Components())
        if (!c->IsDestroying() && c->IsActiveAndEnabled() && MemoCast<H>(c.get())) return true;
    return false;
}

// The object itself or its nearest ancestor with an enabled handler of type H.
template <class H>
GameObject* HandlerFor(GameObject* go) {
    for (; go; go = go->GetParent())
        if (HasHandler<H>(go)) return go;
    return nullptr;
}

template <class H>
void Execute(GameObject* go, const PointerEventData& data, void (H::*call)(const PointerEventData&)) {
    const HandlersOn<H> handlers(go);
    for (size_t i = 0; i < handlers.size(); ++i) {
        auto [component, handler] = handlers[i];
        if (!component->IsDestroying() && component->IsActiveAndEnabled()) (handler->*call)(data);
    }
}

// Hits under one root canvas, in draw order (object before its children, siblings in order).
void CollectHits(const GameObject* go, bool isRoot, bool blocked, Vector2 point, std::vector<Graphic*>& out) {
    if (!go->IsActiveInHierarchy()) return;
    if (!isRoot)
        if (const auto* nested = go->GetComponent<Canvas>(); nested && !nested->IsEnabled()) return;
    for (const auto& c : go->Components()) {
        const auto* g = MemoCast<const CanvasGroup>(c.get());
        if (!g || c->IsDestroying() || !g->IsEnabled()) continue;
        blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
    }
    if (!blocked) {
        for (const auto& c : go->Components()) {
            auto* g = MemoCast<Graphic>(c.get());
            if (!g || c->IsDestroying() || !g->raycastTarget || !g->IsEnabled()) continue;
            const RectTransform* rt = g->GetRectTransform();
            if (rt && RectTransformUtility::RectangleContainsScreenPoint(rt, point)) out.push_back(g);
        }
    }
    for (size_t i = 0; i < go->ChildCount(); ++i) CollectHits(go->GetChild(i), false, blocked, point, out);
}

// Where a canvas sits in the hierarchy, as a sort key: scene index, then (index + 1) per level
// from the root down, then 0 and the component index, so an object sorts before its children.
// Empty when FindObjectsOfType<Canvas> would not see it (inactive, dormant, destroyed, unloaded).
void HierarchyKey(const Canvas* c, const SceneManager& sm, std::vector<size_t>& key) {
    key.clear();
    const GameObject* go = c->GetGameObject();
    if (c->IsDestroying() || !go || !go->IsActiveInHierarchy()) return;
    const auto& components = go->Components();
    size_t slot = 0;
    while (slot < components.size() && components[slot].get() != c) ++slot;
    key.push_back(slot);
    key.push_back(0);
    for (; go->GetParent(); go = go->GetParent()) {
        const GameObject* parent = go->GetParent();
        if (!parent->IsActiveInHierarchy()) return key.clear();
        size_t i = 0;
        while (i < parent->ChildCount() && parent->GetChild(i) != go) ++i;
        key.push_back(i + 1);
    }
    const Scene* scene = go->GetScene();
    size_t sceneIndex = 0;
    while (sceneIndex < sm.SceneCount() && sm.GetSceneAt(sceneIndex) != scene) ++sceneIndex;
    if (sceneIndex == sm.SceneCount()) return key.clear();
    size_t root = 0;
    while (root < scene->RootCount() && scene->GetRoot(root) != go) ++root;
    if (root == scene->RootCount()) return key.clear();
    key.push_back(root + 1);
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
}

}  // namespace

// The canvases FindObjectsOfType<Canvas> would give, in the same order, from the few canvases
// that exist instead of a dynamic_cast on every component of every object.
void UISystem::SceneCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    if (!Engine::HasCurrent()) return;
    const SceneManager& sm = Engine::Current().Scenes();
    size_t n = 0;
    for (Canvas* c : Canvas::AllCanvases()) {
        if (n == keyScratch.size()) keyScratch.emplace_back();
        HierarchyKey(c, sm, keyScratch[n].first);
        if (keyScratch[n].first.empty()) continue;
        keyScratch[n++].second = c;
    }
    auto end = keyScratch.begin() + static_cast<std::ptrdiff_t>(n);
    std::sort(keyScratch.begin(), end, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = keyScratch.begin(); it != end; ++it) out.push_back(it->second);
}

// The pointer queue and the hit lists take their room up front: a touch during a race allocates
// nothing.
UISystem::UISystem() {
    pending.reserve(32);
    dispatching.reserve(32);  // the two trade places at every dispatch
    rootScratch.reserve(32);
    hitScratch.reserve(64);
    inCanvasScratch.reserve(64);
    layoutPlan.reserve(4096);
    layoutPlanRects.reserve(4096);
}
UISystem::~UISystem() = default;

UISystem* UISystem::Current() { return Engine::HasCurrent() ? Engine::Current().GetSystem<UISystem>() : nullptr; }

void UISystem::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log("UISystem: screen size " + std::to_string(width) + " x " + std::to_string(height) + " refused, keeping " +
            std::to_string(Screen::Width()) + " x " + std::to_string(Screen::Height()));
        return;
    }
    UpdateLayout();  // direct moves made on the old screen keep their meaning
    Screen::SetSize(width, height);
    UpdateLayout();
}

Vector2 UISystem::ScreenSize() const {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void UISystem::SetSafeArea(Rect area) {
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
        !std::isfinite(area.height)) {
        Log("UISystem: safe area with a non-finite value refused");
        return;
    }
    Screen::SetSafeArea(Rect::MinMaxRect(area.xMin(), area.yMin(), area.xMax(), area.yMax()));
}

Rect UISystem::GetSafeArea() const {
    Vector2 screen = ScreenSize();
    Rect area = Screen::SafeArea();
    auto clamp = [](float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; };
    float xMin = clamp(area.xMin(), 0.0f, screen.x);
    float yMin = clamp(area.yMin(), 0.0f, screen.y);
    float xMax = clamp(area.xMax(), xMin, screen.x);
    float yMax = clamp(area.yMax(), yMin, screen.y);
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

void UISystem::SetDragThreshold(float pixels) {
    if (std::isfinite(pixels)) dragThreshold = std::max(0.0f, pixels);
}

// ----- input queue

void UISystem::InjectPointerDown(int pointerId, Vector2 p) { pending.push_back({PointerKind::Down, pointerId, p}); }
void UISystem::InjectPointerMove(int pointerId, Vector2 p) { pending.push_back({PointerKind::Move, pointerId, p}); }
void UISystem::InjectPointerUp(int pointerId, Vector2 p) { pending.push_back({PointerKind::Up, pointerId, p}); }
void UISystem::InjectPointerCancel(int pointerId) { pending.push_back({PointerKind::Cancel, pointerId, {}}); }

void UISystem::FrameBegin() {
    UpdateLayoutIfChanged();
    DispatchPending();
}

void UISystem::FrameEnd() { UpdateLayoutIfChanged(); }

void UISystem::DispatchPending() {
    // Events a handler injects wait for the next frame. The two lists trade places, so in a steady
    // run neither allocates; a dispatch from inside a handler takes a list of its own.
    std::vector<PendingPointer> own;
    std::vector<PendingPointer>& batch = inDispatch ? own : dispatching;
    batch.clear();
    batch.swap(pending);
    const bool outer = !inDispatch;
    inDispatch = true;
    struct Leave {
        bool& flag;
        bool outer;
        ~Leave() {
            if (outer) flag = false;
        }
    } leave{inDispatch, outer};
    for (size_t i = 0; i < batch.size(); ++i) {
        const PendingPointer e = batch[i];
        if (pointerObserver) pointerObserver(e);
        switch (e.kind) {
            case PointerKind::Down: Down(e.id, e.position); break;
            case PointerKind::Move: Move(e.id, e.position); break;
            case PointerKind::Up: Release(e.id, e.position, false); break;
            case PointerKind::Cancel: Release(e.id, pointer.position, true); break;
        }
    }
}

// ----- dispatch

PointerEventData UISystem::MakeEventData(const PointerState& state, Vector2 delta) {
    PointerEventData d;
    d.pointerId = state.id;
    d.position = state.position;
    d.delta = delta;
    d.pressPosition = state.pressPosition;
    d.dragging = state.dragging;
    d.eligibleForClick = state.eligibleForClick;
    d.rawPointerPress = state.rawPress.Get();
    d.pointerPress = state.press.Get();
    d.pointerDrag = state.drag.Get();
    return d;
}

GameObject* UISystem::HitObject(Vector2 p) const {
    // Nearest point on the screen; the max edges are exclusive, so step just inside them.
    Vector2 screen = ScreenSize();
    p.x = std::clamp(p.x, 0.0f, std::nextafter(screen.x, 0.0f));
    p.y = std::clamp(p.y, 0.0f, std::nextafter(screen.y, 0.0f));
    Graphic* g = Raycast(p);
    return g ? g->GetGameObject() : nullptr;
}

void UISystem::Down(int id, Vector2 position) {
    if (pointer.down || !Finite(position)) return;
    pointer = PointerState{};
    pointer.down = true;
    pointer.id = id;
    pointer.position = position;
    pointer.pressPosition = position;
    pointer.eligibleForClick = true;
    GameObject* hit = HitObject(position);
    pointer.rawPress = hit;
    GameObject* press = HandlerFor<IPointerDownHandler>(hit);
    GameObject* drag = HandlerFor<IDragHandler>(hit);
    pointer.press = press ? press : HandlerFor<IPointerClickHandler>(hit);
    pointer.drag = drag;
    if (press) Execute<IPointerDownHandler>(press, MakeEventData(pointer, {}), &IPointerDownHandler::OnPointerDown);
}

void UISystem::Move(int id, Vector2 position) {
    if (!pointer.down || id != pointer.id || !Finite(position)) return;
    Vector2 delta = position - pointer.position;
    if (delta == Vector2::zero()) return;
    pointer.position = position;
    GameObject* drag = pointer.drag.Get();
    if (!drag) return;
    if (!pointer.dragging) {
        if ((position - pointer.pressPosition).SqrMagnitude() < dragThreshold * dragThreshold) return;
        pointer.dragging = true;
        Execute<IBeginDragHandler>(drag, MakeEventData(pointer, delta), &IBeginDragHandler::OnBeginDrag);
        GameObject* press = pointer.press.Get();
        if (press && press != drag) {
            // The drag takes over: the pressed control is let go and will not click.
            pointer.eligibleForClick = false;
            Execute<IPointerUpHandler>(press, MakeEventData(pointer, delta), &IPointerUpHandler::OnPointerUp);
            pointer.press = nullptr;
        }
    }
    if (GameObject* target = pointer.drag.Get())
        Execute<IDragHandler>(target, MakeEventData(pointer, delta), &IDragHandler::OnDrag);
}

void UISystem::Release(int id, Vector2 position, bool cancelled) {
    if (!pointer.down || id != pointer.id) return;
    if (!Finite(position)) position = pointer.position;
    Vector2 delta = position - pointer.position;
    PointerState state = pointer;
    state.position = position;
    // Released before any handler runs, so handlers already see the UI as untouched.
    pointer = PointerState{};
    GameObject* press = state.press.Get();
    GameObject* drag = state.drag.Get();
    bool click = !cancelled && press && state.eligibleForClick &&
                 HandlerFor<IPointerClickHandler>(HitObject(position)) == press;
    state.eligibleForClick = click;
    PointerEventData data = MakeEventData(state, delta);
    if (press) Execute<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
    if (click) Execute<IPointerClickHandler>(press, data, &IPointerClickHandler::OnPointerClick);
    if (drag && state.dragging) Execute<IEndDragHandler>(drag, data, &IEndDragHandler::OnEndDrag);
}

// ----- ray casts and layout

void UISystem::RootCanvases(std::vector<Canvas*>& out) const {
    SceneCanvases(out);
    out.erase(std::remove_if(out.begin(), out.end(), [](const Canvas* c) { return !c->IsEnabled() || !c->IsRootCanvas(); }),
              out.end());
    // Equal orders keep scene order: the later one draws on top. (An insertion sort: stable, and
    // the few canvases are nearly always in order already; std::stable_sort takes a buffer.)
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
}

std::vector<Canvas*> UISystem::GetRootCanvases() const {
    std::vector<Canvas*> canvases;
    RootCanvases(canvases);
    return canvases;
}

void UISystem::RaycastAll(Vector2 screenPosition, std::vector<Graphic*>& hits) const {
    hits.clear();
    if (!Finite(screenPosition)) return;
    RootCanvases(rootScratch);
    for (auto it = rootScratch.rbegin(); it != rootScratch.rend(); ++it) {
        inCanvasScratch.clear();
        CollectHits((*it)->GetGameObject(), true, false, screenPosition, inCanvasScratch);
        hits.insert(hits.end(), inCanvasScratch.rbegin(), inCanvasScratch.rend());
    }
}

Graphic* UISystem::Raycast(Vector2 screenPosition) const {
    RaycastAll(screenPosition, hitScratch);
    return hitScratch.empty() ? nullptr : hitScratch.front();
}

void UISystem::PlanChildren(GameObject* go, int parent) {
    for (size_t i = 0; i < go->ChildCount(); ++i) {
        GameObject* child = go->GetChild(i);
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) {
            // A plain Transform in between: its children see no parent rectangle.
            PlanChildren(child, -1);
            continue;
        }
        layoutPlan.push_back({nullptr, rt, parent, rt->IsDrivenByCanvas()});
        PlanChildren(child, static_cast<int>(layoutPlan.size() - 1));
    }
}

void UISystem::PlanLayout() {
    layoutPlan.clear();
    SceneCanvases(canvasScratch);
    for (Canvas* c : canvasScratch) {
        if (!c->IsRootCanvas()) continue;
        layoutPlan.push_back({c, c->GetRectTransform(), -1, false});
        PlanChildren(c->GetGameObject(), static_cast<int>(layoutPlan.size() - 1));
    }
    layoutPlanRects.resize(layoutPlan.size());
    layoutPlanAt = GameObject::StructureStamp();
}

void UISystem::UpdateLayout() {
    if (layoutPlanAt != GameObject::StructureStamp()) PlanLayout();
    layoutCanvases.clear();
    for (size_t i = 0; i < layoutPlan.size(); ++i) {
        const LayoutStep& step = layoutPlan[i];
        Rect& rect = layoutPlanRects[i];
        if (Canvas* c = step.canvas) {
            if (step.rt) step.rt->Sync();
            rect = step.rt ? step.rt->GetRect() : Rect{};
            layoutCanvases.push_back({c, static_cast<int>(c->scaleMode), c->referenceResolution, c->matchWidthOrHeight,
                                      c->scaleFactor});
            continue;
        }
        const Rect parentRect = step.parent >= 0 ? layoutPlanRects[static_cast<size_t>(step.parent)] : Rect{};
        if (step.driven) step.rt->DriveByCanvas();
        else step.rt->SyncIn(parentRect);
        rect = step.rt->RectIn(parentRect, step.driven);
    }
    // Taken after the pass: its own writes to the Transforms are part of this layout.
    laidOut = true;
    layoutStructure = GameObject::StructureStamp();
    layoutRects = RectTransform::ChangeStamp();
    layoutMoves = Transform::WatchedStamp();
    layoutWidth = Screen::Width();
    layoutHeight = Screen::Height();
}

bool UISystem::LayoutCurrent() const {
    if (!laidOut || layoutStructure != GameObject::StructureStamp() || layoutRects != RectTransform::ChangeStamp() ||
        layoutMoves != Transform::WatchedStamp() || layoutWidth != Screen::Width() || layoutHeight != Screen::Height())
        return false;
    // The hierarchy is as it was, so these canvases are all still there. Their scaling is plain
    // fields that anyone may set.
    for (const LaidOutCanvas& l : layoutCanvases) {
        const Canvas& c = *l.canvas;
        if (static_cast<int>(c.scaleMode) != l.scaleMode || !(c.referenceResolution == l.referenceResolution) ||
            c.matchWidthOrHeight != l.matchWidthOrHeight || c.scaleFactor != l.scaleFactor)
            return false;
    }
    return true;
}

void UISystem::UpdateLayoutIfChanged() {
    if (!LayoutCurrent()) UpdateLayout();
}

}  // namespace Platform
