#pragma once

// Internal to the tween library: the slot pool behind TweenManager and the handles.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/core/SlotMap.h"
#include "platform/tween/TweenManager.h"

namespace Platform {

struct TweenManager::Pool {
    enum class State : std::uint8_t { Free, Active, Killed };
    enum class Kind : std::uint8_t { Value, Punch, Jump, Sequence, Empty };

    template <class T>
    struct Access {
        TweenGetter<T> get;
        TweenSetter<T> set;
    };
    using Accessor = std::variant<std::monostate, Access<float>, Access<int>, Access<Vector2>, Access<Vector3>,
                                  Access<Quaternion>, Access<Color>>;

    // Values of every kind are kept as up to four doubles (ints stay exact, floats round-trip).
    struct Value4 {
        double v[4] = {0.0, 0.0, 0.0, 0.0};
    };

    static constexpr std::uint32_t NoChild = 0xffffffffu;

    struct SequenceItem {
        float time = 0.0f;
        std::uint32_t child = NoChild; // NoChild: a callback item
        TweenCallback callback;
    };

    struct Slot {
        State state = State::Free;
        Kind kind = Kind::Value;
        UpdateType updateType = UpdateType::Game;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        bool playing = false;
        bool started = false;
        bool delayDone = false;
        bool complete = false;
        bool nested = false;
        bool autoKill = true;
        bool relative = false;
        bool speedBased = false;
        bool dirty = false;      // started but not applied yet
        bool zeroPassed = false; // sequence: callbacks at time 0 already fired in this pass

        int loops = 1; // -1: endless
        int loop = 0;  // current loop
        float position = 0.0f; // within the current loop
        float duration = 0.0f; // of one loop
        float delay = 0.0f;
        float delayElapsed = 0.0f;
        float overshoot = DefaultOvershoot;
        float period = 0.0f;

        Value4 start, end, param; // param: the end value (or offset) as given, or the punch
        float jumpPower = 0.0f;
        int count = 0; // jumps, or punch half-swings per second
        float elasticity = 1.0f;

        Accessor access;
        TweenCallback onStart, onUpdate, onComplete, onKill;
        int id = 0;
        bool hasId = false;
        const void* target = nullptr;

        // Sequence timeline.
        std::vector<SequenceItem> items;
        float lastInsertTime = 0.0f;
    };

    explicit Pool(TweenManager* owner, std::size_t initialCapacity);

    TweenManager* owner;
    // Entries stay in place while the pool grows, so references survive callbacks.
    SlotMap<Slot> slots;
    // Root tweens by clock: [0] game and real time, [1] fixed step. Entries may be Tombstone.
    static constexpr std::uint32_t Tombstone = 0xffffffffu;
    std::vector<std::uint32_t> lists[2];
    // Emptied timelines that keep their room, for the next sequences.
    static constexpr std::size_t SpareTimelines = 16;
    static constexpr std::size_t TimelineRoom = 8;
    std::vector<std::vector<SequenceItem>> spareTimelines;
    bool updating[2] = {false, false};

    // A free slot reads as a default Slot (State::Free).
    Slot& At(std::uint32_t index) { return slots.At(index); }
    const Slot& At(std::uint32_t index) const { return slots.At(index); }
    std::uint32_t GenerationOf(std::uint32_t index) const { return slots.IdAt(index).generation; }

    // The live slot a handle names, or nullptr.
    Slot* Resolve(const Tween& handle);
    const Slot* Resolve(const Tween& handle) const;
    // Resolve, and only for a root tween or sequence.
    Slot* ResolveRoot(const Tween& handle);
    bool Alive(std::uint32_t index, std::uint32_t generation) const
    {
        return slots.Contains(SlotId{index, generation}) && At(index).state == State::Active;
    }

    std::uint32_t Allocate(Kind kind);
    void Release(std::uint32_t index);
    static int ListFor(UpdateType type) { return type == UpdateType::Fixed ? 1 : 0; }
    void RemoveFromList(std::uint32_t index, int list);
    void ChangeUpdateType(std::uint32_t index, UpdateType type);

    void Tick(int list, float gameDelta, float realDelta);
    // Advances a root tween by dt of its clock.
    void Step(std::uint32_t index, float dt);
    // Captures start values and fires OnStart. False if the tween died in a callback.
    bool Startup(std::uint32_t index);
    // Moves a started tween to (loop, pos), applying values and firing callbacks.
    bool MoveTo(std::uint32_t index, int loop, float pos, bool fire, bool forceFinish = false);
    // Splits a time since the start (delay excluded) into loop and position.
    static void Normalize(const Slot& s, float time, int& loop, float& pos);
    // Where a (loop, position) of a sequence falls on its timeline, ease and yoyo applied.
    static float TimelinePosition(const Slot& s, int loop, float pos);
    void Travel(std::uint32_t index, int fromLoop, float fromPos, int toLoop, float toPos, bool fire);
    void MoveTimeline(std::uint32_t index, float from, float to, bool fire);
    void ChildGoto(std::uint32_t child, float localTime, bool fire);
    void Apply(Slot& s);
    bool Invoke(std::uint32_t index, TweenCallback Slot::*callback);

    void Kill(std::uint32_t index, bool complete);
    void MarkKilled(std::uint32_t index);
    void CompleteNow(std::uint32_t index);
    void Restart(std::uint32_t index);
    void Goto(std::uint32_t index, float time, bool andPlay);

    int KillMatching(bool byTarget, int id, const void* target, bool complete);

    Tween MakeHandle(std::uint32_t index) { return Tween(owner, index, GenerationOf(index)); }
    std::uint32_t NewValue(Accessor access, Value4 endValue, float duration);

    static float FullDuration(const Slot& s); // delay + all loops (one loop when endless)
};

} // namespace Platform
