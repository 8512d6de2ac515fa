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
}  // namespace Platform

namespace Zo::InputSystem {

// A touch control that shows a graphic where the finger went down (the dial, the joystick): the
// authored look of that graphic, the input area it listens on and the press point, shared so
// that each control keeps only what it does with the finger.
class ShownControl : public InputControl {
public:
    static void Reflect(Platform::TypeBuilder<ShownControl>& t);
    ~ShownControl() override;

    // Authored.
    Platform::Ref<Platform::CanvasGroup> background;  // the graphic shown under the finger
    bool showGraphics = true;
    bool animated = true;
    float showDuration = 2.0f;
    Platform::Ease showEase = Platform::Ease::OutBack;
    Platform::Ease hideEase = Platform::Ease::InBack;
    float overShoot = Platform::DefaultOvershoot;

    bool IsAnimated() const { return showGraphics && animated; }

    // Hides the graphic and finds the input area on this object, caching its laid-out size.
    void Initialize() override;
    // Whether the area takes touches; switched off, the graphic hides too.
    void SetInput(bool enabled) override;

    Platform::Vector2 GetStartPoint() const { return startPoint; }
    Platform::Vector2 GetInputData() const { return inputData; }
    Platform::Vector2 GetBackgroundPosition() const { return backgroundPosition; }
    Platform::Vector2 GetRectSize() const { return rectSize; }
    Platform::Image* GetInputArea() const;

    void OnDestroy() override;

protected:
    // Shows or hides the graphic (the latest call wins).
    void SetShown(bool isVisible);
    // The graphic centred on the press point.
    void UpdateBackgroundPosition();

    Platform::Vector2 inputData{0.0f, 0.0f};  // what the control reports; each control sets its rest
    Platform::Vector2 startPoint{0.0f, 0.0f};
    Platform::Vector2 backgroundPosition{0.0f, 0.0f};
    Platform::Vector2 rectSize{0.0f, 0.0f};
    Platform::Ref<Platform::Image> inputArea;
    Platform::Ref<Platform::RectTransform> rectTransform;

private:
    ShowStyle Style() const;

    Platform::Sequence showSequence;
};

}  // namespace Zo::InputSystem
