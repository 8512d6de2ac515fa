#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/devices/Random.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Platform {
class Routine;
}

namespace Game {

// The counter of the win screen's coin shower: the main money as a whole number (no sign), which
// ticks up as the coins arrive. Its value is a float because each coin carries an equal share of
// the reward, which need not be whole.
class WinCurrencyPanel : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<WinCurrencyPanel>& t);

    // Shows the amount at once (with a punch, even when it is unchanged).
    void SetCurrency(float nextAmount);
    // Counts towards the amount from what is shown now, over about half a second of game time.
    void SetCurrencyIncremental(float nextAmount);
    // Grows or shrinks the counter's own scale; the latest call wins.
    void SetSize(float size, float duration, Platform::Ease ease);
    void Show();
    void Hide();
    void Initialize(float amount);
    // Gone at once (the win screen went): the next reward grows it in from nothing.
    void HideNow();

    float Displayed() const { return currencyAmount; }
    bool IsCounting() const { return incrementRoutine.IsConnected(); }
    int PunchCount() const { return punches; }
    // Whole numbers, halves to the even neighbour: 2.5 reads "2", 3.5 reads "4".
    static std::string Label(float amount);

    Platform::Ref<Platform::Text> currencyAmountText;
    Platform::Ref<Platform::Image> currencyImage;
    Platform::Ref<Platform::Transform> flyCurrencyTargetTransform;
    float punch = 0.2f;
    float punchDuration = 0.5f;
    int vibrato = 6;
    Platform::Ref<Platform::Transform> punchAnimationParent;
    float scaleDuration = 0.3f;
    Platform::Ease scaleUpEase = Platform::Ease::OutBack;
    Platform::Ease scaleDownEase = Platform::Ease::InBack;

private:
    void ShowLabel(float amount);
    void PunchAnimation();
    Platform::Routine MoneyChangeRoutine(float nextAmount);

    float currencyAmount = 0;
    Platform::Connection incrementRoutine;
    Platform::Tween punchTween;
    Platform::Tween visibleTween;
    int punches = 0;
};

// The win screen's money reward: the counter grows in showing the wallet, coins burst out one by
// one, the wallet earns the whole reward in one step, then the coins fly one by one into the
// counter, each ticking it up by its share. The finish action (the next button) runs once the
// last coin has started its flight.
class WinCurrencySpawner : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<WinCurrencySpawner>& t);

    void StartSpawn(int currencyAmount, std::function<void()> finish);
    void SendAllCoins(int coinCount, int amount, float amountPerCoin, std::function<void()> finish);

    // The coins a reward of this amount shows: amount / currencyPerFlyObject, truncated, at most
    // maxFlyObject.
    int CoinCount(int amount) const;
    // A reward whose coins have not all appeared yet, so the wallet has not earned it.
    bool Pending() const { return pending; }
    float CurrentCurrencyAmount() const { return currentCurrencyAmount; }
    const std::vector<Platform::Ref<Platform::Transform>>& FlyCurrencies() const { return flyCurrencies; }

    // A reward cut short (the win screen goes before all coins have appeared) still pays: the
    // player won that money.
    void OnDisable() override;
    void OnApplicationQuit() override;

    // More coins than this in one reward is an authoring slip.
    static constexpr int MaxCoins = 200;

    int currencyPerFlyObject = 10;
    int maxFlyObject = 20;
    Platform::Ref<WinCurrencyPanel> currencyUI;
    float spawnDelay = 0.05f;
    float spawnDuration = 0.35f;
    float flyDuration = 0.45f;
    Platform::Ease spawnScaleEase = Platform::Ease::OutBack;
    Platform::Ease spawnMoveEase = Platform::Ease::OutQuad;
    Platform::Ease flyEase = Platform::Ease::OutQuad;
    // Half the width of the square the coins burst into, in units of the spawner's canvas.
    float burstRange = 400.0f;

private:
    struct CoinTweens {
        Platform::Tween scale, move, fly;
    };
    // A coin of this reward still in our hands: active, under the spawner or the counter. One the
    // level's end took back to its pool may already serve someone else.
    bool Owned(const Platform::Transform* coin) const;
    void SpawnCoin();
    void FlyCoin(int k, int coinCount, float amountPerCoin);
    void Arrive(Platform::Transform* coin, int k, int coinCount, float amountPerCoin);
    // Earns the pending reward, if any; a reward is earned once.
    void CreditPending();
    void StopCoins();
    Platform::Routine HideAfter(float seconds);

    std::vector<Platform::Ref<Platform::Transform>> flyCurrencies;
    float currentCurrencyAmount = 0;
    float rewardBase = 0;    // the balance the counter started from
    float rewardAmount = 0;  // the reward it counts up by
    bool pending = false;
    int pendingAmount = 0;
    int spawned = 0;
    int flown = 0;
    Platform::Connection spawnTimer;
    Platform::Connection flyTimer;
    Platform::Connection hideRoutine;
    std::vector<CoinTweens> coinTweens;  // beside flyCurrencies, one per coin
    // The burst's own random stream: the race's shared one must not see the menus.
    Platform::Random burst{0x57696e43u};
};

}  // namespace Game
