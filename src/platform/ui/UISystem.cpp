#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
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
// components or switch others off.
template <class H>
std::vector<std::pair<Component*, H*>> HandlersOn(GameObject* go) {
    std::vector<std::pair<Component*, H*>> out;
    if (!go) return out;
    for (const auto& c : go->Components())
        if (!c->IsDestroying() && c->IsActiveAndEnabled())
            if (H* h = dynamic_cast<H*>(c.get())) out.emplace_back(c.get(), h);
    return out;
}

template <class H>
bool HasHandler(GameObject* go) {
    for (const auto& c : go->Components())
        if (!c->IsDestroying() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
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
    for (auto& [component, handler] : HandlersOn<H>(go))
        if (!component->IsDestroying() && component->IsActiveAndEnabled()) (handler->*call)(data);
}

// Hits under one root canvas, in draw order (object before its children, siblings in order).
void CollectHits(const GameObject* go, bool isRoot, bool blocked, Vector2 point, std::vector<Graphic*>& out) {
    if (!go->IsActiveInHierarchy()) return;
    if (!isRoot)
        if (const auto* nested = go->GetComponent<Canvas>(); nested && !nested->IsEnabled()) return;
    std::vector<CanvasGroup*> groups;
    go->GetComponents(groups);
    for (const CanvasGroup* g : groups) {
        if (!g->IsEnabled()) continue;
        blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
    }
    if (!blocked) {
        std::vector<Graphic*> graphics;
        go->GetComponents(graphics);
        for (Graphic* g : graphics) {
            if (!g->raycastTarget || !g->IsEnabled()) continue;
            const RectTransform* rt = g->GetRectTransform();
            if (rt && RectTransformUtility::RectangleContainsScreenPoint(rt, point)) out.push_back(g);
        }
    }
    for (size_t i = 0; i < go->ChildCount(); ++i) CollectHits(go->GetChild(i), false, blocked, point, out);
}

// Where a canvas sits in the hierarchy, as a sort key: scene index, then (index + 1) per level
// from the root down, then 0 and the component index, so an object sorts before its children.
// Empty when FindObjectsOfType<Canvas> would not see it (inactive, dormant, destroyed, unloaded).
std::vector<size_t> HierarchyKey(const Canvas* c, const SceneManager& sm) {
    std::vector<size_t> key;
    const GameObject* go = c->GetGameObject();
    if (c->IsDestroying() || !go || !go->IsActiveInHierarchy()) return {};
    const auto& components = go->Components();
    size_t slot = 0;
    while (slot < components.size() && components[slot].get() != c) ++slot;
    key.push_back(slot);
    key.push_back(0);
    for (; go->GetParent(); go = go->GetParent()) {
        const GameObject* parent = go->GetParent();
        if (!parent->IsActiveInHierarchy()) return {};
        size_t i = 0;
        while (i < parent->ChildCount() && parent->GetChild(i) != go) ++i;
        key.push_back(i + 1);
    }
    const Scene* scene = go->GetScene();
    size_t sceneIndex = 0;
    while (sceneIndex < sm.SceneCount() && sm.GetSceneAt(sceneIndex) != scene) ++sceneIndex;
    if (sceneIndex == sm.SceneCount()) return {};
    size_t root = 0;
    while (root < scene->RootCount() && scene->GetRoot(root) != go) ++root;
    if (root == scene->RootCount()) return {};
    key.push_back(root + 1);
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

// The canvases FindObjectsOfType<Canvas> would give, in the same order, from the few canvases
// that exist instead of a dynamic_cast on every component of every object twice a frame.
std::vector<Canvas*> SceneCanvases() {
    std::vector<Canvas*> out;
    if (!Engine::HasCurrent()) return out;
    const SceneManager& sm = Engine::Current().Scenes();
    std::vector<std::pair<std::vector<size_t>, Canvas*>> keyed;
    for (Canvas* c : Canvas::AllCanvases())
        if (auto key = HierarchyKey(c, sm); !key.empty()) keyed.emplace_back(std::move(key), c);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

}  // namespace

UISystem::UISystem() = default;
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
    UpdateLayout();
    DispatchPending();
}

void UISystem::FrameEnd() { UpdateLayout(); }

void UISystem::DispatchPending() {
    // Events a handler injects wait for the next frame.
    std::vector<PendingPointer> batch;
    batch.swap(pending);
    for (const PendingPointer& e : batch) {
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

std::vector<Canvas*> UISystem::GetRootCanvases() const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : SceneCanvases())
        if (c->IsEnabled() && c->IsRootCanvas()) canvases.push_back(c);
    // Equal orders keep scene order: the later one draws on top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void UISystem::RaycastAll(Vector2 screenPosition, std::vector<Graphic*>& hits) const {
    hits.clear();
    if (!Finite(screenPosition)) return;
    std::vector<Canvas*> canvases = GetRootCanvases();
    std::vector<Graphic*> inCanvas;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        inCanvas.clear();
        CollectHits((*it)->GetGameObject(), true, false, screenPosition, inCanvas);
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
}

Graphic* UISystem::Raycast(Vector2 screenPosition) const {
    std::vector<Graphic*> hits;
    RaycastAll(screenPosition, hits);
    return hits.empty() ? nullptr : hits.front();
}

void UISystem::UpdateLayout() {
    for (Canvas* c : SceneCanvases()) {
        if (!c->IsRootCanvas()) continue;
        GameObject* go = c->GetGameObject();
        RectTransform* rt = c->GetRectTransform();
        if (rt) rt->Sync();
        RectTransform::LayoutChildren(go, rt ? rt->GetRect() : Rect{});
    }
}

}  // namespace Platform
