#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace Platform {

// The last `capacity` records of something that happens all run long (sounds played, haptic
// pulses, analytics events), oldest first, and a count of all of them. Headless devices keep their
// history in one so that a run of any length holds the same memory; once full, a new record takes
// the slot of the oldest, so the steady state allocates nothing beyond what T itself does.
template <class T>
class RecentLog {
public:
    static constexpr std::size_t DefaultCapacity = 1024;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        reference operator*() const { return (*log)[index]; }
        pointer operator->() const { return &(*log)[index]; }
        const_iterator& operator++() {
            ++index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++index;
            return old;
        }
        bool operator==(const const_iterator& other) const { return index == other.index; }

    private:
        friend class RecentLog;
        const_iterator(const RecentLog* log, std::size_t index) : log(log), index(index) {}
        const RecentLog* log = nullptr;
        std::size_t index = 0;
    };
    using value_type = T;
    using size_type = std::size_t;
    using iterator = const_iterator;

    explicit RecentLog(std::size_t capacity = DefaultCapacity) : capacity(capacity) {}

    void Push(const T& record) {
        ++total;
        if (capacity == 0) return;
        if (slots.size() < capacity) {
            // The room for the whole log (up to a bound) comes with the first record, so that
            // filling it up does not allocate now and then through a long run.
            if (slots.capacity() == 0) slots.reserve(std::min<std::size_t>(capacity, 4096));
            slots.push_back(record);
            return;
        }
        slots[head] = record;  // assignment reuses the old record's buffers
        head = (head + 1) % capacity;
    }
    // Forgets the records and the count; the memory stays for reuse.
    void clear() {
        slots.clear();
        head = 0;
        total = 0;
    }

    // Records kept: the last min(Total(), Capacity()).
    std::size_t size() const { return slots.size(); }
    bool empty() const { return slots.empty(); }
    // 0 is the oldest record kept.
    const T& operator[](std::size_t i) const { return slots[(head + i) % slots.size()]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[slots.size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, slots.size()}; }

    std::size_t Capacity() const { return capacity; }
    // Records pushed since the start or the last clear, kept or not.
    std::uint64_t Total() const { return total; }
    std::uint64_t Dropped() const { return total - slots.size(); }

    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }
    // Compares the records kept, in order, so a test can state them as a list.
    friend bool operator==(const RecentLog& log, const std::vector<T>& list) {
        if (log.size() != list.size()) return false;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!(log[i] == list[i])) return false;
        return true;
    }

private:
    std::vector<T> slots;
    std::size_t capacity;
    std::size_t head = 0;  // the oldest slot once full
    std::uint64_t total = 0;
};

}  // namespace Platform
