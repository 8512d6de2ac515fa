/*
 * Places, shows and hides the graphic that a control draws at a touch point. ScreenToArea turns a
 * pointer position into area units, PrepareHidden sets the starting look, Place moves the graphic,
 * and SetVisible switches it or tweens its alpha and scale. The functions keep no state of their
 * own: the caller holds the sequence and must pass the same one each time, so that a new call can
 * stop the tween before it.
 */
#include "input/ControlGraphic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"

namespace Zo::InputSystem::ControlGraphic {

namespace {
float Fraction(float value, int extent) {
    // Clamping would let NaN through, so non-finite values are caught first and count as 0, as
    // does an extent of zero or less.
    if (extent <= 0 || !std::isfinite(value)) return 0.0f;
    return std::clamp(value / static_cast<float>(extent), 0.0f, 1.0f);
}
}  // namespace

Platform::Vector2 ScreenToArea(Platform::Vector2 screenPosition, Platform::Vector2 areaSize) {
    // On a screen 1080 wide, x 270 is a quarter, so an area 800 wide gets 200.
    const float tx = Fraction(screenPosition.x, Platform::Screen::Width());
    const float ty = Fraction(screenPosition.y, Platform::Screen::Height());
    return {areaSize.x * tx, areaSize.y * ty};
}

void PrepareHidden(Platform::CanvasGroup* background, const ShowStyle& style) {
    if (!background) return;
    if (!style.showGraphics) background->SetAlpha(0.0f);
    if (style.showGraphics && style.animated) background->GetTransform()->SetLocalScale(Platform::Vector3::zero());
}

void Place(Platform::CanvasGroup* background, Platform::Vector2 position) {
    if (!background) return;
    background->GetTransform()->SetLocalPosition({position.x, position.y, 0.0f});
}

void SetVisible(const Platform::Ref<Platform::CanvasGroup>& background, bool visible, const ShowStyle& style,
                Platform::Sequence& sequence) {
    if (!style.showGraphics) return;
    Platform::CanvasGroup* group = background.Get();
    if (!style.animated) {
        if (group) group->GetGameObject()->SetActive(visible);
        return;
    }
    sequence.Kill(false);
    // The old sequence is already stopped by now, even when the graphic is gone.
    if (!group) return;

    Platform::TweenManager& tweens = Platform::Tweens();
    // The tweens hold weak handles: a graphic destroyed mid-tween is simply no longer written.
    Platform::Ref<Platform::CanvasGroup> target = background;
    Platform::Ref<Platform::Transform> transform = group->GetTransform();
    // The getter supplies the starting alpha, so hiding halfway through a show begins from the
    // alpha reached.
    Platform::Tween fade = tweens.To([target] { return target ? target->GetAlpha() : 0.0f; },
                                     [target](float a) {
                                         if (target) target->SetAlpha(a);
                                     },
                                     visible ? 1.0f : 0.0f, style.duration);
    Platform::Tween scale =
        tweens
            .To([transform] { return transform ? transform->GetLocalScale() : Platform::Vector3::zero(); },
                [transform](Platform::Vector3 s) {
                    if (transform) transform->SetLocalScale(s);
                },
                visible ? Platform::Vector3::one() : Platform::Vector3::zero(), style.duration)
            .SetEase(visible ? style.showEase : style.hideEase, style.overShoot);
    sequence = tweens.Sequence();
    sequence.SetUpdate(Platform::UpdateType::Real);
    // Join runs the scale alongside the fade; a second Append would hold it back until the fade
    // had ended.
    sequence.Append(fade).Join(scale);
}

}  // namespace Zo::InputSystem::ControlGraphic
