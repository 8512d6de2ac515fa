#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

namespace Platform {

template <class T>
using TweenGetter = SmallFunction<T()>;
template <class T>
using TweenSetter = SmallFunction<void(T)>;

// Owns every tween and sequence and advances them. Tweens run and fire their callbacks from
// Update and FixedUpdate only; one created inside a callback first moves on the next call.
// The engine owns one instance and makes it current; tests make their own.
class TweenManager {
public:
    // Slots for this many tweens are made up front; the pool grows past it when needed.
    explicit TweenManager(std::size_t initialCapacity = 512);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // gameDelta is the scaled frame time (real delta times the time scale).
    void Update(float gameDelta, float realDelta);
    void FixedUpdate(float fixedDelta);

    // Tweens a value from whatever getter returns when the tween starts (after its delay) to
    // endValue. The value type follows from the getter: float, int (rounded), Vector2,
    // Vector3, Quaternion (slerp) or Color.
    template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
        requires std::is_invocable_v<Setter&, T>
    Tween To(Getter&& getter, Setter&& setter, std::type_identity_t<T> endValue, float duration)
    {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
                          std::is_same_v<T, Vector3> || std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>,
                      "tweens animate float, int, Vector2, Vector3, Quaternion or Color values");
        return ToValue(TweenGetter<T>(std::forward<Getter>(getter)), TweenSetter<T>(std::forward<Setter>(setter)),
                       endValue, duration);
    }

    Tween ToValue(TweenGetter<float> getter, TweenSetter<float> setter, float endValue, float duration);
    Tween ToValue(TweenGetter<int> getter, TweenSetter<int> setter, int endValue, float duration);
    Tween ToValue(TweenGetter<Vector2> getter, TweenSetter<Vector2> setter, Vector2 endValue, float duration);
    Tween ToValue(TweenGetter<Vector3> getter, TweenSetter<Vector3> setter, Vector3 endValue, float duration);
    Tween ToValue(TweenGetter<Quaternion> getter, TweenSetter<Quaternion> setter, Quaternion endValue,
                  float duration);
    Tween ToValue(TweenGetter<Color> getter, TweenSetter<Color> setter, Color endValue, float duration);

    // Swings the value towards start + punch and back, vibrato half-swings per second,
    // decaying to rest exactly on the start value. elasticity (0..1) scales the swings past
    // the start on the opposite side.
    Tween Punch(TweenGetter<Vector3> getter, TweenSetter<Vector3> setter, Vector3 punch, float duration,
                int vibrato = 10, float elasticity = 1.0f);
    // Moves linearly (in eased time) on X and Z to endValue while Y makes numJumps parabolic
    // hops of height jumpPower above the straight line; lands exactly on endValue.
    Tween Jump(TweenGetter<Vector3> getter, TweenSetter<Vector3> setter, Vector3 endValue, float jumpPower,
               int numJumps, float duration);
    // An empty tween that fires callback after delay seconds.
    Tween DelayedCall(float delay, TweenCallback callback);
    Platform::Sequence Sequence();

    // Kill the root tweens and sequences with that id or target; return how many.
    int KillById(int id, bool complete = false);
    int KillByTarget(const void* target, bool complete = false);
    void KillAll(bool complete = false);

    // Live root tweens and sequences (not counting the tweens placed in sequences).
    std::size_t ActiveCount() const;
    // Slots made so far, free ones included.
    std::size_t Capacity() const;

    // The instance Tweens() returns; nullptr clears it.
    static void SetCurrent(TweenManager* manager);
    static TweenManager* Current();
    void MakeCurrent() { SetCurrent(this); }

    // The slot pool; defined inside the tween library only.
    struct Pool;

private:
    friend struct TweenAccess;
    std::unique_ptr<Pool> pool;
};

// The current manager. Without one, a spare manager that nobody updates is returned, so a
// stray call is harmless instead of a crash.
TweenManager& Tweens();

} // namespace Platform
