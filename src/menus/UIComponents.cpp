#include "menus/UIComponents.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

// ----- the switch

void ZoToggle::Reflect(Platform::TypeBuilder<ZoToggle>& t) {
    t.Field("value", &ZoToggle::value)
        .Field("icon", &ZoToggle::icon)
        .Field("activeSprite", &ZoToggle::activeSprite)
        .Field("passiveSprite", &ZoToggle::passiveSprite)
        .Field("activeColor", &ZoToggle::activeColor)
        .Field("passiveColor", &ZoToggle::passiveColor)
        .Field("disablePosition", &ZoToggle::disablePosition)
        .Field("enabledPosition", &ZoToggle::enabledPosition)
        .Field("transitionDuration", &ZoToggle::transitionDuration)
        .Field("ease", &ZoToggle::ease);
}

void ZoToggle::ShowSprite() {
    if (!icon) return;
    icon->sprite = value ? activeSprite : passiveSprite;
    icon->color = value ? activeColor : passiveColor;
}

void ZoToggle::Setup(bool isEnabled, std::function<void(bool)> callback) {
    value = isEnabled;
    ShowSprite();
    transition.Kill(false);
    if (icon) icon->GetRectTransform()->SetAnchoredPosition(value ? enabledPosition : disablePosition);
    onValueChanged = std::move(callback);
}

void ZoToggle::OnPointerDown(const Platform::PointerEventData&) {}

void ZoToggle::OnPointerUp(const Platform::PointerEventData& eventData) {
    // The switch hears the release wherever it happens; a finger that slid off first changed its
    // mind, so only a release over the switch flips it.
    const auto* rect = GetGameObject()->GetComponent<Platform::RectTransform>();
    if (rect && !Platform::RectTransformUtility::RectangleContainsScreenPoint(rect, eventData.position)) return;
    value = !value;
    ShowSprite();
    MoveKnob(value ? enabledPosition : disablePosition);
    if (onValueChanged) onValueChanged(value);
}

void ZoToggle::MoveKnob(Platform::Vector2 position) {
    transition.Kill(false);
    if (!icon) return;
    Platform::Ref<Platform::RectTransform> knob = icon->GetRectTransform();
    transition = Platform::Tweens()
                     .To([knob] { return knob ? knob->GetAnchoredPosition() : Platform::Vector2(); },
                         [knob](Platform::Vector2 p) {
                             if (knob) knob->SetAnchoredPosition(p);
                         },
                         position, transitionDuration)
                     .SetEase(ease)
                     .SetUpdate(Platform::UpdateType::Real);
}

// ----- the punching button

void ZoButton::Reflect(Platform::TypeBuilder<ZoButton>& t) {
    t.Field("punch", &ZoButton::punch).Field("duration", &ZoButton::duration).Field("vibrato", &ZoButton::vibrato, 0, 100);
    t.Method("OnClick", &ZoButton::OnClick);
}

void ZoButton::OnClick() {
    ++punches;
    // A punch cut short lands on its rest scale first, so quick clicks never leave it grown.
    punchTween.Kill(true);
    Platform::Ref<Platform::Transform> self = GetTransform();
    punchTween = Platform::Tweens()
                     .Punch([self] { return self ? self->GetLocalScale() : Platform::Vector3::one(); },
                            [self](Platform::Vector3 s) {
                                if (self) self->SetLocalScale(s);
                            },
                            Platform::Vector3(punch, punch, punch), duration, vibrato, 1.0f)
                     .SetUpdate(Platform::UpdateType::Real);
}

// ----- the counting label

void IncrementText::Reflect(Platform::TypeBuilder<IncrementText>& t) {
    t.Field("myText", &IncrementText::myText)
        .Field("duration", &IncrementText::duration)
        .Field("ease", &IncrementText::ease)
        .Field("before", &IncrementText::before)
        .Field("after", &IncrementText::after);
}

void IncrementText::Show(float number) {
    if (!myText) return;
    // Whole numbers only, cut toward zero: a count from 0 to 10 never shows 9.5 or rounds up early.
    const double whole = std::trunc(static_cast<double>(number));
    const long long shown = std::isfinite(whole) ? static_cast<long long>(std::clamp(whole, -9.0e18, 9.0e18)) : 0;
    std::string& text = myText->text;
    text.assign(before);
    text.append(std::to_string(shown));
    text.append(after);
}

void IncrementText::SetValue(float from, float to) {
    incrementTween.Kill(false);
    Show(from);
    Platform::Ref<IncrementText> self = this;
    // The tween hands the setter each value; the getter only gives the start.
    incrementTween = Platform::Tweens()
                         .To([from] { return from; },
                             [self](float v) {
                                 if (self) self->Show(v);
                             },
                             to, duration)
                         .SetEase(ease)
                         .SetUpdate(Platform::UpdateType::Real);
}

// ----- the safe area

void SafeArea::Reflect(Platform::TypeBuilder<SafeArea>& t) {
    t.Field("rectTransform", &SafeArea::rectTransform)
        .Field("minAnchor", &SafeArea::minAnchor)
        .Field("maxAnchor", &SafeArea::maxAnchor);
}

void SafeArea::Start() {
    Refresh(Platform::Screen::SafeArea(), Platform::Screen::Width(), Platform::Screen::Height());
}

void SafeArea::Refresh(const Platform::Rect& area, int screenWidth, int screenHeight) {
    if (!rectTransform) rectTransform = GetGameObject()->GetComponent<Platform::RectTransform>();
    if (!rectTransform || screenWidth <= 0 || screenHeight <= 0) return;
    safeArea = area;
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    // An area reaching past the screen is held to it: anchors beyond 0..1 would push the
    // interface off the screen.
    minAnchor = {std::clamp(area.xMin() / w, 0.0f, 1.0f), std::clamp(area.yMin() / h, 0.0f, 1.0f)};
    maxAnchor = {std::clamp(area.xMax() / w, 0.0f, 1.0f), std::clamp(area.yMax() / h, 0.0f, 1.0f)};
    rectTransform->SetAnchors(minAnchor, maxAnchor);
}

namespace Zo::Utility {

// ----- the fill bar

void FillPanel::Reflect(Platform::TypeBuilder<FillPanel>& t) { t.Field("fillImage", &FillPanel::fillImage); }

void FillPanel::SetFill(float fraction) {
    if (fillImage) fillImage->SetFillAmount(std::isfinite(fraction) ? fraction : 0.0f);
}

// ----- the frame rate

void FPSText::Reflect(Platform::TypeBuilder<FPSText>& t) {
    t.Field("fpsText", &FPSText::fpsText).Field("deltaTime", &FPSText::deltaTime);
}

void FPSText::Update() { Step(Platform::Time::UnscaledDeltaTime()); }

void FPSText::Step(float frameSeconds) {
    if (!std::isfinite(frameSeconds) || frameSeconds < 0) return;
    deltaTime += (frameSeconds - deltaTime) * 0.1f;
    if (!fpsText) return;
    // Before any frame time has come in there is no rate to show.
    if (!(deltaTime > 0)) {
        fpsText->text.assign("-");
        return;
    }
    // The average creeps up on a steady frame time from one side and stops a rounding step short
    // of it, where 1 / deltaTime is a hair above the whole rate; the ceiling must not count that
    // hair as a frame more.
    const double fps = std::ceil(1.0 / static_cast<double>(deltaTime) - 1e-3);
    fpsText->text.assign(std::to_string(static_cast<long long>(std::min(fps, 1.0e9))));
}

}  // namespace Zo::Utility
