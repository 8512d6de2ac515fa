#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Platform {

// Generational id of a slot-map entry. It outlives its entry: once the entry is erased the id names
// nothing, also after its slot holds a new entry. Generation 0 never names an entry.
struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const SlotId&) const = default;
    bool IsNone() const { return generation == 0; }
};

// The generation a slot gives its next entry: one more than the last, and 1 again after the top
// (never 0). Only an id kept through four billion reuses of one slot could name a later entry.
struct PerSlotGenerations {
    static uint32_t Next(uint32_t previous) { return previous == UINT32_MAX ? 1u : previous + 1u; }
};

// Entries by generational id, for the registries that hand out handles (objects, ticks, routines,
// tweens, contact streams).
// - Entries never move: a callback may insert while a reference to its own entry is held.
// - The slot freed last is reused first, then fresh slots in index order, so the same calls give
//   the same ids in every run; ForEach visits entries in slot order.
// - Erase resets the value at once (what it holds is released now); a free slot holds a default T.
template <class T, class Generations = PerSlotGenerations>
class SlotMap {
public:
    // Takes a free slot, whose value is a default T, and returns its new id.
    SlotId Insert() {
        uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = end++;
            if (index >= Capacity()) Grow();
        }
        Slot& s = SlotAt(index);
        s.generation = Generations::Next(s.generation);
        s.used = true;
        ++live;
        return SlotId{index, s.generation};
    }
    SlotId Insert(T value) {
        SlotId id = Insert();
        SlotAt(id.index).value = std::move(value);
        return id;
    }

    // False if the id names nothing (erased already, or never handed out).
    bool Erase(SlotId id) {
        if (!Contains(id)) return false;
        Slot& s = SlotAt(id.index);
        s.used = false;  // stale before the value goes: its destructor may look the id up
        s.value = T{};
        freeList.push_back(id.index);
        --live;
        return true;
    }

    T* Get(SlotId id) { return Contains(id) ? &SlotAt(id.index).value : nullptr; }
    const T* Get(SlotId id) const { return Contains(id) ? &SlotAt(id.index).value : nullptr; }
    bool Contains(SlotId id) const {
        if (id.index >= end) return false;
        const Slot& s = SlotAt(id.index);
        return s.used && s.generation == id.generation;
    }

    // By index, for lists that keep indices: the slot's value, live or free (then a default T).
    T& At(uint32_t index) { return SlotAt(index).value; }
    const T& At(uint32_t index) const { return SlotAt(index).value; }
    // The id of the entry in that slot; none when the slot is free or was never used.
    SlotId IdAt(uint32_t index) const {
        if (index >= end || !SlotAt(index).used) return {};
        return SlotId{index, SlotAt(index).generation};
    }
    // Slots handed out so far (live or free): valid indices are below this.
    uint32_t SlotCount() const { return end; }

    // Calls f(id, value) for each entry in slot order. It reads the map as it goes: f may erase
    // or insert, and meets whatever is in a slot when it gets there.
    template <class F>
    void ForEach(F&& f) {
        for (uint32_t i = 0; i < end; ++i)
            if (Slot& s = SlotAt(i); s.used) f(SlotId{i, s.generation}, s.value);
    }

    size_t Size() const { return live; }
    size_t Capacity() const { return chunks.size() * ChunkSize; }
    void Reserve(size_t n) {
        while (Capacity() < n) Grow();
    }

private:
    struct Slot {
        T value{};
        uint32_t generation = 0;
        bool used = false;
    };
    static constexpr uint32_t ChunkBits = 8;
    static constexpr uint32_t ChunkSize = 1u << ChunkBits;

    Slot& SlotAt(uint32_t i) { return chunks[i >> ChunkBits][i & (ChunkSize - 1)]; }
    const Slot& SlotAt(uint32_t i) const { return chunks[i >> ChunkBits][i & (ChunkSize - 1)]; }
    // The free list takes its room with the slots (it can hold no more), so that an erase never
    // allocates.
    void Grow() {
        chunks.push_back(std::make_unique<Slot[]>(ChunkSize));
        freeList.reserve(Capacity());
    }

    // Chunks keep entries in place while the map grows.
    std::vector<std::unique_ptr<Slot[]>> chunks;
    std::vector<uint32_t> freeList;
    uint32_t end = 0;
    size_t live = 0;
};

}  // namespace Platform
