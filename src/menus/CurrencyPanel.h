#pragma once
#include <string>
#include <vector>

#include "menus/PanelManager.h"
#include "platform/core/Connection.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/tween/Tween.h"


namespace Zo::Managers::Menu {

// One currency's row of the wallet display: its icon and the amount shown, followed by its sign.
// The amount shown may lag the balance while a count runs.
class CurrencyUI : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CurrencyUI>& t);

    void Initialize(Platform::Sprite* icon, std::string sign, int amount);
    // Jumps to the amount (a punch when it changes). A count running on the row is stopped first:
    // the row must end on the amount given here.
    void SetCurrency(int nextAmount);
    // Counts towards the amount over about half a second of game time, from what is shown now.
    void SetCurrencyIncremental(int nextAmount);

    int Displayed() const { return currencyAmount; }
    const std::string& Sign() const { return currencySign; }
    bool IsCounting() const { return incrementRoutine.IsConnected(); }
    // Starts of a punch so far, for whoever needs to know the row reacted.
    int PunchCount() const { return punches; }

    Platform::Ref<Platform::Text> currencyAmountText;
    Platform::Ref<Platform::Image> currencyImage;
    Platform::Ref<Platform::Transform> flyCurrencyTargetTransform;
    float punch = 0.2f;
    float punchDuration = 0.5f;
    int vibrato = 6;
    Platform::Ref<Platform::Transform> punchAnimationParent;

private:
    void Show(int amount);
    void PunchAnimation();
    Platform::Routine MoneyChangeRoutine(int nextAmount);

    std::string currencySign;
    int currencyAmount = 0;
    Platform::Connection incrementRoutine;
    Platform::Tween punchTween;
    int punches = 0;
};

// The wallet of the in-game screen: one row per currency, in id order, under currencyParent. It
// fades in when a level has loaded (every row set at once to its balance) and out on a win.
class CurrencyPanel : public PanelManager {
public:
    static void Reflect(Platform::TypeBuilder<CurrencyPanel>& t);

    void Initialize() override;
    void UpdateMoney(const Events::EventArgs* args);
    void OnLevelLoaded(const Events::EventArgs* args);
    void LevelSuccess(const Events::EventArgs* args);

    const std::vector<CurrencyUI*>& Rows() const { return currencyPanels; }

    Platform::Ref<Platform::Transform> currencyParent;

private:
    std::vector<CurrencyUI*> currencyPanels;
};

}  // namespace Zo::Managers::Menu
