// A whole level frame against a bare replay of the same physics world. The bot plays level K;
// after each of its frames a bare copy of the world (PhysicsFloor: one body per joined group,
// direct ball-box test, standing bounds left alone, 4 solver iterations, overlap-only triggers)
// takes the bodies' poses and velocities and makes one step of its own. Both are timed on the
// thread's CPU clock, frames in menus left out, and the ratio says how far the frame is from
// the simulation it needs (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "BenchRun.h"
#include "boot/AutoplayRun.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsFloor.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

namespace fs = std::filesystem;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A frame of the race, on its own so that an instruction count can tell it from the rest.
[[gnu::noinline]] void StepRaceFrame(Zo::Boot::AutoplayRun& run) { run.Step(); }

void BM_LevelFrameAgainstFloor(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const fs::path dir = FreshBenchDir("floor" + std::to_string(level));
    Zo::Boot::AutoplayRun run(EndlessLevel(level, dir));
    if (!run.Start()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    const int framesPerIteration = static_cast<int>(1.0f / Zo::Boot::AutoplayRun::FrameSeconds + 0.5f);
    std::unique_ptr<Platform::PhysicsFloor> floor;
    size_t levelsSeen = 0, bodies = 0, colliders = 0;
    double game = 0, bare = 0, rays = 0;
    long frames = 0;
    int contactPairs = 0;
    for (auto _ : state) {
        for (int i = 0; i < framesPerIteration; ++i) {
            if (!run.Playing()) {
                run.Step();
                floor.reset();
                continue;
            }
            const double t0 = ThreadSeconds();
            StepRaceFrame(run);
            const double t1 = ThreadSeconds();
            Platform::PhysicsWorld* world = Platform::PhysicsWorld::Current();
            if (!world || !run.Playing()) continue;
            // A new level, or cars and props come and gone: copy the world afresh.
            if (!floor || run.Report().levels.size() != levelsSeen || world->BodyCount() != bodies ||
                world->ColliderCount() != colliders) {
                floor = std::make_unique<Platform::PhysicsFloor>(*world);
                levelsSeen = run.Report().levels.size();
                bodies = world->BodyCount();
                colliders = world->ColliderCount();
            }
            floor->Follow(*world);
            const double t2 = ThreadSeconds();
            floor->Step(Zo::Boot::AutoplayRun::FrameSeconds);
            const double t3 = ThreadSeconds();
            floor->GroundRays(1.0f);
            const double t4 = ThreadSeconds();
            game += t1 - t0;
            bare += t3 - t2;
            rays += t4 - t3;
            contactPairs += floor->ContactPairs();
            ++frames;
        }
    }
    if (frames == 0 || bare <= 0) {
        state.SkipWithError("no frame was played");
        return;
    }
    const double n = static_cast<double>(frames);
    state.counters["frame_us"] = 1e6 * game / n;
    state.counters["floor_step_us"] = 1e6 * bare / n;
    state.counters["floor_rays_us"] = 1e6 * rays / n;
    state.counters["ratio"] = game / bare;
    state.counters["ratio_with_rays"] = game / (bare + rays);
    state.counters["floor_pairs"] = contactPairs / n;
    state.counters["frames"] = n;
    Platform::SetLogQuiet(false);
    fs::remove_all(dir);
}
BENCHMARK(BM_LevelFrameAgainstFloor)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same over a fixed count of game seconds, for instruction counts (tools/profile-floor.sh):
// a run timed to a minimum plays more or fewer frames as the machine's load goes, and the floor's
// cost per step moves with the race.
void BM_LevelFrameAgainstFloorCounted(benchmark::State& state) { BM_LevelFrameAgainstFloor(state); }
BENCHMARK(BM_LevelFrameAgainstFloorCounted)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
