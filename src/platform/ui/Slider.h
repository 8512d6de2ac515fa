#pragma once
#include "platform/core/CallbackList.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace Platform {

class RectTransform;

// A value between minValue and maxValue, set by pressing or dragging along the slider. The fill
// rectangle's anchors grow with the value and the handle's anchors sit at it.
class Slider final : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    static void Reflect(TypeBuilder<Slider>& t);

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    CallbackList<float> onValueChanged;

    // Clamped to the range (and rounded with wholeNumbers).
    float GetValue() const;
    // Notifies onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float GetNormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnEnable() override { UpdateVisuals(); }
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPosition);

    float value = 0.0f;
};

}  // namespace Platform
