// The leaderboard's start-up work: every rival's score and made-up name, and the player's place
// (goal: at most 5 ms for the board the game ships; the default top score of 22373 makes about
// 1,500 rivals).
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "BenchContent.h"
#include "leaderboard/LeaderBoardManager.h"
#include "leaderboard/MarkovWordlist.h"
#include "leaderboard/NameGenerator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace {

void BM_LeaderBoardAtStartUp(benchmark::State& state) {
    Platform::Engine engine;
    Platform::PrefsStore prefs;
    Platform::PlayerPrefs::SetStore(&prefs);
    Zo::LeaderBoard::Runtime::MarkovWordlist names;
    names._trainingWords = "names/RivalNames.txt";
    if (!names.EnsureTrained(BenchContentDir())) {
        state.SkipWithError("the word file cannot be read");
        Platform::PlayerPrefs::SetStore(nullptr);
        return;
    }
    Platform::GameObject* go = Platform::GameObject::Create("Board");
    go->SetActive(false);  // the word list goes in before the generator wakes
    auto* generator = go->AddComponent<Zo::LeaderBoard::Markov::Generator::NameGenerator>();
    generator->_wordlist = &names;
    auto* board = go->AddComponent<Zo::LeaderBoard::LeaderBoardManager>();
    board->maxScore = static_cast<int>(state.range(0));
    go->SetActive(true);
    // Without a manager scene the board says so at every start; the line is not the work.
    Platform::SetLogQuiet(true);
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        board->Initialize(0);
        benchmark::DoNotOptimize(board->ActiveOrder());
    }
    state.counters["rivals"] = static_cast<double>(board->Entries().size());
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocs.Allocations()), benchmark::Counter::kAvgIterations);
    Platform::SetLogQuiet(false);
    Platform::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_LeaderBoardAtStartUp)->ArgName("top")->Arg(4800)->Arg(22373)->Unit(benchmark::kMillisecond);

}  // namespace
