#pragma once
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Platform {
class CanvasGroup;
}

namespace Zo::InputSystem {

// How a control shows the graphic under the finger (the drag dial, the joystick base).
struct ShowStyle {
    bool showGraphics = true;
    bool animated = true;
    float duration = 2.0f;
    Platform::Ease showEase = Platform::Ease::OutBack;
    Platform::Ease hideEase = Platform::Ease::InBack;
    float overShoot = Platform::DefaultOvershoot;
};

// Helpers shared by the controls that draw a graphic where the finger went down.
namespace ControlGraphic {

// A screen point (pixels) as a point of an area of `areaSize`, (0, 0) at its bottom-left corner.
// Points off the screen land on the nearest edge; an empty screen gives 0 on that axis.
Platform::Vector2 ScreenToArea(Platform::Vector2 screenPosition, Platform::Vector2 areaSize);

// The start state: invisible when graphics are off, shrunk to nothing when they are tweened in.
void PrepareHidden(Platform::CanvasGroup* background, const ShowStyle& style);

// Puts the graphic at `position`, relative to the area's centre.
void Place(Platform::CanvasGroup* background, Platform::Vector2 position);

// Shows or hides the graphic. The running sequence is killed first, so the latest call wins; the
// new one runs on real time, so a paused game still sees it.
void SetVisible(const Platform::Ref<Platform::CanvasGroup>& background, bool visible, const ShowStyle& style,
                Platform::Sequence& sequence);

}  // namespace ControlGraphic
}  // namespace Zo::InputSystem
