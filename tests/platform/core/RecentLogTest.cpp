/*
 * Checks a bounded log that keeps the newest records and counts everything pushed into it. The
 * tests push past the capacity, then read the log back oldest first through its different views,
 * which have to agree with each other. Clearing starts both the records and the count again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RecentLog.h"

using Platform::RecentLog;

namespace {

TEST(RecentLog, KeepsTheLastRecordsOldestFirstAndCountsAll) {
    struct Case {
        size_t capacity;
        int pushes;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {4, 0, {}},
        {4, 3, {1, 2, 3}},
        {4, 4, {1, 2, 3, 4}},
        {4, 5, {2, 3, 4, 5}},
        {4, 11, {8, 9, 10, 11}},  // wrapped more than once
        {1, 3, {3}},
        {0, 3, {}},  // counts only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", pushes " + std::to_string(c.pushes));
        RecentLog<int> log(c.capacity);
        for (int i = 1; i <= c.pushes; ++i) log.Push(i);
        EXPECT_EQ(log.ToVector(), c.kept);
        EXPECT_TRUE(log == c.kept);
        EXPECT_EQ(log.size(), c.kept.size());
        EXPECT_EQ(log.Total(), static_cast<uint64_t>(c.pushes));
        // Dropped is the total less what is still held: 11 pushes into capacity 4 give 11 - 4 = 7,
        // and capacity 0 drops all 3.
        EXPECT_EQ(log.Dropped(), static_cast<uint64_t>(c.pushes) - c.kept.size());
        std::vector<int> indexed;
        for (size_t i = 0; i < log.size(); ++i) indexed.push_back(log[i]);
        EXPECT_EQ(indexed, c.kept);
        // The front and back are asked for only when something is kept, which leaves out the cases
        // with no pushes and with capacity 0.
        if (!c.kept.empty()) {
            EXPECT_EQ(log.front(), c.kept.front());
            EXPECT_EQ(log.back(), c.kept.back());
        }
    }
}

TEST(RecentLog, ComparesOnlyEqualListsEqual) {
    RecentLog<int> log(3);
    for (int i = 1; i <= 5; ++i) log.Push(i);
    EXPECT_TRUE(log == (std::vector<int>{3, 4, 5}));
    EXPECT_FALSE(log == (std::vector<int>{4, 5}));
    EXPECT_FALSE(log == (std::vector<int>{3, 4, 6}));
    // Five pushes into capacity 3 leave 3, 4, 5, so the full history must not match even though
    // its tail does.
    EXPECT_FALSE(log == (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(RecentLog, ClearForgetsRecordsAndCountThenFillsAgainInOrder) {
    RecentLog<std::string> log(2);
    for (const char* s : {"a", "b", "c"}) log.Push(s);
    // The log has already overflowed here, with "a" dropped. The total must then end at 3, not 6.
    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.Total(), 0u);
    for (const char* s : {"d", "e", "f"}) log.Push(s);
    EXPECT_EQ(log.ToVector(), (std::vector<std::string>{"e", "f"}));
    EXPECT_EQ(log.Total(), 3u);
}

}  // namespace
