// One frame of a busy scene: 500 active components, each with an Update hook, a per-frame tick, a
// fixed-step tick and a repeating timer (all tied to the component), plus a routine on every tenth
// one; and one invoke of a callback list.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocCounter.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Ticks.h"
#include "platform/core/Transform.h"

namespace {

using namespace Platform;

Routine Wander(Transform* t) {
    while (true) {
        t->SetLocalPosition(t->GetLocalPosition() + Vector3{0, 0, 0.01f});
        co_await NextFrame{};
    }
}

class Busy : public Component {
public:
    float value = 0;
    int timers = 0;
    void Start() override {
        Ticks::EveryUpdate({this, [this] { value += Time::DeltaTime(); }}).AddTo(GetGameObject());
        Ticks::EveryFixedUpdate({this, [this] { value *= 0.999f; }}).AddTo(GetGameObject());
        Ticks::Interval(0.05f, {this, [this] { ++timers; }}).AddTo(GetGameObject());
    }
    void Update() override { GetTransform()->SetLocalRotation(Quaternion::Euler(0, value, 0)); }
};

void BM_Frame500Components(benchmark::State& state) {
    Engine engine;
    std::vector<Busy*> all;
    for (int i = 0; i < 500; ++i) {
        auto* go = GameObject::Create("Busy");
        all.push_back(go->AddComponent<Busy>());
        if (i % 10 == 0) all.back()->StartRoutine(Wander(go->GetTransform()));
    }
    engine.StepFrames(10);  // everything started, timers warmed up
    Bench::AllocCounter allocs;
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocs.Allocations()),
                                                       benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(all.front()->value);
}
BENCHMARK(BM_Frame500Components)->Unit(benchmark::kMicrosecond);

class Hearer : public Component {
public:
    float heard = 0;
    void Hear(float v) { heard += v; }
};

// One invoke of a callback list to N listeners, each a method of a live component (as a car's
// OnSetDrive or a spot's OnPark is heard).
void BM_CallbackListInvoke(benchmark::State& state) {
    Engine engine;
    CallbackList<float> list;
    std::vector<Hearer*> hearers;
    for (int i = 0; i < state.range(0); ++i) {
        hearers.push_back(GameObject::Create("Hearer")->AddComponent<Hearer>());
        list.AddListener({hearers.back(), &Hearer::Hear});
    }
    list.Invoke(0);
    Bench::AllocCounter allocs;
    for (auto _ : state) list.Invoke(1.0f);
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocs.Allocations()),
                                                       benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(hearers.front()->heard);
}
BENCHMARK(BM_CallbackListInvoke)->Arg(10);

}  // namespace
