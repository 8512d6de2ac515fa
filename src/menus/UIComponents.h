#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {
template <class T>
class TypeBuilder;
class Image;
class Sprite;
class Text;
class RectTransform;
}  // namespace Platform

// An on/off switch whose knob slides between two places. The slide runs on real time: the
// settings screen that holds these is used while the game stands still.
class ZoToggle : public Platform::Component, public Platform::IPointerDownHandler, public Platform::IPointerUpHandler {
public:
    static void Reflect(Platform::TypeBuilder<ZoToggle>& t);

    // Shows the state at once (no slide) and keeps the callback for the player's flips.
    void Setup(bool isEnabled, std::function<void(bool)> callback);
    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    // A release over the switch flips it, slides the knob and tells the callback.
    void OnPointerUp(const Platform::PointerEventData& eventData) override;
    void MoveKnob(Platform::Vector2 position);
    bool IsSliding() const { return transition.IsActive(); }

    bool value = false;
    Platform::Ref<Platform::Image> icon;
    Platform::AssetRef<Platform::Sprite> activeSprite;
    Platform::AssetRef<Platform::Sprite> passiveSprite;
    // Sprites draw as plain rectangles, so the knob's colour tells on from off as well.
    Platform::Color activeColor = Platform::Color(0.3f, 0.85f, 0.4f, 1.0f);
    Platform::Color passiveColor = Platform::Color(0.6f, 0.6f, 0.65f, 1.0f);
    Platform::Vector2 disablePosition;
    Platform::Vector2 enabledPosition;
    float transitionDuration = 0.4f;
    Platform::Ease ease = Platform::Ease::InOutBack;

private:
    void ShowSprite();

    std::function<void(bool)> onValueChanged;
    Platform::Tween transition;
};

// A button that punches its scale when clicked (bound to the button's click in content).
class ZoButton : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ZoButton>& t);

    void OnClick();
    int PunchCount() const { return punches; }

    float punch = 0.1f;
    float duration = 0.3f;
    int vibrato = 6;

private:
    Platform::Tween punchTween;
    int punches = 0;
};

// A label that counts from one number to another on real time, in whole numbers, between a fixed
// text before and after.
class IncrementText : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<IncrementText>& t);

    void SetValue(float from, float to);

    Platform::Ref<Platform::Text> myText;
    float duration = 1.0f;
    Platform::Ease ease = Platform::Ease::OutQuad;
    std::string before;
    std::string after;

private:
    void Show(float number);
    Platform::Tween incrementTween;
};

// Fits its rectangle's anchors to the screen's safe area (clear of notches and rounded corners),
// once, on its first frame. Where the whole screen is safe, as on the desktop, the anchors come
// out (0, 0) to (1, 1) and a full-screen rectangle stays as it was authored.
class SafeArea : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<SafeArea>& t);

    void Start() override;
    // The fit itself, for the first frame and for tests.
    void Refresh(const Platform::Rect& area, int screenWidth, int screenHeight);

    Platform::Ref<Platform::RectTransform> rectTransform;
    Platform::Rect safeArea;
    Platform::Vector2 minAnchor;
    Platform::Vector2 maxAnchor{1, 1};
};

namespace Zo::Utility {

// A bar showing a fraction through a filled image.
class FillPanel : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<FillPanel>& t);
    // 0 empty to 1 full; beyond that it is held at the ends.
    virtual void SetFill(float fraction);

    Platform::Ref<Platform::Image> fillImage;
};

// Frames a second, smoothed: the frame time's moving average with factor 0.1.
class FPSText : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<FPSText>& t);
    void Update() override;
    // One frame's work with the given frame time (real seconds).
    void Step(float frameSeconds);

    Platform::Ref<Platform::Text> fpsText;
    float deltaTime = 0;
};

}  // namespace Zo::Utility
