#pragma once
#include "input/ControlGraphic.h"
#include "input/InputControl.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Platform {
class CanvasGroup;
class Image;
class RectTransform;
class Transform;
}  // namespace Platform

namespace Zo::InputSystem {

// A floating joystick: the base appears where the finger goes down, and the vector is the
// finger's offset from the base centre over the base radius (length 0..1).
class Joystick final : public InputControl {
public:
    static void Reflect(Platform::TypeBuilder<Joystick>& t);
    ~Joystick() override;

    // Authored.
    float handlerRange = 75.0f;                       // base radius, area units
    Platform::Ref<Platform::CanvasGroup> background;  // the base graphic
    Platform::Ref<Platform::Transform> handler;       // the knob
    bool moveable = false;                            // the base follows a finger past the rim
    bool showGraphics = true;
    bool animated = true;
    float showDuration = 2.0f;
    Platform::Ease showEase = Platform::Ease::OutBack;
    Platform::Ease hideEase = Platform::Ease::InBack;
    float overShoot = Platform::DefaultOvershoot;

    bool IsAnimated() const { return showGraphics && animated; }

    void Initialize() override;
    void SetInput(bool enabled) override;
    void SetJoystickVisibility(bool isVisible);

    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;
    void OnPointerUp(const Platform::PointerEventData& eventData) override;

    // A screen point (pixels) in area coordinates, clamped to the area's current size.
    Platform::Vector2 ScreenPosToCanvasPos(Platform::Vector2 position) const;
    void UpdateBackgroundPosition();

    Platform::Vector2 GetStartPoint() const { return startPoint; }
    Platform::Vector2 GetInputData() const { return inputData; }
    Platform::Vector2 GetHandlerPoint() const { return handlerPoint; }
    Platform::Vector2 GetBackgroundPosition() const { return backgroundPosition; }
    Platform::Vector2 GetRectSize() const { return rectSize; }
    Platform::Image* GetInputArea() const;

    void OnDestroy() override;

private:
    ShowStyle Style() const;

    Platform::Vector2 startPoint{0.0f, 0.0f};
    Platform::Vector2 inputData{0.0f, 0.0f};
    Platform::Vector2 handlerPoint{0.0f, 0.0f};
    Platform::Vector2 backgroundPosition{0.0f, 0.0f};
    Platform::Vector2 rectSize{0.0f, 0.0f};
    Platform::Ref<Platform::RectTransform> rectTransform;
    Platform::Ref<Platform::Image> inputArea;
    Platform::Sequence joystickSequence;
};

}  // namespace Zo::InputSystem
