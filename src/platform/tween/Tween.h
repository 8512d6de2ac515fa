#pragma once

#include <cstdint>

#include "platform/tween/Ease.h"
#include "platform/tween/SmallFunction.h"

namespace Platform {

class TweenManager;
struct TweenAccess;

enum class LoopType { Restart, Yoyo, Incremental };

// Which clock advances a tween: scaled game time, unscaled real time, or the fixed step.
enum class UpdateType { Game, Real, Fixed };

using TweenCallback = SmallFunction<void()>;

// Copyable handle to a tween in its manager's pool. Once the tween has finished or been
// killed (or its slot reused, which bumps the generation) the handle is inert: queries
// report an inactive tween and every operation is a no-op.
// Settings (ease, delay, loops, ...) are taken into account until the tween starts; the
// timing of a tween placed in a sequence is fixed when it is placed, and a placed tween is
// controlled through its sequence only.
// A handle must not outlive its manager.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease, float overshootOrAmplitude = DefaultOvershoot, float period = 0.0f);
    Tween& SetDelay(float seconds);
    // loops = -1 repeats forever; 0 is taken as 1.
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    Tween& SetUpdate(UpdateType updateType);
    // true runs on real (unscaled) time, false on game time.
    Tween& SetUpdate(bool ignoreTimeScale);
    // The end value is an offset from the start value (a rotation applied after the start one).
    Tween& SetRelative(bool relative = true);
    // The duration given at creation is a speed (units, or degrees for rotations, per second).
    Tween& SetSpeedBased(bool speedBased = true);
    // With autoKill off a completed tween stays in the pool, paused at its end, until killed.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetId(int id);
    Tween& SetTarget(const void* target);
    Tween& OnStart(TweenCallback callback);
    Tween& OnUpdate(TweenCallback callback);
    Tween& OnComplete(TweenCallback callback);
    Tween& OnKill(TweenCallback callback);

    // complete = true first jumps to the end value and fires OnComplete.
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    // Back to the start (delay included) and playing.
    void Restart();
    // Jumps to a time (loops included, delay excluded) without playing unless asked.
    void Goto(float time, bool andPlay = false);

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Times exclude the delay; Duration with loops is infinite for endless loops.
    float Elapsed(bool includeLoops = true) const;
    float Duration(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;

    friend bool operator==(const Tween& a, const Tween& b) = default;

protected:
    friend class TweenManager;
    friend class Sequence;
    friend struct TweenAccess;
    Tween(TweenManager* manager_, std::uint32_t index_, std::uint32_t generation_)
        : manager(manager_), index(index_), generation(generation_)
    {
    }

    TweenManager* manager = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

// A timeline of tweens, intervals and callbacks. Placed tweens belong to the sequence: they
// are driven by it alone and killed with it. The default ease of a sequence is Linear.
class Sequence : public Tween {
public:
    Sequence() = default;

    // Adds at the end of the timeline.
    Sequence& Append(Tween tween);
    // Adds at the start time of the last appended (or inserted) tween.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atTime, Tween tween);
    Sequence& AppendInterval(float seconds);
    // Shifts everything already placed later by seconds.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float atTime, TweenCallback callback);

    Sequence& SetEase(Ease ease, float overshootOrAmplitude = DefaultOvershoot, float period = 0.0f)
    {
        Tween::SetEase(ease, overshootOrAmplitude, period);
        return *this;
    }
    Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& SetLoops(int loops, LoopType loopType = LoopType::Restart)
    {
        Tween::SetLoops(loops, loopType);
        return *this;
    }
    Sequence& SetUpdate(UpdateType updateType) { Tween::SetUpdate(updateType); return *this; }
    Sequence& SetUpdate(bool ignoreTimeScale) { Tween::SetUpdate(ignoreTimeScale); return *this; }
    Sequence& SetAutoKill(bool autoKill) { Tween::SetAutoKill(autoKill); return *this; }
    Sequence& SetId(int id) { Tween::SetId(id); return *this; }
    Sequence& SetTarget(const void* target) { Tween::SetTarget(target); return *this; }
    Sequence& OnStart(TweenCallback callback) { Tween::OnStart(std::move(callback)); return *this; }
    Sequence& OnUpdate(TweenCallback callback) { Tween::OnUpdate(std::move(callback)); return *this; }
    Sequence& OnComplete(TweenCallback callback) { Tween::OnComplete(std::move(callback)); return *this; }
    Sequence& OnKill(TweenCallback callback) { Tween::OnKill(std::move(callback)); return *this; }

private:
    friend class TweenManager;
    Sequence(TweenManager* manager_, std::uint32_t index_, std::uint32_t generation_)
        : Tween(manager_, index_, generation_)
    {
    }
};

} // namespace Platform
