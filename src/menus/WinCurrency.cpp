#include "menus/WinCurrency.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/economy/CurrencyManager.h"
#include "core/events/EventRunner.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolID.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/Ticks.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Game {

using Platform::Transform;
using Platform::Vector3;
using Zo::Managers::Events::EventRunner;

namespace {

// The main money, the currency the reward pays in.
constexpr int MainMoney = 0;
// A reward too small for a single coin still shows the new balance for this long before the
// counter goes.
constexpr float SmallRewardHold = 1.0f;

int MainMoneyBalance() {
    Zo::Managers::MainManager* main = Zo::Managers::MainManager::Instance();
    Zo::Managers::CurrencyManager* wallet = main ? main->GetCurrencyManager() : nullptr;
    const std::optional<int> balance = wallet ? wallet->Balance(MainMoney) : std::nullopt;
    return balance.value_or(0);
}

void Earn(int amount) {
    if (amount > 0) EventRunner::EarnCurrency(MainMoney, amount, false);
}

}  // namespace

// ----- the counter

void WinCurrencyPanel::Reflect(Platform::TypeBuilder<WinCurrencyPanel>& t) {
    t.Field("currencyAmountText", &WinCurrencyPanel::currencyAmountText)
        .Field("currencyImage", &WinCurrencyPanel::currencyImage)
        .Field("flyCurrencyTargetTransform", &WinCurrencyPanel::flyCurrencyTargetTransform)
        .Field("punch", &WinCurrencyPanel::punch)
        .Field("punchDuration", &WinCurrencyPanel::punchDuration)
        .Field("vibrato", &WinCurrencyPanel::vibrato)
        .Field("punchAnimationParent", &WinCurrencyPanel::punchAnimationParent)
        .Field("scaleDuration", &WinCurrencyPanel::scaleDuration)
        .Field("scaleUpEase", &WinCurrencyPanel::scaleUpEase)
        .Field("scaleDownEase", &WinCurrencyPanel::scaleDownEase);
    t.Method("Show", &WinCurrencyPanel::Show).Method("Hide", &WinCurrencyPanel::Hide);
}

std::string WinCurrencyPanel::Label(float amount) {
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(amount))));
}

void WinCurrencyPanel::ShowLabel(float amount) {
    if (currencyAmountText) currencyAmountText->text = Label(amount);
}

void WinCurrencyPanel::SetCurrency(float nextAmount) {
    // A jump ends a running count: the counter must end on the amount given here.
    if (incrementRoutine.IsConnected()) incrementRoutine.Disconnect();
    incrementRoutine = {};
    PunchAnimation();
    currencyAmount = nextAmount;
    ShowLabel(currencyAmount);
}

void WinCurrencyPanel::SetCurrencyIncremental(float nextAmount) {
    if (incrementRoutine.IsConnected()) incrementRoutine.Disconnect();
    PunchAnimation();
    incrementRoutine = StartRoutine(MoneyChangeRoutine(nextAmount));
}

Platform::Routine WinCurrencyPanel::MoneyChangeRoutine(float nextAmount) {
    // Each step closes the fraction t of what is left, so a count starts slowly and lands in about
    // half a second of game time; coins arriving one after another each start a new count from
    // what is shown.
    float t = 0;
    while (t < 1.0f) {
        currencyAmount += std::clamp(t, 0.0f, 1.0f) * (nextAmount - currencyAmount);
        ShowLabel(currencyAmount);
        t += 2.0f * Platform::Time::DeltaTime();
        // A paused game holds the count where it is: a step moves by t whether time went by or not.
        do {
            co_await Platform::NextFrame{};
        } while (Platform::Time::DeltaTime() <= 0.0f);
    }
    // Landing on the target itself, so that the next count does not start below what the label
    // already read.
    currencyAmount = nextAmount;
    ShowLabel(currencyAmount);
    incrementRoutine = {};
}

void WinCurrencyPanel::PunchAnimation() {
    ++punches;
    punchTween.Kill(true);
    if (!punchAnimationParent) return;
    Platform::Ref<Transform> target = punchAnimationParent;
    punchTween = Platform::Tweens().Punch(
        [target] { return target ? target->GetLocalScale() : Vector3::one(); },
        [target](Vector3 s) {
            if (target) target->SetLocalScale(s);
        },
        Vector3(punch, punch, punch), punchDuration, vibrato, 1.0f);
}

void WinCurrencyPanel::SetSize(float size, float duration, Platform::Ease ease) {
    visibleTween.Kill(false);
    Platform::Ref<Transform> self = GetTransform();
    visibleTween = Platform::Tweens()
                       .To([self] { return self ? self->GetLocalScale().x : 0.0f; },
                           [self](float s) {
                               if (self) self->SetLocalScale(Vector3(s, s, s));
                           },
                           size, duration)
                       .SetEase(ease);
}

void WinCurrencyPanel::Show() { SetSize(1.0f, scaleDuration, scaleUpEase); }
void WinCurrencyPanel::Hide() { SetSize(0.0f, scaleDuration, scaleDownEase); }
void WinCurrencyPanel::Initialize(float amount) { SetCurrency(amount); }

void WinCurrencyPanel::HideNow() {
    visibleTween.Kill(false);
    GetTransform()->SetLocalScale(Vector3::zero());
}

// ----- the shower

void WinCurrencySpawner::Reflect(Platform::TypeBuilder<WinCurrencySpawner>& t) {
    t.Field("currencyPerFlyObject", &WinCurrencySpawner::currencyPerFlyObject)
        .Field("maxFlyObject", &WinCurrencySpawner::maxFlyObject, 0, MaxCoins)
        .Field("currencyUI", &WinCurrencySpawner::currencyUI)
        .Field("spawnDelay", &WinCurrencySpawner::spawnDelay)
        .Field("spawnDuration", &WinCurrencySpawner::spawnDuration)
        .Field("flyDuration", &WinCurrencySpawner::flyDuration)
        .Field("spawnScaleEase", &WinCurrencySpawner::spawnScaleEase)
        .Field("spawnMoveEase", &WinCurrencySpawner::spawnMoveEase)
        .Field("flyEase", &WinCurrencySpawner::flyEase)
        .Field("burstRange", &WinCurrencySpawner::burstRange);
}

int WinCurrencySpawner::CoinCount(int amount) const {
    if (amount <= 0) return 0;
    // A coin worth nothing (or less) is an authoring slip: the reward shows as many coins as it may.
    if (currencyPerFlyObject <= 0) return std::max(maxFlyObject, 0);
    const double coins = std::trunc(static_cast<double>(amount) / static_cast<double>(currencyPerFlyObject));
    return static_cast<int>(std::clamp(coins, 0.0, static_cast<double>(std::max(maxFlyObject, 0))));
}

void WinCurrencySpawner::StartSpawn(int currencyAmount, std::function<void()> finish) {
    // A reward still under way pays before the next one begins.
    spawnTimer.Disconnect();
    flyTimer.Disconnect();
    hideRoutine.Disconnect();
    CreditPending();

    const int amount = std::max(currencyAmount, 0);
    rewardBase = static_cast<float>(MainMoneyBalance());
    currentCurrencyAmount = rewardBase;
    if (currencyUI) {
        currencyUI->SetCurrency(currentCurrencyAmount);
        currencyUI->SetSize(1.0f, currencyUI->scaleDuration, currencyUI->scaleUpEase);
    }

    const int coinCount = CoinCount(amount);
    flyCurrencies.clear();
    coinTweens.clear();
    spawned = flown = 0;

    if (coinCount == 0) {
        // Nothing to fly: the wallet earns at once, the counter counts to the new balance and goes
        // after a moment, and the screen moves on.
        Earn(amount);
        currentCurrencyAmount = static_cast<float>(MainMoneyBalance());
        if (currencyUI) currencyUI->SetCurrencyIncremental(currentCurrencyAmount);
        hideRoutine = StartRoutine(HideAfter(SmallRewardHold));
        if (finish) finish();
        return;
    }

    pending = true;
    pendingAmount = amount;
    const float amountPerCoin = static_cast<float>(amount) / static_cast<float>(coinCount);
    spawnTimer = Platform::Ticks::Interval(
                     std::max(spawnDelay, 0.0f),
                     {this,
                      [this, coinCount, amount, amountPerCoin, finish] {
                          SpawnCoin();
                          if (++spawned == coinCount) SendAllCoins(coinCount, amount, amountPerCoin, finish);
                      }},
                     coinCount)
                     .AddTo(GetGameObject(), Platform::EndOn::Disable);
}

bool WinCurrencySpawner::Owned(const Transform* coin) const {
    if (!coin || !coin->GetGameObject()->IsActiveSelf()) return false;
    const Transform* parent = coin->GetParent();
    return parent == GetTransform() || (currencyUI && parent == currencyUI->GetTransform());
}

void WinCurrencySpawner::SpawnCoin() {
    Zo::Managers::PoolingManager* pools = Zo::Managers::MainManager::Pools();
    Platform::GameObject* go = pools ? pools->GetObjectById(Zo::Managers::Pool::PoolID::Currency, true) : nullptr;
    if (!go) return;
    Transform* coin = go->GetTransform();
    coin->SetParent(GetTransform(), false);
    coin->SetLocalScale(Vector3::zero());
    coin->SetLocalPosition(Vector3::zero());
    coin->SetLocalRotation(Platform::Quaternion::Identity());
    if (currencyUI && currencyUI->currencyImage)
        if (auto* image = go->GetComponent<Platform::Image>()) image->sprite = currencyUI->currencyImage->sprite;
    flyCurrencies.emplace_back(coin);

    // The burst is measured in the canvas's own units, so it keeps its size on every screen.
    const Vector3 to = coin->GetLocalPosition() +
                       Vector3(burst.Range(-burstRange, burstRange), burst.Range(-burstRange, burstRange), 0.0f);
    Platform::Ref<Transform> ref = coin;
    Platform::Ref<Transform> parent = GetTransform();
    auto owned = [ref, parent] { return ref && parent && ref->GetParent() == parent.Get(); };
    CoinTweens tweens;
    tweens.scale = Platform::Tweens()
                       .To([ref] { return ref ? ref->GetLocalScale() : Vector3::one(); },
                           [ref](Vector3 s) {
                               if (ref) ref->SetLocalScale(s);
                           },
                           Vector3::one(), spawnDuration)
                       .SetEase(spawnScaleEase);
    tweens.move = Platform::Tweens()
                      .To([ref] { return ref ? ref->GetLocalPosition() : Vector3::zero(); },
                          [ref, owned](Vector3 p) {
                              if (owned()) ref->SetLocalPosition(p);
                          },
                          to, spawnDuration)
                      .SetEase(spawnMoveEase);
    coinTweens.push_back(tweens);
}

void WinCurrencySpawner::SendAllCoins(int coinCount, int amount, float amountPerCoin, std::function<void()> finish) {
    // The wallet takes the whole reward before the first coin flies; the coins only show it.
    pending = false;
    pendingAmount = 0;
    Earn(amount);
    flown = 0;
    rewardAmount = static_cast<float>(amount);
    flyTimer = Platform::Ticks::Interval(
                   std::max(spawnDelay, 0.0f),
                   {this,
                    [this, coinCount, amountPerCoin, finish] {
                        FlyCoin(++flown, coinCount, amountPerCoin);
                        if (flown == coinCount && finish) finish();
                    }},
                   coinCount)
                   .AddTo(GetGameObject(), Platform::EndOn::Disable);
}

void WinCurrencySpawner::FlyCoin(int k, int coinCount, float amountPerCoin) {
    if (flyCurrencies.empty()) {
        Arrive(nullptr, k, coinCount, amountPerCoin);
        return;
    }
    const size_t index = static_cast<size_t>(std::clamp(k - 1, 0, static_cast<int>(flyCurrencies.size()) - 1));
    Transform* coin = flyCurrencies[index].Get();
    // A coin the level's end took back, or a counter that is not there, makes no flight; the
    // share still counts.
    if (!Owned(coin) || !currencyUI) {
        Arrive(nullptr, k, coinCount, amountPerCoin);
        return;
    }
    CoinTweens& tweens = coinTweens[index];
    tweens.move.Kill(false);  // it flies from wherever its burst has got to
    Transform* counter = currencyUI->GetTransform();
    coin->SetParent(counter, true);
    const Vector3 target =
        currencyUI->flyCurrencyTargetTransform ? currencyUI->flyCurrencyTargetTransform->GetLocalPosition() : Vector3::zero();
    Platform::Ref<Transform> ref = coin;
    Platform::Ref<Transform> parent = counter;
    tweens.fly = Platform::Tweens()
                     .To([ref] { return ref ? ref->GetLocalPosition() : Vector3::zero(); },
                         [ref, parent](Vector3 p) {
                             if (ref && parent && ref->GetParent() == parent.Get()) ref->SetLocalPosition(p);
                         },
                         target, flyDuration)
                     .SetEase(flyEase)
                     .OnComplete(Platform::Tied(this, [this, ref, k, coinCount, amountPerCoin] {
                         Arrive(ref.Get(), k, coinCount, amountPerCoin);
                     }));
}

void WinCurrencySpawner::Arrive(Transform* coin, int k, int coinCount, float amountPerCoin) {
    if (Owned(coin)) coin->GetGameObject()->SetActive(false);  // back to its pool
    // Each arrival adds its share; the last lands on the reward itself, free of float drift.
    currentCurrencyAmount =
        k >= coinCount ? rewardBase + rewardAmount : currentCurrencyAmount + amountPerCoin;
    if (!currencyUI) return;
    currencyUI->SetCurrencyIncremental(currentCurrencyAmount);
    if (k >= coinCount) currencyUI->SetSize(0.0f, currencyUI->scaleDuration, currencyUI->scaleDownEase);
}

Platform::Routine WinCurrencySpawner::HideAfter(float seconds) {
    co_await Platform::WaitSeconds{seconds};
    if (currencyUI) currencyUI->Hide();
}

void WinCurrencySpawner::CreditPending() {
    if (!pending) return;
    pending = false;
    const int amount = std::exchange(pendingAmount, 0);
    Earn(amount);
}

void WinCurrencySpawner::StopCoins() {
    for (size_t i = 0; i < flyCurrencies.size(); ++i) {
        if (i < coinTweens.size()) {
            coinTweens[i].scale.Kill(false);
            coinTweens[i].move.Kill(false);
            coinTweens[i].fly.Kill(false);
        }
        Transform* coin = flyCurrencies[i].Get();
        if (Owned(coin)) coin->GetGameObject()->SetActive(false);
    }
    flyCurrencies.clear();
    coinTweens.clear();
}

void WinCurrencySpawner::OnDisable() {
    // The timers end with the object; the money they were on the way to earn does not.
    CreditPending();
    StopCoins();
    hideRoutine.Disconnect();
    if (currencyUI) currencyUI->HideNow();
}

void WinCurrencySpawner::OnApplicationQuit() { CreditPending(); }

}  // namespace Game
