/*
 * Holds the state behind a control's pop-up graphic and leaves the showing, hiding and placing to
 * ControlGraphic. Initialize prepares the background hidden, then finds the Image and
 * RectTransform on the control's own object; derived press handlers set startPoint, call
 * UpdateBackgroundPosition and then show the graphic. The same showSequence goes into each
 * visibility change and is killed on destruction.
 */
#include "input/ShownControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Zo::InputSystem {

void ShownControl::Reflect(Platform::TypeBuilder<ShownControl>& t) {
    t.Base<InputControl>();
    t.Field("background", &ShownControl::background)
        .Field("showGraphics", &ShownControl::showGraphics)
        .Field("animated", &ShownControl::animated)
        .Field("showDuration", &ShownControl::showDuration)
        .Field("showEase", &ShownControl::showEase)
        .Field("hideEase", &ShownControl::hideEase)
        .Field("overShoot", &ShownControl::overShoot);
}

ShownControl::~ShownControl() = default;

ShowStyle ShownControl::Style() const {
    return ShowStyle{showGraphics, animated, showDuration, showEase, hideEase, overShoot};
}

Platform::Image* ShownControl::GetInputArea() const { return inputArea.Get(); }

void ShownControl::Initialize() {
    ControlGraphic::PrepareHidden(background.Get(), Style());
    rectTransform = GetGameObject()->GetComponent<Platform::RectTransform>();
    inputArea = GetGameObject()->GetComponent<Platform::Image>();
    if (Platform::RectTransform* rt = rectTransform.Get()) {
        // Layout is updated before the size is read, because rectSize is kept and used for later
        // placement.
        rt->ForceUpdateChain();
        rectSize = rt->GetSize();
    }
}

void ShownControl::SetInput(bool enabled) {
    // inputArea is empty until Initialize has run, so an earlier call changes no raycast flag.
    if (Platform::Image* area = inputArea.Get()) area->raycastTarget = enabled;
    if (!enabled) SetShown(false);
}

void ShownControl::SetShown(bool isVisible) {
    ControlGraphic::SetVisible(background, isVisible, Style(), showSequence);
}

void ShownControl::UpdateBackgroundPosition() {
    // Re-bases the point from the area's corner to its middle: in a 1000 by 2000 area, (800, 1100)
    // becomes (300, 100).
    backgroundPosition = startPoint - rectSize * 0.5f;
    ControlGraphic::Place(background.Get(), backgroundPosition);
}

void ShownControl::OnDestroy() { showSequence.Kill(false); }

}  // namespace Zo::InputSystem
