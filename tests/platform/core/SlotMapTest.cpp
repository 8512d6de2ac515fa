/*
 * Checks a container that names its entries by slot index and generation. Erasing frees the slot
 * for reuse, and the next entry there gets another generation, so an id kept from before finds
 * nothing instead of the newcomer. The tests insert, erase and insert again, then look through
 * both old and new ids. They also pin down the walking order, the stable addresses of entries and
 * when a value is released.
 */
#include "platform/core/SlotMap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Platform::PerSlotGenerations;
using Platform::SlotId;
using Platform::SlotMap;

// Copies each visited index and value in the order ForEach gives them, so a test can compare the
// order and the contents of a walk at once.
std::vector<std::pair<uint32_t, std::string>> Walk(SlotMap<std::string>& map) {
    std::vector<std::pair<uint32_t, std::string>> seen;
    map.ForEach([&](SlotId id, std::string& v) { seen.emplace_back(id.index, v); });
    return seen;
}

TEST(SlotMapTest, ErasedIdStaysStaleAfterItsSlotIsReused) {
    SlotMap<std::string> map;
    SlotId a = map.Insert("a");
    SlotId b = map.Insert("b");
    ASSERT_TRUE(map.Erase(a));
    EXPECT_EQ(map.Get(a), nullptr);
    EXPECT_FALSE(map.Contains(a));
    // Looking up by index alone must also show the slot as free, not give back the id it last had.
    EXPECT_TRUE(map.IdAt(a.index).IsNone());

    SlotId c = map.Insert("c");
    EXPECT_EQ(c.index, a.index) << "a freed slot is reused before a fresh one";
    EXPECT_NE(c.generation, a.generation);
    EXPECT_EQ(map.Get(a), nullptr) << "the old id must not name the new entry";
    EXPECT_FALSE(map.Erase(a)) << "erasing through a stale id must not touch the new entry";
    // This stops the test before the next line would dereference a null pointer.
    ASSERT_NE(map.Get(c), nullptr);
    EXPECT_EQ(*map.Get(c), "c");
    EXPECT_EQ(*map.Get(b), "b");
    EXPECT_EQ(map.Size(), 2u);
    EXPECT_EQ(map.IdAt(c.index), c);
}

TEST(SlotMapTest, IdsThatWereNeverHandedOutNameNothing) {
    SlotMap<int> map;
    EXPECT_EQ(map.Get(SlotId{}), nullptr);
    map.Insert(7);
    EXPECT_EQ(map.Get(SlotId{0, 0}), nullptr) << "generation 0 never names an entry";
    EXPECT_EQ(map.Get(SlotId{5, 1}), nullptr) << "an index past the used slots";
    // The first entry of a new map gets index 0 and generation 1, so its id can be written by
    // hand. It shows that the lookups above fail because of their ids and not because the map is
    // empty.
    EXPECT_NE(map.Get(SlotId{0, 1}), nullptr);
}

TEST(SlotMapTest, GenerationsCountUpAndSkipZeroWhenTheyWrap) {
    struct Case {
        uint32_t previous, next;
    };
    // Adding 1 to UINT32_MAX would give 0, the generation that never names an entry, so the count
    // goes on at 1 instead.
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{UINT32_MAX - 1, UINT32_MAX}, Case{UINT32_MAX, 1}})
        EXPECT_EQ(PerSlotGenerations::Next(c.previous), c.next) << "after " << c.previous;

    // A slot at the top of its count: the next entry there gets 1, and the old id stays stale.
    struct StartAtTop {
        // A slot that was never used passes 0 as its previous generation, so its first entry
        // starts at the top. Later entries follow the normal rule, which brings the wrap after one
        // erase instead of billions.
        static uint32_t Next(uint32_t previous) { return previous == 0 ? UINT32_MAX : PerSlotGenerations::Next(previous); }
    };
    SlotMap<int, StartAtTop> map;
    SlotId top = map.Insert(1);
    EXPECT_EQ(top.generation, UINT32_MAX);
    map.Erase(top);
    SlotId wrapped = map.Insert(2);
    EXPECT_EQ(wrapped.index, top.index);
    EXPECT_EQ(wrapped.generation, 1u);
    EXPECT_EQ(map.Get(top), nullptr);
    EXPECT_EQ(*map.Get(wrapped), 2);
}

TEST(SlotMapTest, WalkIsInSlotOrderAndReusesTheLastFreedSlotFirst) {
    SlotMap<std::string> map;
    std::vector<SlotId> ids;
    for (const char* v : {"0", "1", "2", "3", "4"}) ids.push_back(map.Insert(v));
    map.Erase(ids[1]);
    map.Erase(ids[3]);
    using Seen = std::vector<std::pair<uint32_t, std::string>>;
    EXPECT_EQ(Walk(map), (Seen{{0, "0"}, {2, "2"}, {4, "4"}}));

    // Slot 1 was freed before slot 3, so "x" takes 3 and "y" takes 1. With no free slot left, "z"
    // opens slot 5. The walk below still goes by index, not by age.
    EXPECT_EQ(map.Insert("x").index, 3u);
    EXPECT_EQ(map.Insert("y").index, 1u);
    EXPECT_EQ(map.Insert("z").index, 5u);
    EXPECT_EQ(Walk(map), (Seen{{0, "0"}, {1, "y"}, {2, "2"}, {3, "x"}, {4, "4"}, {5, "z"}}));
}

TEST(SlotMapTest, WalkMayEraseWhatItVisits) {
    SlotMap<std::string> map;
    for (const char* v : {"keep", "drop", "keep", "drop"}) map.Insert(v);
    // The callback erases the very entry it was called for, in slots 1 and 3. The walk has to
    // carry on past each freed slot to the ones after it.
    map.ForEach([&](SlotId id, std::string& v) {
        if (v == "drop") map.Erase(id);
    });
    using Seen = std::vector<std::pair<uint32_t, std::string>>;
    EXPECT_EQ(Walk(map), (Seen{{0, "keep"}, {2, "keep"}}));
    EXPECT_EQ(map.Size(), 2u);
}

TEST(SlotMapTest, EntriesStayInPlaceWhileTheMapGrows) {
    SlotMap<int> map;
    SlotId first = map.Insert(42);
    int* where = map.Get(first);
    // With the first entry this makes 2001, enough to make the map grow. A pointer from Get must
    // still be good afterwards, as moving the entries would leave it dangling.
    for (int i = 0; i < 2000; ++i) map.Insert(i);
    EXPECT_EQ(map.Get(first), where);
    EXPECT_EQ(*where, 42);
    EXPECT_GE(map.Capacity(), 2001u);
}

TEST(SlotMapTest, EraseReleasesTheValueAtOnce) {
    auto held = std::make_shared<int>(1);
    SlotMap<std::shared_ptr<int>> map;
    SlotId id = map.Insert(held);
    // One count is for the local pointer and one for the copy in the map.
    EXPECT_EQ(held.use_count(), 2);
    map.Erase(id);
    EXPECT_EQ(held.use_count(), 1) << "what an erased entry holds (captures of a callback) must go now";
    // At takes a bare index, so it does not tell a free slot from one holding a default value.
    // Here the default is a null shared_ptr.
    EXPECT_EQ(map.At(id.index), nullptr) << "a free slot reads as a default value";
}

TEST(SlotMapTest, ReserveMakesRoomUpFront) {
    SlotMap<int> map;
    map.Reserve(300);
    // The room may come out larger than asked for, so the real figure is remembered and must not
    // change during the 300 inserts. SlotCount, by contrast, counts the slots put to use.
    const size_t capacity = map.Capacity();
    EXPECT_GE(capacity, 300u);
    for (int i = 0; i < 300; ++i) map.Insert(i);
    EXPECT_EQ(map.Capacity(), capacity);
    EXPECT_EQ(map.SlotCount(), 300u);
}

}  // namespace
