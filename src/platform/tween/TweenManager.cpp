/*
 * Creates tweens and sequences as slots in a pool and returns handles to them, while both update
 * entry points feed elapsed time into that same pool. Each creation call reserves a slot, fills in
 * its settings and hands back a handle; neither the getter nor the setter runs here, because the
 * pool reads the start value when the tween starts. Bulk kills and counting walk the pool's update
 * lists, which can hold tombstones and killed slots awaiting release. A file-wide pointer names
 * the current manager.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/TweenPool.h"

namespace Platform {

namespace {

using Pool = TweenManager::Pool;

TweenManager* current = nullptr;

// NaN, infinities and negative times become 0, so a delay of -1 means no delay.
float SaneTime(float t) { return std::isfinite(t) && t > 0.0f ? t : 0.0f; }

// Widens a value to four doubles, with unused lanes at zero, so one slot layout serves every value
// type.
template <class T>
Pool::Value4 Pack(T v);
template <>
Pool::Value4 Pack(float f) { return {{f, 0.0, 0.0, 0.0}}; }
template <>
Pool::Value4 Pack(int i) { return {{static_cast<double>(i), 0.0, 0.0, 0.0}}; }
template <>
Pool::Value4 Pack(Vector2 v) { return {{v.x, v.y, 0.0, 0.0}}; }
template <>
Pool::Value4 Pack(Vector3 v) { return {{v.x, v.y, v.z, 0.0}}; }
template <>
Pool::Value4 Pack(Quaternion q) { return {{q.x, q.y, q.z, q.w}}; }
template <>
Pool::Value4 Pack(Color c) { return {{c.r, c.g, c.b, c.a}}; }

} // namespace

TweenManager::TweenManager(std::size_t initialCapacity) : pool(std::make_unique<Pool>(this, initialCapacity)) {}

TweenManager::~TweenManager()
{
    // Only the current manager clears the pointer, so destroying another instance leaves the
    // current one in place.
    if (current == this) current = nullptr;
}

void TweenManager::Update(float gameDelta, float realDelta) { pool->Tick(0, gameDelta, realDelta); }

// Runs list 1, apart from the frame list. Both clocks get the same step, so the choice between
// game and real time makes no difference here.
void TweenManager::FixedUpdate(float fixedDelta) { pool->Tick(1, fixedDelta, fixedDelta); }

Tween TweenManager::ToValue(TweenGetter<float> getter, TweenSetter<float> setter, float endValue, float duration)
{
    return pool->MakeHandle(
        pool->NewValue(Pool::Access<float>{std::move(getter), std::move(setter)}, Pack(endValue), duration));
}

Tween TweenManager::ToValue(TweenGetter<int> getter, TweenSetter<int> setter, int endValue, float duration)
{
    return pool->MakeHandle(
        pool->NewValue(Pool::Access<int>{std::move(getter), std::move(setter)}, Pack(endValue), duration));
}

Tween TweenManager::ToValue(TweenGetter<Vector2> getter, TweenSetter<Vector2> setter, Vector2 endValue,
                            float duration)
{
    return pool->MakeHandle(
        pool->NewValue(Pool::Access<Vector2>{std::move(getter), std::move(setter)}, Pack(endValue), duration));
}

Tween TweenManager::ToValue(TweenGetter<Vector3> getter, TweenSetter<Vector3> setter, Vector3 endValue,
                            float duration)
{
    return pool->MakeHandle(
        pool->NewValue(Pool::Access<Vector3>{std::move(getter), std::move(setter)}, Pack(endValue), duration));
}

Tween TweenManager::ToValue(TweenGetter<Quaternion> getter, TweenSetter<Quaternion> setter, Quaternion endValue,
                            float duration)
{
    return pool->MakeHandle(pool->NewValue(Pool::Access<Quaternion>{std::move(getter), std::move(setter)},
                                           Pack(endValue), duration));
}

Tween TweenManager::ToValue(TweenGetter<Color> getter, TweenSetter<Color> setter, Color endValue, float duration)
{
    return pool->MakeHandle(
        pool->NewValue(Pool::Access<Color>{std::move(getter), std::move(setter)}, Pack(endValue), duration));
}

Tween TweenManager::Punch(TweenGetter<Vector3> getter, TweenSetter<Vector3> setter, Vector3 punch, float duration,
                          int vibrato, float elasticity)
{
    const std::uint32_t index =
        pool->NewValue(Pool::Access<Vector3>{std::move(getter), std::move(setter)}, Pack(punch), duration);
    // NewValue made a plain value tween; changing the kind makes Startup and Apply treat the
    // packed vector as an offset from the start instead of an end value.
    Pool::Slot& s = pool->At(index);
    s.kind = Pool::Kind::Punch;
    s.count = std::max(1, vibrato);
    // NaN or infinity falls back to full elasticity, since clamp would let NaN through.
    s.elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
    return pool->MakeHandle(index);
}

Tween TweenManager::Jump(TweenGetter<Vector3> getter, TweenSetter<Vector3> setter, Vector3 endValue, float jumpPower,
                         int numJumps, float duration)
{
    const std::uint32_t index =
        pool->NewValue(Pool::Access<Vector3>{std::move(getter), std::move(setter)}, Pack(endValue), duration);
    Pool::Slot& s = pool->At(index);
    s.kind = Pool::Kind::Jump;
    s.count = std::max(1, numJumps);
    // A negative power is kept and makes the hops dip below the line.
    s.jumpPower = std::isfinite(jumpPower) ? jumpPower : 0.0f;
    return pool->MakeHandle(index);
}

Tween TweenManager::DelayedCall(float delay, TweenCallback callback)
{
    const std::uint32_t index = pool->Allocate(Pool::Kind::Empty);
    Pool::Slot& s = pool->At(index);
    s.delay = SaneTime(delay);
    // Stored as the completion callback, so it fires when the slot finishes after its delay, and
    // also when the slot is killed with complete set.
    s.onComplete = std::move(callback);
    return pool->MakeHandle(index);
}

Platform::Sequence TweenManager::Sequence()
{
    const std::uint32_t index = pool->Allocate(Pool::Kind::Sequence);
    return Platform::Sequence(this, index, pool->GenerationOf(index));
}

int TweenManager::KillById(int id, bool complete) { return pool->KillMatching(false, id, nullptr, complete); }

int TweenManager::KillByTarget(const void* target, bool complete)
{
    return pool->KillMatching(true, 0, target, complete);
}

void TweenManager::KillAll(bool complete)
{
    for (auto& entries : pool->lists) {
        // The count is fixed first, so tweens created by kill callbacks survive. Indexing stays
        // valid if such a callback makes the vector grow. Children already killed along with their
        // sequence fail the Active test.
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t index = entries[i];
            if (index != Pool::Tombstone && pool->At(index).state == Pool::State::Active) pool->Kill(index, complete);
        }
    }
}

std::size_t TweenManager::ActiveCount() const
{
    // Killed slots stay listed until the next Tick releases them, so the state has to be checked
    // too.
    std::size_t count = 0;
    for (const auto& entries : pool->lists)
        for (const std::uint32_t index : entries)
            if (index != Pool::Tombstone && pool->At(index).state == Pool::State::Active && !pool->At(index).nested)
                ++count;
    return count;
}

std::size_t TweenManager::Capacity() const { return pool->slots.Capacity(); }

void TweenManager::SetCurrent(TweenManager* manager) { current = manager; }

TweenManager* TweenManager::Current() { return current; }

TweenManager& Tweens()
{
    if (current) return *current;
    // Built on the first call made without a current manager and kept from then on; tweens placed
    // in it do not move to a manager made current later.
    static TweenManager spare(16);
    return spare;
}

} // namespace Platform
