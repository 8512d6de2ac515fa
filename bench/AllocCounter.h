#pragma once
#include <cstdint>

// Counts heap allocations in the benchmark binary (all threads), through a replaced global
// operator new. Benchmarks use it to show that a hot path allocates nothing per call:
//
//     Bench::AllocCounter allocs;
//     for (auto _ : state) DoWork();
//     state.counters["allocs/iter"] = benchmark::Counter(double(allocs.Allocations()),
//                                                         benchmark::Counter::kAvgIterations);
namespace Bench {

struct AllocTotals {
    std::uint64_t allocations = 0;
    std::uint64_t bytes = 0;
};

// Totals since the process started.
AllocTotals AllocTotalsNow();

// Prints the call stack (addresses, to stderr) of each of the next `count` allocations; returns
// how many of the previous arming were left. SetAllocTrace(0) disarms.
long SetAllocTrace(long count);

// Allocations made since construction or the last Reset.
class AllocCounter {
public:
    AllocCounter() : start(AllocTotalsNow()) {}
    void Reset() { start = AllocTotalsNow(); }
    std::uint64_t Allocations() const { return AllocTotalsNow().allocations - start.allocations; }
    std::uint64_t Bytes() const { return AllocTotalsNow().bytes - start.bytes; }

private:
    AllocTotals start;
};

}  // namespace Bench
