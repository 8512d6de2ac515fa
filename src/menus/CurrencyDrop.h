#pragma once
#include <vector>

#include "core/managers/ManagerInterfaces.h"
#include "platform/core/Connection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace Zo::Managers {

namespace Menu {
class CurrencyUI;
}

// The floating "+N" by a wallet row.
class CurrencyDropText : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CurrencyDropText>& t);

    Platform::Ref<Platform::Text> TargetText;
};

// A currency drop in the world: pops in, hops to the ground near where it started and, after its
// delay there, hands its amount on as a flying icon or a floating text. A drop switched off before
// then hands nothing on.
class CurrencyDropElementController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CurrencyDropElementController>& t);

    // Starts afresh, an earlier drop's animation completed first. targetScale is not used: a drop
    // always pops to its authored size.
    void GetCurrencyDropElement(Currencies::CurrencyDropElement look, Platform::Vector3 startPosition,
                                float targetScale, int increasingAmount, float currencyEndDelay, bool flyCurrency,
                                int currencyElementId, float jumpPower, float jumpTime);
    // Exactly the look's child shown.
    void SetCurrencyDropElement(Currencies::CurrencyDropElement look);

    void OnDisable() override;

    // One child look per CurrencyDropElement value, at its index.
    std::vector<Platform::Ref<Platform::GameObject>> dropElements;

private:
    void Landed(int increasingAmount, float currencyEndDelay, bool flyCurrency, int currencyElementId);
    void HandOn(int increasingAmount, bool flyCurrency, int currencyElementId);

    Platform::Tween scaleTween;
    Platform::Tween jumpTween;
    Platform::Connection endTimer;
};

// The currency drops of the main manager. The icon and the text are interface objects placed at
// the screen point of a world position, so they belong in a screen canvas, where world units are
// pixels; the wallet rows they go to are the currency panel's.
class CurrencyDropManager final : public ICurrencyDropManager {
public:
    static void Reflect(Platform::TypeBuilder<CurrencyDropManager>& t);

    void CurrencyDropElement(Currencies::CurrencyDropElement look, Platform::Vector3 startPosition, float targetScale,
                             int increasingAmount, int currencyElementId, bool flyCurrency, float currencyEndDelay,
                             float jumpPower, float jumpTime) override;
    void FlyCurrency(Platform::Vector3 flyPosition, int increasingAmount, int currencyElementId) override;
    void CurrencyText(Platform::Vector3 position, int increasingAmount, int currencyElementId,
                      float targetScale) override;

    // Seconds of an icon's flight, of a text's pop, and of its hold and shrink.
    static constexpr float FlyTime = 1.0f;
    static constexpr float TextPopTime = 0.5f;
    static constexpr float TextHoldTime = 0.1f;
    static constexpr float TextShrinkTime = 0.3f;

private:
    // The wallet row of the currency, or none.
    static Menu::CurrencyUI* Row(int currencyElementId);
    // The screen point of a world position through the main camera (the point itself without one).
    static Platform::Vector3 ScreenPoint(Platform::Vector3 world);
};

}  // namespace Zo::Managers
