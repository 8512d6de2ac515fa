#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace Zo::Managers {

// What the main manager needs of the managers that live in layers above the core: components in
// "ManagerScene" that the start-up initialises. Their own layers give them everything else.
class IAudioManager : public Platform::Component {
public:
    virtual void Initialize() = 0;
};

class IInputManager : public Platform::Component {
public:
    virtual void Initialize() = 0;
};

// The leaderboard as the score sees it: handed the stored total once at start-up, and the new
// total whenever the board is shown after a win.
class IScoreBoard {
public:
    virtual ~IScoreBoard() = default;
    virtual void Initialize(int storedTotal) = 0;
    virtual void IncreaseOrder(int newTotal) = 0;
};

// The menus: initialised by the start-up after the wallet, before the level flow.
class IMenuManager : public Platform::Component {
public:
    virtual void Initialize() = 0;
    // The board of the leaderboard panel; none when the menus have no leaderboard.
    virtual IScoreBoard* ScoreBoard() const { return nullptr; }
};

// The 3-D car showroom: the shop looks at cars in it, and the win screen puts the level's winners
// on its podium. Initialised by the start-up before the menus, which reach it through here.
class ICarShowroom : public Platform::Component {
public:
    virtual void Initialize() = 0;
    // The whole room (its camera, cars and podium) on or off.
    virtual void SetShowRoom(bool active) = 0;
    // False, with nothing shown, when there is no won level to show the winners of.
    virtual bool ShowPodium() = 0;
    virtual void HidePodium() = 0;
};

namespace Currencies {
// The look of a currency drop in the world; the drop's authored looks are in this order.
enum class CurrencyDropElement : int { Dollar = 0, Diamond = 1, Coin = 2 };
}  // namespace Currencies

// The currency drops: a gain made somewhere in the world pops out there, hops to the ground and
// then flies into the wallet's row (or floats up there as "+N"); the wallet earns it only when it
// arrives. They live with the menus, which hold the rows; whoever makes a gain reaches them here.
class ICurrencyDropManager : public Platform::Component {
public:
    // A drop at startPosition that, currencyEndDelay seconds after its hop of jumpTime, flies
    // (flyCurrency) or turns into a floating text. targetScale is not used by the drop itself.
    virtual void CurrencyDropElement(Currencies::CurrencyDropElement look, Platform::Vector3 startPosition,
                                     float targetScale, int increasingAmount, int currencyElementId,
                                     bool flyCurrency, float currencyEndDelay, float jumpPower,
                                     float jumpTime) = 0;
    // An icon from the screen point of flyPosition into the row of the currency, earning on arrival.
    virtual void FlyCurrency(Platform::Vector3 flyPosition, int increasingAmount, int currencyElementId) = 0;
    // "+amount" by the row of the currency, earning once it has popped.
    virtual void CurrencyText(Platform::Vector3 position, int increasingAmount, int currencyElementId,
                              float targetScale) = 0;
};

}  // namespace Zo::Managers
