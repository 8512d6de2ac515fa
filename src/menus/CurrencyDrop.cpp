/*
 * Carries a currency gain from a point in the world to the wallet. The manager takes a drop from a
 * pool and starts its controller; the drop hops, lands, waits, and then calls back into the main
 * manager's drop manager, which flies an icon to the wallet row or pops a text beside it. The
 * amount travels in the callbacks and is earned when the icon arrives or the text has popped.
 * Where a pool object or a row is lacking it is earned at once, without the show. The objects are
 * pooled, so callbacks hold them by Ref and check before they touch them.
 */
#include "menus/CurrencyDrop.h"

#include <string>

#include "core/events/EventRunner.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolID.h"
#include "core/pool/PoolingManager.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"
#include "platform/core/Transform.h"
#include "platform/devices/Random.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Zo::Managers {

using Currencies::CurrencyDropElement;
using Events::EventRunner;
using Platform::Transform;
using Platform::Vector3;
using Pool::PoolID;

namespace {

// Where the drops land and how they turn: a stream of their own, never the race's shared one.
struct DropRandom {
    // The seed is fixed, so a fresh state gives the same series of drops again. A drop takes three
    // draws, one for its yaw and two for its landing point; one more draw per drop would shift
    // those of the drops after it.
    Platform::Random random{0x44726f70u};
};
// Kept in the current engine's state and not in a static, so the stream runs on from drop to drop
// and belongs to that engine.
Platform::Random& Draws() { return Platform::Engine::Current().State<DropRandom>().random; }

// How far from its start a drop may land, in x and in z; and the most it turns as it pops.
constexpr float LandingSpread = 1.5f;
constexpr float MaxYaw = 170.0f;
constexpr float PopTime = 0.1f;
// Strength of the text's OutBack ease. On the usual OutBack curve 5 overshoots by about half, so a
// label bound for scale 0.75 peaks near 1.14 before it settles.
constexpr float TextOvershoot = 5.0f;
constexpr float TextScale = 0.75f;

void Earn(int currencyElementId, int amount) { EventRunner::EarnCurrency(currencyElementId, amount, false); }

// Off and back to its pool, unless the level's end already took it and someone else has it now.
void Release(const Platform::Ref<Transform>& object, const Platform::Ref<Transform>& parent) {
    // The parent is the row the object was put under, and serves as the mark of ownership: another
    // parent means the object has moved on and must not be switched off from here.
    if (object && parent && object->GetParent() == parent.Get()) object->GetGameObject()->SetActive(false);
}

}  // namespace

// ----- the text

void CurrencyDropText::Reflect(Platform::TypeBuilder<CurrencyDropText>& t) {
    t.Field("TargetText", &CurrencyDropText::TargetText);
}

// ----- the drop

void CurrencyDropElementController::Reflect(Platform::TypeBuilder<CurrencyDropElementController>& t) {
    t.Field("dropElements", &CurrencyDropElementController::dropElements);
}

// Goes through all the children, because a pooled drop may still show the look of its last use.
// Empty entries are skipped, and a look whose index is past the end leaves the children off.
void CurrencyDropElementController::SetCurrencyDropElement(CurrencyDropElement look) {
    const auto index = static_cast<size_t>(look);
    for (size_t i = 0; i < dropElements.size(); ++i)
        if (dropElements[i]) dropElements[i]->SetActive(i == index);
}

// Resets the pooled drop, then starts two tweens side by side: the scale, which leads to nothing
// further, and the hop, whose completion calls Landed. Amount, delay and id are captured by value
// instead of kept in fields, so they stay with the hop they were given for.
void CurrencyDropElementController::GetCurrencyDropElement(CurrencyDropElement look, Vector3 startPosition, float,
                                                           int increasingAmount, float currencyEndDelay,
                                                           bool flyCurrency, int currencyElementId, float jumpPower,
                                                           float jumpTime) {
    // Completing the old hop would start its end timer: that timer goes right after.
    scaleTween.Kill(true);
    jumpTween.Kill(true);
    endTimer.Disconnect();

    SetCurrencyDropElement(look);
    Transform* self = GetTransform();
    Platform::Random& random = Draws();
    // The scale tween reads its start through its getter, so this zero is what makes the drop grow
    // from nothing.
    self->SetLocalScale(Vector3::zero());
    self->SetPositionAndRotation(startPosition, Platform::Quaternion::Euler(0.0f, random.Range(0.0f, MaxYaw), 0.0f));
    // The ground is height 0 whatever the start height. A drop starting at (4, 2, 10) lands with x
    // between 2.5 and 5.5, z between 8.5 and 11.5 and y 0.
    const Vector3 ground(startPosition.x + random.Range(-LandingSpread, LandingSpread), 0.0f,
                         startPosition.z + random.Range(-LandingSpread, LandingSpread));

    // The tweens may outlast the transform, so they hold a Ref; the getters still have to return
    // something once it is empty, hence their fallback values.
    Platform::Ref<Transform> ref = self;
    scaleTween = Platform::Tweens()
                     .To([ref] { return ref ? ref->GetLocalScale() : Vector3::one(); },
                         [ref](Vector3 s) {
                             if (ref) ref->SetLocalScale(s);
                         },
                         Vector3::one(), PopTime)
                     .SetEase(Platform::Ease::OutSine);
    jumpTween = Platform::Tweens()
                    .Jump([ref] { return ref ? ref->GetPosition() : Vector3::zero(); },
                          [ref](Vector3 p) {
                              if (ref) ref->SetPosition(p);
                          },
                          ground, jumpPower, 1, jumpTime)
                    .OnComplete(Platform::Tied(this, [this, increasingAmount, currencyEndDelay, flyCurrency,
                                                      currencyElementId] {
                        Landed(increasingAmount, currencyEndDelay, flyCurrency, currencyElementId);
                    }));
}

void CurrencyDropElementController::Landed(int increasingAmount, float currencyEndDelay, bool flyCurrency,
                                           int currencyElementId) {
    // A drop switched off before it landed hands nothing on.
    if (!IsActiveAndEnabled()) return;
    // The delay counts from the landing, so the hand-over comes jumpTime plus currencyEndDelay
    // after the start. Tying the timer to the object's disabling keeps it from firing on a drop
    // already back in its pool.
    endTimer = Platform::Ticks::Timer(currencyEndDelay,
                                      {this, [this, increasingAmount, flyCurrency, currencyElementId] {
                                           HandOn(increasingAmount, flyCurrency, currencyElementId);
                                       }})
                   .AddTo(GetGameObject(), Platform::EndOn::Disable);
}

// The position is read and the amount handed over before the drop is switched off, since switching
// off runs OnDisable, which disconnects the very timer this call comes from.
void CurrencyDropElementController::HandOn(int increasingAmount, bool flyCurrency, int currencyElementId) {
    const Vector3 at = GetTransform()->GetPosition();
    MainManager* main = MainManager::Instance();
    if (ICurrencyDropManager* drops = main ? main->GetCurrencyDropManager() : nullptr) {
        if (flyCurrency) drops->FlyCurrency(at, increasingAmount, currencyElementId);
        else drops->CurrencyText(at, increasingAmount, currencyElementId, TextScale);
    } else {
        Earn(currencyElementId, increasingAmount);  // nothing to show it with; the gain stands
    }
    GetGameObject()->SetActive(false);
}

// Kill(false) stops the tweens where they are without completing them, unlike the Kill(true) of a
// new start, so the hop's completion does not lead on to Landed. A half-grown scale may remain;
// the next start resets it.
void CurrencyDropElementController::OnDisable() {
    scaleTween.Kill(false);
    jumpTween.Kill(false);
    endTimer.Disconnect();
}

// ----- the manager

// Nothing authored: the pools hold the templates, the currency panel the rows.
void CurrencyDropManager::Reflect(Platform::TypeBuilder<CurrencyDropManager>&) {}

// A currency id is used directly as the row's index, so with three rows ids 0 to 2 find one. Null
// tells the callers to earn the amount without showing it.
Menu::CurrencyUI* CurrencyDropManager::Row(int currencyElementId) {
    MainManager* main = MainManager::Instance();
    auto* menus = main ? dynamic_cast<MenuManager*>(main->GetMenuManager()) : nullptr;
    Menu::CurrencyPanel* panel = menus ? menus->CurrencyPanel() : nullptr;
    if (!panel || currencyElementId < 0 || static_cast<size_t>(currencyElementId) >= panel->Rows().size()) return nullptr;
    return panel->Rows()[static_cast<size_t>(currencyElementId)];
}

Vector3 CurrencyDropManager::ScreenPoint(Vector3 world) {
    const Platform::Camera* camera = Platform::Camera::Main();
    const Vector3 screen = camera ? camera->WorldToScreenPoint(world) : world;
    // z is set to 0 whatever the camera gave, which keeps the icon or text flat at its screen
    // point.
    return {screen.x, screen.y, 0.0f};
}

// On the normal path nothing is earned here: the drop carries the amount and the effect that
// follows it does the earning. Earning here too would count the gain twice.
void CurrencyDropManager::CurrencyDropElement(Currencies::CurrencyDropElement look, Vector3 startPosition, float targetScale,
                                              int increasingAmount, int currencyElementId, bool flyCurrency,
                                              float currencyEndDelay, float jumpPower, float jumpTime) {
    PoolingManager* pools = MainManager::Pools();
    Platform::GameObject* go = pools ? pools->GetObjectById(PoolID::CurrencyDropElement, startPosition,
                                                            Platform::Quaternion::Identity(), Vector3::zero())
                                     : nullptr;
    auto* drop = go ? go->GetComponent<CurrencyDropElementController>() : nullptr;
    if (!drop) {
        // No drop to show it with: the gain still reaches the wallet.
        Earn(currencyElementId, increasingAmount);
        return;
    }
    drop->GetCurrencyDropElement(look, startPosition, targetScale, increasingAmount, currencyEndDelay, flyCurrency,
                                 currencyElementId, jumpPower, jumpTime);
}

void CurrencyDropManager::FlyCurrency(Vector3 flyPosition, int increasingAmount, int currencyElementId) {
    Menu::CurrencyUI* row = Row(currencyElementId);
    PoolingManager* pools = MainManager::Pools();
    // The row is tested first, so no icon leaves the pool when it has nowhere to fly.
    Platform::GameObject* go = row && pools ? pools->GetObjectById(PoolID::Currency, true) : nullptr;
    if (!go) {
        Earn(currencyElementId, increasingAmount);
        return;
    }
    Transform* icon = go->GetTransform();
    icon->SetPosition(ScreenPoint(flyPosition));
    // Copied on each flight, as a pooled icon may still wear another currency's sprite.
    if (row->currencyImage)
        if (auto* image = go->GetComponent<Platform::Image>()) image->sprite = row->currencyImage->sprite;
    icon->SetParent(row->GetTransform(), true);
    // The flight runs in the row's local space, so the icon keeps its course if the row moves. The
    // target's local position is used as it stands, which fits a target placed directly under the
    // row.
    const Vector3 target = row->flyCurrencyTargetTransform ? row->flyCurrencyTargetTransform->GetLocalPosition()
                                                           : Vector3::zero();
    Platform::Ref<Transform> ref = icon;
    Platform::Ref<Transform> parent = row->GetTransform();
    Platform::Tweens()
        .To([ref] { return ref ? ref->GetLocalPosition() : Vector3::zero(); },
            [ref, parent](Vector3 p) {
                // Checked at every step: once the icon sits under another parent, this flight must
                // no longer move it.
                if (ref && parent && ref->GetParent() == parent.Get()) ref->SetLocalPosition(p);
            },
            target, FlyTime)
        .OnComplete(Platform::Tied(this, [ref, parent, increasingAmount, currencyElementId] {
            Release(ref, parent);
            // Not subject to Release's check, so the gain is earned even when the icon was taken
            // back in mid-flight.
            Earn(currencyElementId, increasingAmount);
        }));
}

void CurrencyDropManager::CurrencyText(Vector3 position, int increasingAmount, int currencyElementId,
                                       float targetScale) {
    Menu::CurrencyUI* row = Row(currencyElementId);
    PoolingManager* pools = MainManager::Pools();
    Platform::GameObject* go = row && pools ? pools->GetObjectById(PoolID::CurrencyText, true) : nullptr;
    if (!go) {
        Earn(currencyElementId, increasingAmount);
        return;
    }
    Transform* label = go->GetTransform();
    label->SetLocalScale(Vector3::zero());
    label->SetPosition(ScreenPoint(position));
    if (auto* text = go->GetComponent<CurrencyDropText>(); text && text->TargetText)
        text->TargetText->text = "+" + std::to_string(increasingAmount);
    label->SetParent(row->GetTransform(), true);

    Platform::Ref<Transform> ref = label;
    Platform::Ref<Transform> parent = row->GetTransform();
    auto getScale = [ref] { return ref ? ref->GetLocalScale() : Vector3::zero(); };
    auto setScale = [ref](Vector3 s) {
        if (ref) ref->SetLocalScale(s);
    };
    Platform::Tweens()
        .To(getScale, setScale, Vector3(targetScale, targetScale, targetScale), TextPopTime)
        .SetEase(Platform::Ease::OutBack, TextOvershoot)
        .OnComplete(Platform::Tied(this, [ref, parent, getScale, setScale, increasingAmount, currencyElementId] {
            // Earned as the pop ends, at 0.5 seconds, and not when the label is gone: the hold of
            // 0.1 and the shrink of 0.3 still follow, 0.9 seconds in all.
            Earn(currencyElementId, increasingAmount);
            Platform::Tweens()
                .To(getScale, setScale, Vector3::zero(), TextShrinkTime)
                .SetEase(Platform::Ease::InSine)
                .SetDelay(TextHoldTime)
                .OnComplete([ref, parent] { Release(ref, parent); });
        }));
}

}  // namespace Zo::Managers
