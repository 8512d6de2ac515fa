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

namespace Zo::Managers::Events {
class EventArgs;
}

namespace Zo::InputSystem {

// A steering dial: sliding the finger sideways turns a unit direction, which the dial keeps
// between touches (until the next level loads). Raises hold start, stationary and hold finish
// with that direction.
class DragInput final : public InputControl {
public:
    static void Reflect(Platform::TypeBuilder<DragInput>& t);
    ~DragInput() override;

    // Authored.
    Platform::Ref<Platform::CanvasGroup> background;  // the dial graphic
    Platform::Ref<Platform::Transform> arrow;          // points along the current direction
    float sensitivity = 1.0f;                          // turns per area width of horizontal drag
    bool showGraphics = true;
    bool animated = true;
    float showDuration = 2.0f;
    Platform::Ease showEase = Platform::Ease::OutBack;
    Platform::Ease hideEase = Platform::Ease::InBack;
    float overShoot = Platform::DefaultOvershoot;

    bool IsAnimated() const { return showGraphics && animated; }

    void Initialize() override;
    void SetInput(bool enabled) override;
    void SetVisibility(bool isVisible);

    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;
    void OnPointerUp(const Platform::PointerEventData& eventData) override;
    // Every level starts with the dial pointing up.
    void LevelLoaded(const Managers::Events::EventArgs* args);

    // A screen point (pixels) in area coordinates, clamped to the area; uses the size cached by
    // Initialize.
    Platform::Vector2 ScreenPosToCanvasPos(Platform::Vector2 position) const;
    void UpdateBackgroundPosition();

    float GetXInput() const { return xInput; }
    Platform::Vector2 GetInputData() const { return inputData; }
    Platform::Vector2 GetStartPoint() const { return startPoint; }
    Platform::Vector2 GetBackgroundPosition() const { return backgroundPosition; }
    Platform::Vector2 GetRectSize() const { return rectSize; }
    Platform::Image* GetInputArea() const;

    void OnDestroy() override;

private:
    ShowStyle Style() const;

    float xInput = 0.0f;  // dial angle in degrees, never wrapped
    Platform::Ref<Platform::Image> inputArea;
    Platform::Ref<Platform::RectTransform> rectTransform;
    Platform::Vector2 inputData{0.0f, 1.0f};
    Platform::Vector2 startPoint{0.0f, 0.0f};
    Platform::Vector2 backgroundPosition{0.0f, 0.0f};
    Platform::Vector2 rectSize{0.0f, 0.0f};
    Platform::Sequence joystickSequence;
};

}  // namespace Zo::InputSystem
