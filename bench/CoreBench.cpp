// Hot paths of the game core: raising an event and cycling a pooled object.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "core/CoreHelperTypes.h"
#include "core/assets/AssetManager.h"
#include "core/assets/SDKManager.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolElement.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace {

using namespace Zo::Managers;
using namespace Zo::Managers::Events;

void ReportAllocations(benchmark::State& state, const Bench::AllocCounter& allocs) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocs.Allocations()), benchmark::Counter::kAvgIterations);
}

struct Counter {
    long sum = 0;
    void OnEvent(const EventArgs* args) {
        if (auto* i = dynamic_cast<const IntArgs*>(args)) sum += i->value;
    }
};

// One raise with a record to 10 member listeners, as a steady level raises EarnScore.
void BM_RaiseEvent(benchmark::State& state) {
    EventManager bus;
    bus.Initialize();
    std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
    for (Counter& c : counters)
        bus.Register(EventTypes::EarnScore, Listener::Make(&c, &Counter::OnEvent), Platform::EndOn::Round);
    bus.InvokeEvent(EventTypes::EarnScore);  // sizes the snapshot buffer
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        const IntArgs score(3);
        bus.InvokeEvent(EventTypes::EarnScore, &score);
    }
    ReportAllocations(state, allocs);
    benchmark::DoNotOptimize(counters.front().sum);
}
BENCHMARK(BM_RaiseEvent)->Arg(10);

// The touch drag: one stationary raise per pointer move, the record refilled in place.
void BM_RaiseStationary(benchmark::State& state) {
    EventManager bus;
    bus.Initialize();
    std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
    for (Counter& c : counters) bus.RegisterOnStationary(Listener::Make(&c, &Counter::OnEvent), Platform::EndOn::Round);
    Vector3Args drag;
    bus.RunOnStationary(drag);
    Bench::AllocCounter allocs;
    float x = 0;
    for (auto _ : state) {
        drag.FromVector({x += 0.01f, 1, 0});
        bus.RunOnStationary(drag);
    }
    ReportAllocations(state, allocs);
}
BENCHMARK(BM_RaiseStationary)->Arg(10);

// A manager scene with one pool of return-on-disable copies.
class PoolScene {
public:
    PoolScene() {
        Zo::RegisterCoreHelperTypes();
        Platform::SetLogQuiet(true);  // the partial start-up reports the managers it lacks
        auto* go = Platform::GameObject::Create("ManagerRoot");
        go->SetActive(false);
        main = go->AddComponent<MainManager>();
        main->assetManager = &assets;
        go->SetActive(true);
        Platform::SetLogQuiet(false);

        auto tpl = Platform::Hierarchy::NewDetached("Boom");
        tpl->AddComponent<Pool::PoolElement>();
        Platform::GameObject* dormant = Platform::Hierarchy::AddRoot(engine.Scenes().Templates(), std::move(tpl));
        data.poolObjects.resize(static_cast<size_t>(Pool::PoolID::Explosion) + 1);
        data.poolObjects.back() = {Platform::TemplateRef(dormant, "Boom"), "Explosion", 8, true};

        pools = go->AddComponent<PoolingManager>();
        pools->poolParent = Platform::GameObject::Create("PoolRoot")->GetTransform();
        pools->poolingData = &data;
        main->poolingManager = pools;
        pools->Initialize();
    }

    Platform::Engine engine;
    AssetManager assets;
    Pool::PoolingAsset data;
    MainManager* main = nullptr;
    PoolingManager* pools = nullptr;
};

// Fetch active, then disable: the copy returns to its queue by itself. The engine runs a frame
// every few cycles, as it does in play (enabled components wait for their Start until a frame).
void BM_PoolFetchAndReturn(benchmark::State& state) {
    PoolScene scene;
    auto cycle = [&](int i) {
        Platform::GameObject* go = scene.pools->GetObjectById(Pool::PoolID::Explosion, {1, 0, 0}, true);
        go->SetActive(false);
        if (i % 8 == 7) scene.engine.Step(1.0f / 60.0f);
    };
    for (int i = 0; i < 64; ++i) cycle(i);
    Bench::AllocCounter allocs;
    int i = 0;
    for (auto _ : state) cycle(i++);
    ReportAllocations(state, allocs);
}
BENCHMARK(BM_PoolFetchAndReturn);

// The pool's own bookkeeping, without the engine's activation work.
void BM_PoolFetchInactiveAndQueue(benchmark::State& state) {
    PoolScene scene;
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        Platform::GameObject* go = scene.pools->GetObjectById(Pool::PoolID::Explosion, {1, 0, 0}, false);
        scene.pools->GoBackToPool(go->GetComponent<Pool::PoolElement>());
    }
    ReportAllocations(state, allocs);
}
BENCHMARK(BM_PoolFetchInactiveAndQueue);

}  // namespace
