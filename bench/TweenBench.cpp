/*
 * Times TweenManager::Update under three loads: long-running float tweens, short tweens that keep
 * being replaced, and looping sequences. Each benchmark fills a manager, runs ten frames untimed,
 * and only then creates the allocation counter, so that set-up and first-frame allocations stay
 * out of the reported figure. The tweens write through raw pointers into a local vector, which
 * therefore must keep its size while the manager runs.
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "platform/tween/TweenManager.h"

namespace {

using namespace Platform;

constexpr float Frame = 1.0f / 60.0f;

void ReportAllocations(benchmark::State& state, const Bench::AllocCounter& allocs)
{
    // kAvgIterations divides the total by the iteration count, so 500 allocations over 1000
    // iterations show as 0.5.
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocs.Allocations()), benchmark::Counter::kAvgIterations);
}

// The per-frame cost of many running float tweens; endless yoyo loops keep them all alive.
void BM_TweenUpdate(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    TweenManager tweens(count);
    std::vector<float> values(count, 0.0f);
    int updates = 0;
    for (std::size_t i = 0; i < count; ++i) {
        float* v = &values[i];
        // Durations run from 0.5 s to 0.999 s, so the loops do not all turn in the same frame; the
        // eases cycle through values 0 to 30.
        Tween t = tweens.To([v] { return *v; }, [v](float n) { *v = n; }, 1.0f, 0.5f + 0.001f * float(i % 500))
                      .SetLoops(-1, LoopType::Yoyo)
                      .SetEase(static_cast<Ease>(i % 31));
        // The second argument, 0 or 1, runs the same load without and with a callback per tween,
        // so the difference is the callback's cost.
        if (state.range(1)) t.OnUpdate([&updates] { ++updates; });
    }
    for (int i = 0; i < 10; ++i) tweens.Update(Frame, Frame); // every tween past its start
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        tweens.Update(Frame, Frame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportAllocations(state, allocs);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(count));
}
BENCHMARK(BM_TweenUpdate)->Args({10000, 0})->Args({10000, 1})->ArgNames({"tweens", "onUpdate"});

// Steady churn: short tweens created, finished and recycled every frame reuse their slots.
void BM_TweenChurn(benchmark::State& state)
{
    TweenManager tweens(1024);
    std::vector<float> values(256, 0.0f);
    int completed = 0;
    // A tween lasts two frames, so about two batches of 256 overlap, below the 1024 given to the
    // manager.
    auto spawn = [&] {
        for (float& value : values) {
            float* v = &value;
            tweens.To([v] { return *v; }, [v](float n) { *v = n; }, 1.0f, 2.0f * Frame)
                .OnComplete([&completed] { ++completed; });
        }
    };
    for (int i = 0; i < 10; ++i) {
        spawn();
        tweens.Update(Frame, Frame);
    }
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        // Creation is timed too, since it is part of the churn.
        spawn();
        tweens.Update(Frame, Frame);
    }
    ReportAllocations(state, allocs);
    benchmark::DoNotOptimize(completed);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_TweenChurn);

// Sequences of three tweens and a callback, looping forever.
void BM_SequenceUpdate(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    // Four per sequence: the sequence itself, two moves and one punch.
    TweenManager tweens(count * 4);
    std::vector<Vector3> values(count);
    int calls = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Vector3* v = &values[i];
        auto get = [v] { return *v; };
        auto set = [v](Vector3 n) { *v = n; };
        tweens.Sequence()
            .Append(tweens.To(get, set, Vector3{1.0f, 0.0f, 0.0f}, 0.3f))
            .Append(tweens.To(get, set, Vector3{1.0f, 1.0f, 0.0f}, 0.3f))
            .Join(tweens.Punch(get, set, Vector3{0.0f, 0.0f, 0.5f}, 0.3f))
            .AppendCallback([&calls] { ++calls; })
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 10; ++i) tweens.Update(Frame, Frame);
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        tweens.Update(Frame, Frame);
        benchmark::DoNotOptimize(values.data());
    }
    ReportAllocations(state, allocs);
    benchmark::DoNotOptimize(calls);
    // An item is a whole sequence, not one of its tweens.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(count));
}
BENCHMARK(BM_SequenceUpdate)->Arg(1000)->ArgName("sequences");

} // namespace
