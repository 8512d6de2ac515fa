/*
 * Keeps a slider's value, its fill and handle anchors and its listeners in step. A press or drag
 * becomes a fraction of the track in SetFromPointer, then passes through SetNormalizedValue and
 * SetValue to Set, which clamps, moves the visuals and notifies. Direction matters only where
 * fractions meet the screen, in SetFromPointer and UpdateVisuals. Writing the public fields
 * directly moves nothing until the next Set or OnEnable.
 */
#include "platform/ui/Slider.h"

#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace Platform {

namespace {
bool Vertical(Slider::Direction d) { return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom; }
bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
}  // namespace

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Base<Selectable>();
    t.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("onValueChanged", &Slider::onValueChanged);
    t.Method("SetValue", &Slider::SetValue);
}

float Slider::Clamp(float v) const {
    float lo = std::isfinite(minValue) ? minValue : 0.0f;
    float hi = std::isfinite(maxValue) ? maxValue : lo;
    // A range entered backwards, such as 10 to 0, still clamps between 0 and 10.
    if (lo > hi) std::swap(lo, hi);
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? Mathf::Round(v) : v;
}

float Slider::GetValue() const { return Clamp(value); }

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    // Compared in clamped form: a stored 5 in a 0 to 1 range reads as 1, so setting 1 notifies
    // nobody.
    float before = GetValue();
    value = Clamp(v);
    // The anchors move before the callback, so listeners see the new state.
    UpdateVisuals();
    if (notify && value != before) onValueChanged.Invoke(value);
}

float Slider::GetNormalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return Mathf::Clamp01(Mathf::InverseLerp(minValue, maxValue, GetValue()));
}

void Slider::SetNormalizedValue(float t) {
    if (std::isfinite(t)) SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t)));
}

void Slider::UpdateVisuals() {
    int axis = Vertical(direction) ? 1 : 0;
    bool reversed = Reversed(direction);
    float t = GetNormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        // At t = 0.25 a reversed fill spans 0.75 to 1, growing from the far end.
        if (reversed) min[axis] = 1.0f - t;
        else max[axis] = t;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        // Equal anchors pin the handle to one point along the axis, while it stretches across the
        // other.
        min[axis] = max[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(Vector2 screenPosition) {
    if (!IsInteractable()) return;
    // The handle moves inside its parent's rectangle; without one, the slider's own.
    RectTransform* area = nullptr;
    for (RectTransform* part : {handleRect.Get(), fillRect.Get()})
        if (part && part->GetGameObject()->GetParent())
            if ((area = part->GetGameObject()->GetParent()->GetComponent<RectTransform>())) break;
    if (!area) area = GetGameObject()->GetComponent<RectTransform>();
    Vector2 local;
    if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, screenPosition, local)) return;
    int axis = Vertical(direction) ? 1 : 0;
    Rect r = area->GetRect();
    float size = r.size()[axis];
    if (size == 0.0f) return;
    // Local coordinates start at the pivot, so the lower edge is subtracted first: local 0 in a
    // rectangle from -50 with size 200 gives 50 / 200 = 0.25.
    float t = Mathf::Clamp01((local[axis] - r.position()[axis]) / size);
    SetNormalizedValue(Reversed(direction) ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    SetFromPointer(eventData.position);
}

// Interactability is checked again on each drag, so a slider disabled midway stops following.
void Slider::OnDrag(const PointerEventData& eventData) { SetFromPointer(eventData.position); }

}  // namespace Platform
