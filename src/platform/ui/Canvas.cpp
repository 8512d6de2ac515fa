/*
 * Keeps a list of the canvases that exist and works out how many screen pixels one canvas unit
 * covers. GetScaleFactor answers from a memo of the settings and screen size, and calls
 * WorkOutScaleFactor only when one of them differs. Enabling a canvas lays out its tree through
 * its RectTransform, which asks for the factor in turn.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/Screen.h"

namespace Platform {

namespace {
// Built on first use, so a canvas constructed during static initialisation still finds the list
// ready.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

Canvas::Canvas() { Registry().push_back(this); }

Canvas::~Canvas() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Canvas*>& Canvas::AllCanvases() { return Registry(); }

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::GetScaleFactor() const {
    ScaleMemo& m = scaleMemo;
    const int width = Screen::Width(), height = Screen::Height();
    // Compared as bits, so that a NaN setting is worked out again rather than never matching.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The size is tested first: a fresh memo holds -1 by -1, which no real screen matches, so its
    // unset mode and match are not read.
    if (m.width == width && m.height == height && m.mode == scaleMode && same(m.reference.x, referenceResolution.x) &&
        same(m.reference.y, referenceResolution.y) && same(m.match, matchWidthOrHeight) && same(m.factor, scaleFactor))
        return m.result;
    m = {scaleMode, referenceResolution, matchWidthOrHeight, scaleFactor, width, height, WorkOutScaleFactor()};
    return m.result;
}

float Canvas::WorkOutScaleFactor() const {
    auto usable = [](float v) { return std::isfinite(v) && v > 0; };
    if (scaleMode == ScaleMode::ConstantPixelSize) return usable(scaleFactor) ? scaleFactor : 1.0f;
    Vector2 screen = Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (!usable(referenceResolution.x) || !usable(referenceResolution.y) || !usable(screen.x) || !usable(screen.y))
        return 1.0f;
    float match = std::isfinite(matchWidthOrHeight) ? Mathf::Clamp01(matchWidthOrHeight) : 0.5f;
    // Blending logarithms keeps doubling and halving symmetric. A 2160 x 960 screen against 1080 x
    // 1920 gives 1 and -1; match 0.5 blends them to 0, a factor of 1, where averaging the ratios
    // would give 1.25.
    float logWidth = Mathf::Log2(screen.x / referenceResolution.x);
    float logHeight = Mathf::Log2(screen.y / referenceResolution.y);
    return Mathf::Exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
}

bool Canvas::IsRootCanvas() const {
    const GameObject* go = GetGameObject();
    for (const GameObject* p = go ? go->GetParent() : nullptr; p; p = p->GetParent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::GetRootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Does not stop at the first hit: the last canvas met on the way up is the outermost.
    for (const GameObject* p = GetGameObject() ? GetGameObject()->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::OnEnable() {
    if (RectTransform* rt = GetRectTransform()) rt->ForceUpdateTree();
}

RectTransform* Canvas::GetRectTransform() const {
    return GetGameObject() ? GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace Platform
