/*
 * Advances tweens and sequences and runs their callbacks. Tick walks one update list, Step turns
 * elapsed time into a loop and position, Startup captures the start value on first use, and MoveTo
 * applies the result and reports progress. A sequence goes from MoveTo through Travel and
 * MoveTimeline to ChildGoto, which calls MoveTo again for each child. Getters, setters and
 * callbacks may kill or create tweens at any point, so code that runs them notes the slot's
 * generation and checks Alive before going on, and slot references must stay valid while the pool
 * grows. Killing only marks a slot; Tick releases it later.
 */
#include "platform/tween/TweenPool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/Elementary.h"

namespace Platform {

namespace {

using Pool = TweenManager::Pool;
using Value4 = Pool::Value4;

constexpr float Pi = 3.14159265358979323846f;

// Non-finite or negative times count as zero so bad input cannot poison a tween.
float SaneTime(float t) { return std::isfinite(t) && t > 0.0f ? t : 0.0f; }

Value4 ToValue4(float f) { return {{f, 0.0, 0.0, 0.0}}; }
// A double holds every 32-bit int exactly, which a float would not.
Value4 ToValue4(int i) { return {{static_cast<double>(i), 0.0, 0.0, 0.0}}; }
Value4 ToValue4(Vector2 v) { return {{v.x, v.y, 0.0, 0.0}}; }
Value4 ToValue4(Vector3 v) { return {{v.x, v.y, v.z, 0.0}}; }
Value4 ToValue4(Quaternion q) { return {{q.x, q.y, q.z, q.w}}; }
Value4 ToValue4(Color c) { return {{c.r, c.g, c.b, c.a}}; }

template <class T>
T FromValue4(const Value4& v);
template <>
float FromValue4<float>(const Value4& v) { return static_cast<float>(v.v[0]); }
template <>
int FromValue4<int>(const Value4& v)
{
    // Rounds to nearest, ties to even in the default rounding mode, so 2.5 gives 2 and 3.5 gives
    // 4. An overshooting ease can leave the int range, where the cast would be undefined, so both
    // ends saturate. The negated comparison also catches NaN, which gives the minimum.
    const double r = std::nearbyint(v.v[0]);
    if (!(r >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(r <= std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}
template <>
Vector2 FromValue4<Vector2>(const Value4& v) { return {static_cast<float>(v.v[0]), static_cast<float>(v.v[1])}; }
template <>
Vector3 FromValue4<Vector3>(const Value4& v)
{
    return {static_cast<float>(v.v[0]), static_cast<float>(v.v[1]), static_cast<float>(v.v[2])};
}
template <>
Quaternion FromValue4<Quaternion>(const Value4& v)
{
    return {static_cast<float>(v.v[0]), static_cast<float>(v.v[1]), static_cast<float>(v.v[2]),
            static_cast<float>(v.v[3])};
}
template <>
Color FromValue4<Color>(const Value4& v)
{
    return {static_cast<float>(v.v[0]), static_cast<float>(v.v[1]), static_cast<float>(v.v[2]),
            static_cast<float>(v.v[3])};
}

// Number of lanes in use per type; the default of 4 serves Quaternion and Color.
template <class T>
constexpr int Components = 4;
template <>
constexpr int Components<float> = 1;
template <>
constexpr int Components<int> = 1;
template <>
constexpr int Components<Vector2> = 2;
template <>
constexpr int Components<Vector3> = 3;

// a at e = 0 and b at e = 1 exactly.
Value4 Lerp(const Value4& a, const Value4& b, double e, int n = 4)
{
    // Weighting both ends avoids the rounding error that a + (b - a) * e can leave at e = 1. An e
    // outside 0..1 extrapolates, which overshooting eases rely on. Lanes from n upwards are not
    // computed.
    Value4 r;
    for (int i = 0; i < n; ++i) r.v[i] = a.v[i] * (1.0 - e) + b.v[i] * e;
    return r;
}

// Computes a + b * scale; a scale of -1 gives the difference a - b, and a loop number gives the
// shift for incremental loops.
Value4 Add(const Value4& a, const Value4& b, double scale = 1.0)
{
    Value4 r;
    for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + b.v[i] * scale;
    return r;
}

double Distance(const Value4& a, const Value4& b, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += (b.v[i] - a.v[i]) * (b.v[i] - a.v[i]);
    return std::sqrt(sum);
}

// Per-type steps used by Startup and Apply: Capture fixes both ends, Length measures the way
// between them for speed-based tweens, and Apply sends the value at eased progress e to the
// setter.
template <class T>
struct ValueOps {
    static void Capture(Pool::Slot& s, Pool::Access<T>& access)
    {
        s.start = ToValue4(access.get());
        // A relative tween treats param as an offset, which can only be resolved now that the
        // start is known.
        s.end = s.relative ? Add(s.start, s.param) : s.param;
    }
    static double Length(const Pool::Slot& s) { return Distance(s.start, s.end, Components<T>); }
    static void Apply(Pool::Slot& s, Pool::Access<T>& access, double e)
    {
        if (s.loopType == LoopType::Incremental && s.loop > 0) {
            // Each loop moves both ends on by the whole change. From 0 to 10 on loop 2, the ends
            // become 20 and 30, so e = 0.5 sets 25.
            const Value4 change = Add(s.end, s.start, -1.0);
            access.set(FromValue4<T>(Lerp(Add(s.start, change, s.loop), Add(s.end, change, s.loop), e,
                                          Components<T>)));
        } else {
            access.set(FromValue4<T>(Lerp(s.start, s.end, e, Components<T>)));
        }
    }
};

// Rotations compose instead of adding, and interpolate by slerp; incremental loops repeat.
template <>
struct ValueOps<Quaternion> {
    static void Capture(Pool::Slot& s, Pool::Access<Quaternion>& access)
    {
        const Quaternion start = access.get();
        s.start = ToValue4(start);
        // A relative rotation is multiplied on the right of the start rotation; the order matters
        // because quaternion products do not commute.
        s.end = s.relative ? ToValue4(start * FromValue4<Quaternion>(s.param)) : s.param;
    }
    static double Length(const Pool::Slot& s)
    {
        return Quaternion::Angle(FromValue4<Quaternion>(s.start), FromValue4<Quaternion>(s.end));
    }
    static void Apply(Pool::Slot& s, Pool::Access<Quaternion>& access, double e)
    {
        // The exact ends bypass slerp, so the setter receives the stored rotation without rounding
        // error.
        if (e == 0.0) access.set(FromValue4<Quaternion>(s.start));
        else if (e == 1.0) access.set(FromValue4<Quaternion>(s.end));
        else
            access.set(Quaternion::SlerpUnclamped(FromValue4<Quaternion>(s.start), FromValue4<Quaternion>(s.end),
                                                  static_cast<float>(e)));
    }
};

// Calls f with the accessor's concrete type. The case numbers must follow the order of the
// variant's alternatives; with no accessor held, f is not called and the result is false.
template <class F>
bool VisitAccess(Pool::Accessor& access, F&& f)
{
    switch (access.index()) {
    case 1: f(*std::get_if<1>(&access)); return true;
    case 2: f(*std::get_if<2>(&access)); return true;
    case 3: f(*std::get_if<3>(&access)); return true;
    case 4: f(*std::get_if<4>(&access)); return true;
    case 5: f(*std::get_if<5>(&access)); return true;
    case 6: f(*std::get_if<6>(&access)); return true;
    default: return false;
    }
}

// Recovers T from Access<T>, since the generic lambdas given to VisitAccess see only the
// accessor's type.
template <class T>
struct AccessType;
template <class T>
struct AccessType<Pool::Access<T>> {
    using Type = T;
};

} // namespace

Pool::Pool(TweenManager* owner_, std::size_t initialCapacity) : owner(owner_)
{
    slots.Reserve(std::max<std::size_t>(1, initialCapacity));
    // Matching the slot capacity lets the lists take that many entries without allocating during
    // play.
    for (auto& list : lists) list.reserve(slots.Capacity());
    // Timelines with room made now, so that a sequence started in the middle of play (a control's
    // fade in and out) takes one rather than the heap.
    spareTimelines.reserve(SpareTimelines);
    for (std::size_t i = 0; i < SpareTimelines; ++i) {
        spareTimelines.emplace_back();
        spareTimelines.back().reserve(TimelineRoom);
    }
}

std::uint32_t Pool::Allocate(Kind kind)
{
    const std::uint32_t index = slots.Insert().index;
    Slot& s = At(index);
    s.state = State::Active;
    s.kind = kind;
    s.playing = true;
    if (kind == Kind::Sequence) {
        // A linear ease makes the timeline advance at an even rate unless another ease is set
        // afterwards.
        s.ease = Ease::Linear;
        if (!spareTimelines.empty()) {
            s.items = std::move(spareTimelines.back());
            spareTimelines.pop_back();
        }
    }
    // New slots start on list 0; ChangeUpdateType moves them if another clock is chosen.
    lists[0].push_back(index);
    return index;
}

void Pool::Release(std::uint32_t index)
{
    Slot& s = At(index);
    if (s.state == State::Free) return;
    // A sequence owns its children, so their slots are released along with it.
    for (const SequenceItem& item : s.items)
        if (item.child != NoChild) Release(item.child);
    // Comparing with the capacity keeps push_back from allocating; surplus timelines are simply
    // freed with the slot.
    if (s.kind == Kind::Sequence && s.items.capacity() > 0 && spareTimelines.size() < spareTimelines.capacity()) {
        // The timeline's room, emptied, goes to the next sequence made.
        s.items.clear();
        spareTimelines.push_back(std::move(s.items));
    }
    slots.Erase(slots.IdAt(index)); // callbacks, accessors and items go with it
}

Pool::Slot* Pool::Resolve(const Tween& handle)
{
    if (handle.manager != owner) return nullptr;
    // The generation rejects a handle whose slot has been reused. A killed slot also resolves to
    // null, although it stays occupied until Tick releases it.
    Slot* s = slots.Get(SlotId{handle.index, handle.generation});
    return s && s->state == State::Active ? s : nullptr;
}

const Pool::Slot* Pool::Resolve(const Tween& handle) const
{
    if (handle.manager != owner) return nullptr;
    const Slot* s = slots.Get(SlotId{handle.index, handle.generation});
    return s && s->state == State::Active ? s : nullptr;
}

// Also returns null for a tween inside a sequence, for callers that may only act on roots.
Pool::Slot* Pool::ResolveRoot(const Tween& handle)
{
    Slot* s = Resolve(handle);
    return s && !s->nested ? s : nullptr;
}

void Pool::RemoveFromList(std::uint32_t index, int list)
{
    // Newest entries are at the back, and handles are usually set up right after creation.
    auto& entries = lists[list];
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (entries[i] == index) {
            // Overwriting instead of erasing keeps the positions of the other entries, which a
            // running Tick or kill loop depends on.
            entries[i] = Tombstone;
            return;
        }
    }
}

void Pool::ChangeUpdateType(std::uint32_t index, UpdateType type)
{
    Slot& s = At(index);
    const int from = ListFor(s.updateType), to = ListFor(type);
    s.updateType = type;
    // A nested slot is driven by its sequence, so it only records the type and gets no list entry.
    if (from != to && !s.nested) {
        RemoveFromList(index, from);
        lists[to].push_back(index);
    }
}

void Pool::Tick(int list, float gameDelta, float realDelta)
{
    if (updating[list]) return; // an Update from inside a callback would re-enter
    updating[list] = true;
    gameDelta = SaneTime(gameDelta);
    realDelta = SaneTime(realDelta);
    auto& entries = lists[list];
    // Entries added by callbacks during this pass wait for the next one.
    const std::size_t count = entries.size();
    // Survivors are written back to the front of the same vector. kept never passes i, so no
    // unread entry is overwritten.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = entries[i];
        entries[i] = Tombstone; // so that no stale copy can be found while compacting
        if (index == Tombstone) continue;
        Slot& s = At(index);
        if (s.state == State::Active && s.playing && !s.complete)
            Step(index, s.updateType == UpdateType::Real ? realDelta : gameDelta);
        // Catches slots killed during this step as well as those killed since the last pass.
        if (s.state == State::Killed) {
            Release(index);
            continue;
        }
        // Still here unless it moved into a sequence or to the other clock's list meanwhile.
        if (s.state == State::Active && !s.nested && ListFor(s.updateType) == list) entries[kept++] = index;
    }
    // Entries added during the pass slide down behind the survivors. With count 4, two kept and
    // one added, the new entry moves from index 4 to 2 and the list shrinks to 3.
    for (std::size_t i = count; i < entries.size(); ++i)
        if (entries[i] != Tombstone) entries[kept++] = entries[i];
    entries.resize(kept);
    updating[list] = false;
}

void Pool::Step(std::uint32_t index, float dt)
{
    Slot& s = At(index);
    if (!s.delayDone) {
        s.delayElapsed += dt;
        if (s.delayElapsed < s.delay) return;
        // Time beyond the delay carries over into the tween. With a delay of 1, 0.9 elapsed and a
        // step of 0.25, the tween itself moves by 0.15.
        dt = s.delayElapsed - s.delay;
        s.delayElapsed = s.delay;
        s.delayDone = true;
    }
    // False means the getter or onStart killed the tween.
    if (!s.started && !Startup(index)) return;
    int loop = s.loop;
    float pos = s.position + dt;
    if (s.duration > 0.0f && pos >= s.duration) {
        // A long step may cross several loops. With duration 2 and pos 6.5, wraps is 3: an endless
        // tween advances three loops and continues at 0.5, while one with 3 loops, still on its
        // first, stops at loop 2, position 2.
        const float wraps = std::floor(pos / s.duration);
        if (s.loops > 0 && static_cast<float>(loop) + wraps >= static_cast<float>(s.loops)) {
            loop = s.loops - 1;
            pos = s.duration;
        } else {
            loop += static_cast<int>(wraps);
            // Rounding could leave a tiny negative remainder, hence the max.
            pos = std::max(0.0f, pos - wraps * s.duration);
        }
    }
    MoveTo(index, loop, pos, true);
}

// Captures the start state and fires onStart; returns false if the tween was killed on the way.
// ChildGoto, Goto and CompleteNow call it without going through Step, so it also marks the delay
// as done.
bool Pool::Startup(std::uint32_t index)
{
    Slot& s = At(index);
    const std::uint32_t generation = GenerationOf(index);
    // Set before any user code runs, so a getter or onStart that re-enters cannot start the tween
    // twice.
    s.started = true;
    // Tells ChildGoto to apply the value even if loop and position look unchanged.
    s.dirty = true;
    s.delayDone = true;
    switch (s.kind) {
    case Kind::Value: {
        double length = 0.0;
        VisitAccess(s.access, [&](auto& access) {
            using T = typename AccessType<std::decay_t<decltype(access)>>::Type;
            ValueOps<T>::Capture(s, access);
            length = ValueOps<T>::Length(s);
        });
        if (!Alive(index, generation)) return false; // the getter killed it
        // A length of 10 at speed 4 gives 2.5 seconds. A nested tween keeps its duration, because
        // MoveTimeline uses it to find the child's span.
        if (s.speedBased && !s.nested) {
            // duration held the speed; a standing or invalid speed finishes at once
            const double speed = s.duration;
            s.duration = speed > 0.0 ? static_cast<float>(length / speed) : 0.0f;
        }
        break;
    }
    case Kind::Punch:
        // No end is computed: param stays an offset, which Apply scales by the wave.
        if (auto* access = std::get_if<Access<Vector3>>(&s.access)) s.start = ToValue4(access->get());
        break;
    case Kind::Jump:
        if (auto* access = std::get_if<Access<Vector3>>(&s.access)) {
            s.start = ToValue4(access->get());
            s.end = s.relative ? Add(s.start, s.param) : s.param;
        }
        if (s.speedBased && !s.nested) {
            const double speed = s.duration;
            s.duration = speed > 0.0 ? static_cast<float>(Distance(s.start, s.end, 3) / speed) : 0.0f;
        }
        break;
    case Kind::Sequence:
    case Kind::Empty: break;
    }
    if (!Alive(index, generation)) return false;
    return Invoke(index, &Slot::onStart);
}

// Splits a time, measured after the delay, into a loop and a position. With duration 2 and 3
// loops, time 5 gives loop 2 at 1, and time 6 gives loop 2 at 2, the very end, not the start of a
// fourth loop.
void Pool::Normalize(const Slot& s, float time, int& loop, float& pos)
{
    const int lastLoop = s.loops > 0 ? s.loops - 1 : std::numeric_limits<int>::max();
    if (s.duration <= 0.0f) {
        loop = s.loops > 0 ? lastLoop : 0;
        pos = 0.0f;
        return;
    }
    time = std::max(0.0f, time);
    const float wraps = std::floor(time / s.duration);
    if (s.loops > 0 && wraps >= static_cast<float>(s.loops)) {
        loop = lastLoop;
        pos = s.duration;
        return;
    }
    // The cap stays below the largest int, so the cast is defined even for a huge time on an
    // endless tween.
    loop = static_cast<int>(std::min(wraps, 2.0e9f));
    pos = std::clamp(time - wraps * s.duration, 0.0f, s.duration);
}

// Maps a sequence's loop and position to a point on its timeline. On a yoyo's odd loop with
// duration 4, position 1 and a linear ease, u goes from 0.25 to 0.75 and the result is 3. The
// clamp stops overshooting eases from leaving the timeline.
float Pool::TimelinePosition(const Slot& s, int loop, float pos)
{
    if (s.duration <= 0.0f) return 0.0f;
    float u = pos / s.duration;
    if (s.loopType == LoopType::Yoyo && (loop & 1)) u = 1.0f - u;
    return std::clamp(Evaluate(s.ease, u, s.overshoot, s.period) * s.duration, 0.0f, s.duration);
}

// Puts a started slot at a loop and position; returns false once the slot is no longer alive,
// including through auto-kill, and callers must then leave it alone.
bool Pool::MoveTo(std::uint32_t index, int loop, float pos, bool fire, bool forceFinish)
{
    Slot& s = At(index);
    const std::uint32_t generation = GenerationOf(index);
    // An endless tween has no last loop, so only forceFinish or a zero duration can finish it.
    const bool finished =
        forceFinish || s.duration <= 0.0f || (s.loops > 0 && loop >= s.loops - 1 && pos >= s.duration);
    if (s.kind == Kind::Sequence) {
        // Must run before loop and position are overwritten, as Travel needs the old place to know
        // what was crossed. Apply is the reverse: it reads the new values from the slot.
        Travel(index, s.loop, s.position, loop, pos, fire);
        if (!Alive(index, generation)) return false;
    }
    s.loop = loop;
    s.position = pos;
    s.dirty = false;
    if (s.kind != Kind::Sequence) {
        Apply(s);
        if (!Alive(index, generation)) return false;
    }
    if (fire && !Invoke(index, &Slot::onUpdate)) return false;
    if (!finished) {
        // Moving away from the end allows onComplete to fire again on the next arrival.
        s.complete = false;
        return true;
    }
    if (s.complete) return true;
    s.complete = true;
    // Nested tweens keep playing and ignore autoKill, so their sequence can rewind and replay
    // them.
    if (!s.nested) s.playing = false;
    if (fire && !Invoke(index, &Slot::onComplete)) return false;
    if (!s.nested && s.autoKill) {
        MarkKilled(index);
        return false;
    }
    return true;
}

void Pool::Apply(Slot& s)
{
    // A zero duration counts as full progress, which also avoids dividing by zero.
    float u = s.duration > 0.0f ? s.position / s.duration : 1.0f;
    if (s.loopType == LoopType::Yoyo && (s.loop & 1)) u = 1.0f - u;
    const double e = Evaluate(s.ease, u, s.overshoot, s.period);
    switch (s.kind) {
    case Kind::Value:
        VisitAccess(s.access, [&](auto& access) {
            using T = typename AccessType<std::decay_t<decltype(access)>>::Type;
            ValueOps<T>::Apply(s, access, e);
        });
        break;
    case Kind::Punch: {
        auto* access = std::get_if<Access<Vector3>>(&s.access);
        if (!access) break;
        // Half-swings over the whole tween; the envelope (1 - e) brings it to rest on the start.
        const double swings = std::max(2.0, std::floor(static_cast<double>(s.count) * s.duration));
        double wave = Mathf::Sin(Pi * swings * e);
        if (wave < 0.0) wave *= s.elasticity;
        wave *= 1.0 - e;
        access->set(FromValue4<Vector3>(Add(s.start, s.param, wave)));
        break;
    }
    case Kind::Jump: {
        auto* access = std::get_if<Access<Vector3>>(&s.access);
        if (!access) break;
        Value4 a = s.start, b = s.end;
        if (s.loopType == LoopType::Incremental && s.loop > 0) {
            const Value4 change = Add(s.end, s.start, -1.0);
            a = Add(a, change, s.loop);
            b = Add(b, change, s.loop);
        }
        Value4 v = Lerp(a, b, e, 3);
        const double hops = static_cast<double>(s.count) * e;
        // u is the progress within the current hop. With 3 hops, e = 0.5 gives 1.5 hops, so u is
        // 0.5 and 4u(1 - u) is 1, the full jump height.
        const double u = hops - std::floor(hops);
        // The strict bounds keep the landing exact and add no hop while an ease overshoots.
        if (e > 0.0 && e < 1.0) v.v[1] += s.jumpPower * 4.0 * u * (1.0 - u);
        access->set(FromValue4<Vector3>(v));
        break;
    }
    case Kind::Sequence:
    case Kind::Empty: break;
    }
}

// Moves a sequence between two loop and position pairs, playing every loop crossed so that its
// children and callbacks are not skipped.
void Pool::Travel(std::uint32_t index, int fromLoop, float fromPos, int toLoop, float toPos, bool fire)
{
    Slot& s = At(index);
    const std::uint32_t generation = GenerationOf(index);
    if (toLoop < fromLoop) {
        // Going back across loops: rewind quietly and play forward again.
        MoveTimeline(index, TimelinePosition(s, fromLoop, fromPos), 0.0f, false);
        if (!Alive(index, generation)) return;
        // The quiet rewind marked zero as passed; clearing it lets items at time 0 take part in
        // the replay. With fire set, callbacks of the replayed loops run again.
        s.zeroPassed = false;
        fromLoop = 0;
        fromPos = 0.0f;
    }
    while (fromLoop < toLoop) {
        MoveTimeline(index, TimelinePosition(s, fromLoop, fromPos), TimelinePosition(s, fromLoop, s.duration), fire);
        if (!Alive(index, generation)) return;
        ++fromLoop;
        fromPos = 0.0f;
        // A yoyo's next loop starts where this one ended, so it needs no rewind; the other types
        // jump back to 0 without firing callbacks.
        if (s.loopType != LoopType::Yoyo) {
            MoveTimeline(index, s.duration, 0.0f, false);
            if (!Alive(index, generation)) return;
            s.zeroPassed = false;
        }
    }
    MoveTimeline(index, TimelinePosition(s, fromLoop, fromPos), TimelinePosition(s, toLoop, toPos), fire);
}

// Forward moves cover times after from up to and including to; backward moves include to but not
// from. Moving 0.9 to 1.1 and then on to 1.3 therefore fires a callback at 1.1 once.
void Pool::MoveTimeline(std::uint32_t index, float from, float to, bool fire)
{
    Slot& s = At(index);
    const std::uint32_t generation = GenerationOf(index);
    const std::size_t count = s.items.size();
    if (to > from || (to == from && from == 0.0f && !s.zeroPassed)) {
        // The half-open range would miss callbacks at exactly 0, so the first departure from 0
        // includes them, even when the move has no length.
        const bool includeZero = from == 0.0f && !s.zeroPassed;
        s.zeroPassed = s.zeroPassed || from == 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            SequenceItem& item = s.items[i];
            if (item.child == NoChild) {
                if (fire && item.callback && ((from < item.time && item.time <= to) || (includeZero && item.time == 0.0f)))
                    item.callback();
            } else {
                const float end = item.time + FullDuration(At(item.child));
                if (item.time > to || end < from) continue;
                // The local time may lie past the child's end; Normalize then holds a finitely
                // looped child at its end. A one-loop child of length 1 at time 2 still finishes
                // when the move goes from 1 to 5.
                ChildGoto(item.child, to - item.time, fire);
            }
            if (!Alive(index, generation)) return;
        }
    } else if (to < from) {
        // Reverse order undoes overlapping children in the opposite order to the one that applied
        // them.
        for (std::size_t i = count; i-- > 0;) {
            SequenceItem& item = s.items[i];
            if (item.child == NoChild) {
                if (fire && item.callback && to <= item.time && item.time < from) item.callback();
            } else {
                const float end = item.time + FullDuration(At(item.child));
                if (item.time > from || end < to) continue;
                ChildGoto(item.child, to - item.time, fire);
            }
            if (!Alive(index, generation)) return;
        }
        // The backward pass has already covered items at 0, so a yoyo turning round there must not
        // fire them again.
        if (to == 0.0f) s.zeroPassed = true;
    }
}

void Pool::ChildGoto(std::uint32_t child, float localTime, bool fire)
{
    Slot& c = At(child);
    // A child killed on its own is skipped while the rest of the sequence plays on.
    if (c.state != State::Active) return;
    const float time = localTime - c.delay;
    if (time < 0.0f) {
        // Before its start: show the start value if it has run.
        if (c.started && (c.loop != 0 || c.position != 0.0f || c.complete)) MoveTo(child, 0, 0.0f, false);
        return;
    }
    if (!c.started && !Startup(child)) return;
    int loop = 0;
    float pos = 0.0f;
    Normalize(c, time, loop, pos);
    // Avoids repeated setter and onUpdate calls for a child that has not moved, such as one
    // already at its end.
    if (!c.dirty && loop == c.loop && pos == c.position) return;
    MoveTo(child, loop, pos, fire);
}

float Pool::FullDuration(const Slot& s)
{
    // The delay counts once and an endless tween counts as one loop: delay 0.5, duration 2 and 3
    // loops give 6.5.
    return s.delay + s.duration * static_cast<float>(s.loops > 0 ? s.loops : 1);
}

bool Pool::Invoke(std::uint32_t index, TweenCallback Slot::*callback)
{
    Slot& s = At(index);
    if (!(s.*callback)) return s.state == State::Active;
    const std::uint32_t generation = GenerationOf(index);
    // Moved out while it runs, so that it may replace itself or kill its tween safely.
    TweenCallback running = std::move(s.*callback);
    running();
    if (!Alive(index, generation)) return false;
    // Put back so that it can fire again, unless the callback installed a replacement. This relies
    // on a moved-from callback testing as empty, which also stops a callback from re-entering
    // itself.
    if (!(s.*callback)) s.*callback = std::move(running);
    return true;
}

void Pool::MarkKilled(std::uint32_t index)
{
    Slot& s = At(index);
    if (s.state != State::Active) return;
    // Marked before any onKill runs, so a nested kill returns at once and onKill fires a single
    // time. Children are killed before the parent's own onKill.
    s.state = State::Killed;
    s.playing = false;
    for (const SequenceItem& item : s.items)
        if (item.child != NoChild) MarkKilled(item.child);
    if (s.onKill) {
        TweenCallback onKill = std::move(s.onKill);
        onKill();
    }
    // Slots are recycled by Tick (never while a callback of theirs may be running).
}

void Pool::Kill(std::uint32_t index, bool complete)
{
    // Completing may already auto-kill the slot; MarkKilled then does nothing.
    if (complete) CompleteNow(index);
    MarkKilled(index);
}

void Pool::CompleteNow(std::uint32_t index)
{
    Slot& s = At(index);
    if (s.state != State::Active || s.complete) return;
    const std::uint32_t generation = GenerationOf(index);
    if (!s.started && !Startup(index)) return;
    if (!Alive(index, generation)) return;
    // An endless tween finishes at the end of its current loop, which needs the forced finish
    // below.
    const int loop = s.loops > 0 ? s.loops - 1 : s.loop;
    MoveTo(index, loop, s.duration, true, true);
}

// Goes back to the beginning and waits out the delay again. started stays set, so the captured
// start and end are reused and onStart does not fire again.
void Pool::Restart(std::uint32_t index)
{
    Slot& s = At(index);
    const std::uint32_t generation = GenerationOf(index);
    s.delayElapsed = 0.0f;
    s.delayDone = s.delay <= 0.0f;
    s.playing = true;
    s.complete = false;
    if (!s.started) return;
    if (s.kind == Kind::Sequence) {
        MoveTimeline(index, TimelinePosition(s, s.loop, s.position), 0.0f, false);
        if (!Alive(index, generation)) return;
        // Lets callbacks at time 0 fire again on the new run.
        s.zeroPassed = false;
        s.loop = 0;
        s.position = 0.0f;
    } else {
        s.loop = 0;
        s.position = 0.0f;
        // Applied directly instead of through MoveTo, so the setter runs but onUpdate does not.
        Apply(s);
    }
}

void Pool::Goto(std::uint32_t index, float time, bool andPlay)
{
    Slot& s = At(index);
    const std::uint32_t generation = GenerationOf(index);
    if (!s.started) {
        // Jumping skips the delay; time counts from the point after it.
        s.delayElapsed = s.delay;
        if (!Startup(index)) return;
    }
    int loop = 0;
    float pos = 0.0f;
    Normalize(s, SaneTime(time), loop, pos);
    // Set before MoveTo, so that a callback which pauses the tween, or completion itself, has the
    // last word.
    s.playing = andPlay;
    if (!MoveTo(index, loop, pos, true)) return;
    // MoveTo returns early for a tween that was already complete, without clearing playing, so
    // that is done here.
    if (Alive(index, generation) && s.complete) s.playing = false;
}

int Pool::KillMatching(bool byTarget, int id, const void* target, bool complete)
{
    int killed = 0;
    for (auto& entries : lists) {
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t index = entries[i];
            if (index == Tombstone) continue;
            const Slot& s = At(index);
            if (s.state != State::Active || s.nested) continue;
            // hasId keeps a tween without an id from matching a search by its stored value.
            if (byTarget ? s.target != target : (!s.hasId || s.id != id)) continue;
            Kill(index, complete);
            ++killed;
        }
    }
    return killed;
}

std::uint32_t Pool::NewValue(Accessor access, Value4 endValue, float duration)
{
    const std::uint32_t index = Allocate(Kind::Value);
    Slot& s = At(index);
    s.access = std::move(access);
    // Stored unresolved: whether it is an end value or an offset is decided at Startup, so the
    // tween can still be made relative after creation.
    s.param = endValue;
    s.duration = SaneTime(duration);
    return index;
}

} // namespace Platform
