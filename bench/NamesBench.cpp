// Training the rival-name chain, as the game does once at start-up: reading the word file and
// building the chain (goal: at most 5 ms), and drawing one name from it.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchContent.h"
#include "leaderboard/MarkovWordlist.h"

using Zo::LeaderBoard::Runtime::MarkovWordlist;

namespace {

void BM_NameChainTrainingAtStartUp(benchmark::State& state) {
    const std::string root = BenchContentDir();
    size_t contexts = 0;
    for (auto _ : state) {
        MarkovWordlist list;
        list._trainingWords = "names/RivalNames.txt";
        if (!list.EnsureTrained(root)) {
            state.SkipWithError("the word file cannot be read");
            return;
        }
        contexts = list.Chain().size();
        benchmark::DoNotOptimize(contexts);
    }
    state.counters["contexts"] = static_cast<double>(contexts);
}
BENCHMARK(BM_NameChainTrainingAtStartUp)->Unit(benchmark::kMillisecond);

void BM_NameDraw(benchmark::State& state) {
    MarkovWordlist list;
    list._trainingWords = "names/RivalNames.txt";
    if (!list.EnsureTrained(BenchContentDir())) {
        state.SkipWithError("the word file cannot be read");
        return;
    }
    list.SetRandomSeed(1);
    for (auto _ : state) benchmark::DoNotOptimize(list.GenerateName(3, 12));
}
BENCHMARK(BM_NameDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
