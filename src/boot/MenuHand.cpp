/*
 * Presses menu buttons for the bot by feeding pointer events to the UI system. Each Step either
 * lifts the finger put down by the call before, or looks through the given paths in order for a
 * button that is on screen, uncovered and at rest, and presses its middle. Lookups go by object
 * path, with the root objects cached in MenuHand; the free functions do the same search without
 * the cache.
 */
#include "boot/MenuHand.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace Zo::Boot {

namespace {

// The bot's finger is the mouse's pointer, as in the race.
constexpr int Pointer = 0;

bool SameRect(const Platform::Rect& a, const Platform::Rect& b) {
    // Moves under half a pixel count as standing still: x going from 100 to 100.4 is the same
    // place, to 100.5 is not.
    return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f && std::fabs(a.width - b.width) < 0.5f &&
           std::fabs(a.height - b.height) < 0.5f;
}

}  // namespace

Platform::GameObject* FindByPath(const Platform::SceneManager& scenes, std::string_view path) {
    const size_t slash = path.find('/');
    Platform::GameObject* root = scenes.FindGameObject(path.substr(0, slash));
    // Without a slash the whole path is the root's name; npos must not reach the substr below,
    // where adding 1 would wrap it to 0.
    if (!root || slash == std::string_view::npos) return root;
    Platform::GameObject* found = root->Find(path.substr(slash + 1));
    return found && found->IsActiveInHierarchy() ? found : nullptr;
}

namespace {

bool ReachableAt(Platform::GameObject* button, const Platform::UISystem& ui, Platform::Rect& screenRect) {
    if (!button) return false;
    auto* rect = button->GetComponent<Platform::RectTransform>();
    if (!rect) return false;
    screenRect = rect->GetScreenRect();
    // Written as a negated test so that a NaN size is turned away too.
    if (!(screenRect.width >= 1.0f && screenRect.height >= 1.0f)) return false;
    const Platform::Vector2 middle{screenRect.x + screenRect.width * 0.5f, screenRect.y + screenRect.height * 0.5f};
    Platform::Graphic* hit = ui.Raycast(middle);
    if (!hit) return false;
    const Platform::Transform* hitTransform = hit->GetGameObject()->GetTransform();
    // The topmost hit may be the button or something inside it, such as a label; anything else
    // there covers the button.
    return hitTransform == button->GetTransform() || hitTransform->IsChildOf(button->GetTransform());
}

}  // namespace

bool ReachableButton(const Platform::SceneManager& scenes, const Platform::UISystem& ui, std::string_view path,
                     Platform::Rect& screenRect) {
    return ReachableAt(FindByPath(scenes, path), ui, screenRect);
}

Platform::GameObject* MenuHand::FindCached(const Platform::SceneManager& scenes, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    Root* root = nullptr;
    for (size_t i = 0; i < rootCount; ++i)
        if (std::string_view(roots[i].name.data(), roots[i].length) == name) root = &roots[i];
    // A name that is too long, or that comes when the table is full, gets no slot and is searched
    // for on every call. Slots are never given up.
    if (!root && rootCount < roots.size() && name.size() <= roots[0].name.size()) {
        root = &roots[rootCount++];
        std::copy(name.begin(), name.end(), root->name.begin());
        root->length = name.size();
    }
    Platform::GameObject* go = root ? root->object.Get() : nullptr;
    // A cached root is used only while it is alive, active and still bears the name; otherwise the
    // scenes are searched again and the slot takes the result.
    if (!go || go->IsDestroying() || !go->IsActiveInHierarchy() || go->GetName() != name) {
        go = scenes.FindGameObject(name);
        if (root) root->object = go;
    }
    if (!go || slash == std::string_view::npos) return go;
    Platform::GameObject* found = go->Find(path.substr(slash + 1));
    return found && found->IsActiveInHierarchy() ? found : nullptr;
}

bool MenuHand::Reachable(const Platform::SceneManager& scenes, const Platform::UISystem& ui, std::string_view path,
                         Platform::Rect& screenRect) {
    return ReachableAt(FindCached(scenes, path), ui, screenRect);
}

std::string_view MenuHand::Step(const Platform::SceneManager& scenes, Platform::UISystem& ui,
                                std::span<const std::string_view> paths) {
    // Down and up fall in separate calls, so a press takes two Steps, and the second does nothing
    // else.
    if (holding) {
        ui.InjectPointerUp(Pointer, at);
        holding = false;
        return {};
    }
    // The button pressed last may be pressed again only once it has left the screen.
    Platform::Rect rect;
    if (!pressed.empty() && !Reachable(scenes, ui, pressed, rect)) pressed.clear();

    for (std::string_view name : paths) {
        if (name == pressed || !Reachable(scenes, ui, name, rect)) continue;
        // A different button, or the same one still moving, starts the count again.
        if (name != watched || !SameRect(rect, watchedRect)) {
            watched.assign(name);
            watchedRect = rect;
            settled = 0;
        }
        // The first sighting counts as 1, so the press comes on the SettleFrames-th call in a row.
        // Until then the return keeps later paths from being tried.
        if (++settled < SettleFrames) return {};
        at = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        ui.InjectPointerDown(Pointer, at);
        holding = true;
        pressed.assign(name);
        watched.clear();
        settled = 0;
        return name;
    }
    // Nothing could be pressed, so a button that comes back must settle from the start.
    watched.clear();
    settled = 0;
    return {};
}

// Forgets what was watched and pressed, so the last button may be pressed again at once. A finger
// that is down stays down until the next Step lifts it, and the cached roots are kept.
void MenuHand::Reset() {
    watched.clear();
    pressed.clear();
    settled = 0;
}

}  // namespace Zo::Boot
