/*
 * Carries out handle operations by finding the tween's slot in the manager's pool on each call and
 * reading or editing it there. Handles hold no tween state, so one that no longer resolves gives a
 * no-op, zero or false, and setters still return the handle so that chains go on. Plain settings
 * are written straight into the slot, while kills, jumps, restarts and clock changes are passed to
 * the pool. Sequences are slots too: building one adds timed items to it and keeps its duration in
 * step, until it starts.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <limits>

#include "platform/tween/TweenPool.h"

namespace Platform {

namespace {

using Pool = TweenManager::Pool;

// Turns NaN, infinity and negative times into 0, so one bad argument cannot spread through the
// sums that make up a timeline.
float SaneTime(float t) { return std::isfinite(t) && t > 0.0f ? t : 0.0f; }

} // namespace

// Handles reach their pool through their manager; an unset handle has none.
struct TweenAccess {
    static Pool* PoolOf(const Tween& handle) { return handle.manager ? handle.manager->pool.get() : nullptr; }
};

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->Resolve(*this)) {
            // There is no check for started here, so the slot of a running tween changes as well.
            // A period of 0 leaves the choice of default to Evaluate.
            s->ease = ease;
            s->overshoot = std::isfinite(overshootOrAmplitude) ? overshootOrAmplitude : DefaultOvershoot;
            s->period = std::isfinite(period) ? period : 0.0f;
        }
    return *this;
}

Tween& Tween::SetDelay(float seconds)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->ResolveRoot(*this); s && !s->started) {
            s->delay = SaneTime(seconds);
            s->delayDone = false;
        }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->ResolveRoot(*this); s && !s->started) {
            // Stores -1 for endless and at least 1 otherwise: -5 becomes -1, 0 becomes 1 and 3
            // stays 3. Duration relies on this when it tests for a negative count and multiplies
            // by the rest.
            s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            s->loopType = loopType;
        }
    return *this;
}

Tween& Tween::SetUpdate(UpdateType updateType)
{
    // Goes through the pool because tweens are kept in lists by update type; writing the field
    // alone would leave the tween in its old list.
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (pool->ResolveRoot(*this)) pool->ChangeUpdateType(index, updateType);
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale)
{
    return SetUpdate(ignoreTimeScale ? UpdateType::Real : UpdateType::Game);
}

Tween& Tween::SetRelative(bool relative)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->Resolve(*this); s && !s->started) s->relative = relative;
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->ResolveRoot(*this); s && !s->started) s->speedBased = speedBased;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->ResolveRoot(*this)) s->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetId(int id)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->Resolve(*this)) {
            s->id = id;
            // A separate flag lets every int serve as an id, 0 and negatives included.
            s->hasId = true;
        }
    return *this;
}

Tween& Tween::SetTarget(const void* target)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->Resolve(*this)) s->target = target;
    return *this;
}

Tween& Tween::OnStart(TweenCallback callback)
{
    // Each event has one callback: a second call replaces the first, and an empty callback removes
    // it.
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->Resolve(*this)) s->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->Resolve(*this)) s->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->Resolve(*this)) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(TweenCallback callback)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->Resolve(*this)) s->onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete)
{
    // The handle is resolved before its bare index is passed on, since the index alone could name
    // a slot that now belongs to another tween.
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (pool->ResolveRoot(*this)) pool->Kill(index, complete);
}

void Tween::Complete()
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (pool->ResolveRoot(*this)) pool->CompleteNow(index);
}

void Tween::Pause()
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->ResolveRoot(*this)) s->playing = false;
}

void Tween::Play()
{
    // A completed tween ignores Play; Restart is the call that runs it again.
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (Pool::Slot* s = pool->ResolveRoot(*this); s && !s->complete) s->playing = true;
}

void Tween::Restart()
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (pool->ResolveRoot(*this)) pool->Restart(index);
}

void Tween::Goto(float time, bool andPlay)
{
    if (Pool* pool = TweenAccess::PoolOf(*this))
        if (pool->ResolveRoot(*this)) pool->Goto(index, time, andPlay);
}

bool Tween::IsActive() const
{
    const Pool* pool = TweenAccess::PoolOf(*this);
    return pool && pool->Resolve(*this);
}

bool Tween::IsPlaying() const
{
    const Pool* pool = TweenAccess::PoolOf(*this);
    const Pool::Slot* s = pool ? pool->Resolve(*this) : nullptr;
    // A tween that has not started yet also counts as playing if its flag is set.
    return s && s->playing && !s->complete;
}

bool Tween::IsComplete() const
{
    const Pool* pool = TweenAccess::PoolOf(*this);
    const Pool::Slot* s = pool ? pool->Resolve(*this) : nullptr;
    return s && s->complete;
}

float Tween::Duration(bool includeLoops) const
{
    const Pool* pool = TweenAccess::PoolOf(*this);
    const Pool::Slot* s = pool ? pool->Resolve(*this) : nullptr;
    if (!s) return 0.0f;
    // A speed-based tween knows its length only once it has read its start value.
    if (s->speedBased && !s->started && !s->nested) return 0.0f;
    if (!includeLoops) return s->duration;
    if (s->loops < 0) return std::numeric_limits<float>::infinity();
    // A tween of 2 seconds with 3 loops reports 6.
    return s->duration * static_cast<float>(s->loops);
}

float Tween::Elapsed(bool includeLoops) const
{
    const Pool* pool = TweenAccess::PoolOf(*this);
    const Pool::Slot* s = pool ? pool->Resolve(*this) : nullptr;
    if (!s || !s->started) return 0.0f;
    if (!includeLoops) return s->position;
    // With a duration of 2, loop 1 and position 0.5 this gives 2.5.
    return s->duration * static_cast<float>(s->loop) + s->position;
}

float Tween::ElapsedPercentage(bool includeLoops) const
{
    const Pool* pool = TweenAccess::PoolOf(*this);
    const Pool::Slot* s = pool ? pool->Resolve(*this) : nullptr;
    if (!s || !s->started) return 0.0f;
    // A zero-length tween has no fraction to compute, so it is either done or not, and the
    // division below is avoided.
    if (s->duration <= 0.0f) return s->complete ? 1.0f : 0.0f;
    // Endless tweens have no overall fraction, so they report progress within the current loop.
    if (!includeLoops || s->loops < 0) return s->position / s->duration;
    return Elapsed(true) / Duration(true);
}

int Tween::CompletedLoops() const
{
    const Pool* pool = TweenAccess::PoolOf(*this);
    const Pool::Slot* s = pool ? pool->Resolve(*this) : nullptr;
    if (!s) return 0;
    // A completed tween with a finite count reports the whole count instead of its current loop
    // index.
    return s->complete && s->loops > 0 ? s->loops : s->loop;
}

// --- Sequence ---------------------------------------------------------------------------------

namespace {

// The open (not yet started) root sequence a handle names, or nullptr.
Pool::Slot* OpenSequence(Pool* pool, const Tween& handle)
{
    Pool::Slot* s = pool ? pool->ResolveRoot(handle) : nullptr;
    return s && s->kind == Pool::Kind::Sequence && !s->started ? s : nullptr;
}

} // namespace

Sequence& Sequence::Insert(float atTime, Tween tween)
{
    Pool* pool = TweenAccess::PoolOf(*this);
    Pool::Slot* s = OpenSequence(pool, *this);
    // An index has meaning only within its own pool, and a sequence cannot contain itself. A
    // refused tween is left untouched.
    if (!s || tween.manager != manager || tween.index == index) return *this;
    Pool::Slot* child = pool->ResolveRoot(tween);
    if (!child || child->started) return *this;
    // Taken off its update list so that only the sequence advances it. This has to use the update
    // type the tween was listed under.
    pool->RemoveFromList(tween.index, Pool::ListFor(child->updateType));
    child->nested = true;
    // A pause set before placing is dropped here.
    child->playing = true;
    // Inside a timeline a tween needs a known, finite length.
    if (child->loops < 0) child->loops = 1;
    // The loop count and this flag are settled before FullDuration is taken below. From here on
    // the number given as a speed counts as a length.
    child->speedBased = false;
    atTime = SaneTime(atTime);
    s->items.push_back({atTime, tween.index, {}});
    s->lastInsertTime = atTime;
    // The timeline only grows: with a duration of 3, a tween of full length 4 placed at 2 makes it
    // 6, while one ending at 2.5 leaves it at 3.
    s->duration = std::max(s->duration, atTime + Pool::FullDuration(*child));
    return *this;
}

Sequence& Sequence::Append(Tween tween)
{
    // The current duration is the append point, so a preceding AppendInterval shows up as a gap: 3
    // seconds plus an interval of 1 starts the next tween at 4.
    if (Pool::Slot* s = OpenSequence(TweenAccess::PoolOf(*this), *this)) Insert(s->duration, tween);
    return *this;
}

Sequence& Sequence::Join(Tween tween)
{
    // Intervals and callbacks do not move lastInsertTime, so a Join after them still lines up with
    // the last placed tween.
    if (Pool::Slot* s = OpenSequence(TweenAccess::PoolOf(*this), *this)) Insert(s->lastInsertTime, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (Pool::Slot* s = OpenSequence(TweenAccess::PoolOf(*this), *this)) s->duration += SaneTime(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds)
{
    Pool::Slot* s = OpenSequence(TweenAccess::PoolOf(*this), *this);
    if (!s) return *this;
    seconds = SaneTime(seconds);
    // Item times, the join point and the duration must all shift by the same amount. Items at 0
    // and 2 in a timeline of 5, moved by 1, end up at 1 and 3 in one of 6.
    for (Pool::SequenceItem& item : s->items) item.time += seconds;
    s->lastInsertTime += seconds;
    s->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback)
{
    if (Pool::Slot* s = OpenSequence(TweenAccess::PoolOf(*this), *this)) InsertCallback(s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, TweenCallback callback)
{
    Pool::Slot* s = OpenSequence(TweenAccess::PoolOf(*this), *this);
    if (!s || !callback) return *this;
    atTime = SaneTime(atTime);
    // NoChild marks the item as a callback with no tween behind it.
    s->items.push_back({atTime, Pool::NoChild, std::move(callback)});
    // A callback placed past the end lengthens the timeline: one at 5 stretches a duration of 3 to
    // 5.
    s->duration = std::max(s->duration, atTime);
    return *this;
}

} // namespace Platform
