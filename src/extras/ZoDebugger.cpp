/*
 * Builds a named overlay of labels, toggles and bars under the canvas object. Each draw call first
 * looks its name up in the list for its kind; if nothing is found it builds the element, names and
 * positions it through Place, and lists it. Then it writes the current content, for new and old
 * elements alike. The object's own name is the key, so renaming an element from outside makes the
 * next draw build another. Elements destroyed elsewhere drop out of a list at its next lookup.
 */
#include "extras/ZoDebugger.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

Anchor AnchorOf(Anchors anchor) {
    Platform::Vector2 p;
    switch (anchor) {
        case Anchors::TopLeft: p = {0, 1}; break;
        case Anchors::TopMid: p = {0.5f, 1}; break;
        case Anchors::TopRight: p = {1, 1}; break;
        case Anchors::MidLeft: p = {0, 0.5f}; break;
        case Anchors::Middle: p = {0.5f, 0.5f}; break;
        case Anchors::MidRight: p = {1, 0.5f}; break;
        case Anchors::BottomLeft: p = {0, 0}; break;
        case Anchors::BottomMid: p = {0.5f, 0}; break;
        case Anchors::BottomRight: p = {1, 0}; break;
        default: p = {0, 0}; break;
    }
    // One point for minimum and maximum keeps the element from stretching with its parent, and the
    // same pivot makes offsets count from the matching corner: at TopRight, a position of (-10,
    // -10) lies 10 units inside both edges.
    return {p, p, p};
}

// ----- a bar

void ZoDebuggerProgress::Reflect(Platform::TypeBuilder<ZoDebuggerProgress>& t) {
    t.Field("slider", &ZoDebuggerProgress::slider).Field("title", &ZoDebuggerProgress::title);
}

void ZoDebuggerProgress::Setup(std::string_view objectName, float maxValue, float value, bool showTitle) {
    // The maximum goes first, so the value arrives when the new range is already in place.
    SetMaxValue(maxValue);
    SetValue(value);
    if (!title) return;
    // The title is rebuilt only when it is to be seen; the name "Speed" becomes "Speed :".
    if (showTitle) {
        std::string& text = title->text;
        text.assign(objectName);
        text.append(" :");
    }
    title->GetGameObject()->SetActive(showTitle);
}

void ZoDebuggerProgress::SetValue(float value) {
    // Set without notifying, so drawing a value does not reach the slider's change listeners.
    if (slider) slider->SetValueWithoutNotify(value);
}

void ZoDebuggerProgress::SetMaxValue(float maxValue) {
    if (slider) slider->maxValue = maxValue;
}

namespace Zo::Utility::Debugger {

namespace {
// The first live element of the list with that name; entries whose objects are gone are dropped.
template <class T>
T* Find(std::vector<Platform::Ref<T>>& list, std::string_view name) {
    // Dead handles must go before the loop, which dereferences every entry it visits.
    std::erase_if(list, [](const Platform::Ref<T>& e) { return !e; });
    for (const Platform::Ref<T>& e : list)
        if (e->GetGameObject()->GetName() == name) return e.Get();
    return nullptr;
}

// Takes the element out of its list and destroys its object; false when the name is not listed,
// which the callers log.
template <class T>
bool Remove(std::vector<Platform::Ref<T>>& list, std::string_view name) {
    T* found = Find(list, name);
    if (!found) return false;
    // The entry leaves the list before the object is destroyed, so a later draw with the same name
    // builds a new element and cannot find the old one.
    std::erase_if(list, [found](const Platform::Ref<T>& e) { return e.Get() == found; });
    Platform::Destroy(found->GetGameObject());
    return true;
}

// A rectangle covering its parent, for the parts of a control.
Platform::RectTransform* Part(const std::string& name, Platform::RectTransform* parent, Platform::Vector2 min,
                              Platform::Vector2 max) {
    Platform::RectTransform* rt = Platform::CreateUIObject(name, parent);
    rt->SetAnchors(min, max);
    rt->SetPivot({0.5f, 0.5f});
    // The size delta is added to the span between the anchors, so zero makes the part fill exactly
    // that share of its parent.
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}
}  // namespace

void DebuggerResources::Reflect(Platform::TypeBuilder<DebuggerResources>& t) {
    t.Field("background", &DebuggerResources::background)
        .Field("standard", &DebuggerResources::standard)
        .Field("checkmark", &DebuggerResources::checkmark)
        .Field("knob", &DebuggerResources::knob);
}

void ZoDebuggerCanvas::Reflect(Platform::TypeBuilder<ZoDebuggerCanvas>& t) {
    t.Field("progressTemplate", &ZoDebuggerCanvas::progressTemplate).Field("UIresources", &ZoDebuggerCanvas::UIresources);
}

// A toggle takes its sprites when it is built, so toggles already drawn keep the old ones after a
// call to this.
void ZoDebuggerCanvas::SetupResources(Platform::Sprite* background, Platform::Sprite* standard,
                                      Platform::Sprite* checkmark, Platform::Sprite* knob) {
    UIresources.background = background;
    UIresources.standard = standard;
    UIresources.checkmark = checkmark;
    UIresources.knob = knob;
}

void ZoDebuggerCanvas::Place(Platform::GameObject* element, std::string_view objectName, Platform::Rect rect,
                             Anchors anchor) {
    // Find matches on this name. A bar copied from the template would otherwise keep another name,
    // and DrawProgress would make a new one on the next call.
    element->SetName(std::string(objectName));
    element->GetTransform()->SetParent(GetTransform(), false);
    auto* rt = element->GetComponent<Platform::RectTransform>();
    if (!rt) return;
    const Anchor a = AnchorOf(anchor);
    rt->SetAnchors(a.min, a.max);
    rt->SetPivot(a.pivot);
    // With both anchors at one point, the size delta is the element's full size.
    rt->SetSizeDelta(rect.size());
    rt->SetAnchoredPosition(rect.position());
}

Platform::Text* ZoDebuggerCanvas::DrawText(std::string_view objectName, Platform::Rect rect, Anchors anchor,
                                           std::string_view text, Platform::Color clr, int fontSize,
                                           Platform::FontStyle style) {
    Platform::Text* label = Find(texts, objectName);
    if (!label) {
        Platform::RectTransform* rt = Platform::CreateUIObject(std::string(objectName));
        label = rt->GetGameObject()->AddComponent<Platform::Text>();
        Place(rt->GetGameObject(), objectName, rect, anchor);
        texts.emplace_back(label);
    }
    // The string is written only when it differs; colour, size and style are set on every draw.
    if (label->text != text) label->text.assign(text);
    label->color = clr;
    label->fontSize = fontSize;
    label->fontStyle = style;
    return label;
}

void ZoDebuggerCanvas::RemoveText(std::string_view objectName) {
    if (!Remove(texts, objectName)) Platform::Log("'" + std::string(objectName) + "' text not founded!");
}

Platform::Toggle* ZoDebuggerCanvas::DrawToggle(std::string_view objectName, Platform::Rect rect, Anchors anchor,
                                               bool enabled, std::string_view label) {
    Platform::Toggle* toggle = Find(toggles, objectName);
    if (!toggle) {
        // A box on the left with its check inside, the label to its right.
        Platform::RectTransform* root = Platform::CreateUIObject(std::string(objectName));
        toggle = root->GetGameObject()->AddComponent<Platform::Toggle>();
        // The box is anchored to the left edge over the full height and made as wide as the row is
        // high. Its pivot is its centre, so it must be moved right by half of that: at height 40
        // it is a square of 40 centred at x 20.
        Platform::RectTransform* box = Part("Background", root, {0, 0}, {0, 1});
        box->SetSizeDelta({rect.height, 0});
        box->SetAnchoredPosition({rect.height * 0.5f, 0});
        auto* boxImage = box->GetGameObject()->AddComponent<Platform::Image>();
        boxImage->sprite = UIresources.background;
        boxImage->color = Platform::Color(0.15f, 0.15f, 0.18f, 0.85f);
        // Leaves a fifth of the box free on each side, so the check covers 24 of 40 units.
        Platform::RectTransform* check = Part("Checkmark", box, {0.2f, 0.2f}, {0.8f, 0.8f});
        auto* checkImage = check->GetGameObject()->AddComponent<Platform::Image>();
        checkImage->sprite = UIresources.checkmark;
        checkImage->color = Platform::Color(0.35f, 0.9f, 0.45f, 1);
        checkImage->raycastTarget = false;
        toggle->graphic = checkImage;
        Platform::RectTransform* text = Part("Label", root, {0, 0}, {1, 1});
        // At height 40 the label begins at x 52, which is 12 past the box.
        text->SetOffsetMin({rect.height * 1.3f, 0});
        auto* labelText = text->GetGameObject()->AddComponent<Platform::Text>();
        labelText->alignment = Platform::TextAnchor::MiddleLeft;
        labelText->color = Platform::Color::white();
        // The cast drops the fraction: height 36 gives 25, while height 15 gives 10 and is raised
        // to 12.
        labelText->fontSize = std::max(12, static_cast<int>(rect.height * 0.7f));
        Place(root->GetGameObject(), objectName, rect, anchor);
        toggles.emplace_back(toggle);
    }
    // Every draw overwrites the state without raising a change event, so a caller that draws each
    // frame must pass back what the user chose, or the click is undone.
    toggle->SetIsOnWithoutNotify(enabled);
    if (auto* text = toggle->GetGameObject()->GetComponentInChildren<Platform::Text>(true); text && text->text != label)
        text->text.assign(label);
    return toggle;
}

ZoDebuggerProgress* ZoDebuggerCanvas::DrawProgress(std::string_view objectName, Platform::Rect rect, Anchors anchor,
                                                   float value, float maxValue, bool showTitle) {
    ZoDebuggerProgress* bar = Find(progressBars, objectName);
    if (!bar) {
        Platform::GameObject* made = progressTemplate ? Platform::Instantiate(progressTemplate.Get(), GetTransform()) : nullptr;
        bar = made ? made->GetComponent<ZoDebuggerProgress>() : nullptr;
        // Covers both a missing template and a copy without the bar component; such a copy is
        // destroyed so it does not stay under the canvas. Nothing is listed, so the next draw of
        // the name tries again.
        if (!bar) {
            if (made) Platform::Destroy(made);
            Platform::Log("ZoDebuggerCanvas: the progress template is missing or has no ZoDebuggerProgress; '" +
                          std::string(objectName) + "' is not drawn");
            return nullptr;
        }
        Place(made, objectName, rect, anchor);
        progressBars.emplace_back(bar);
    }
    // Runs for new and existing bars alike, so the maximum may change from one draw to the next.
    bar->Setup(objectName, maxValue, value, showTitle);
    return bar;
}

void ZoDebuggerCanvas::RemoveProgress(std::string_view objectName) {
    if (!Remove(progressBars, objectName)) Platform::Log("'" + std::string(objectName) + "' progress not founded!");
}

}  // namespace Zo::Utility::Debugger
