// lastspot_allocs: plays levels with the bot, as `lastspot --autoplay` does, and counts the heap
// allocations of every steady frame: a frame that starts and ends with the level on and undecided
// (after its load, before its result), except
// - the level's first such frame, where the loaded objects start and subscribe (counted apart, as
//   "first");
// - a frame that queues or completes a scene load or unload (the last level's scene goes a few
//   frames into the next one): level change, counted apart as "scene" (frames and allocations).
// Loading, starts, results and menus may allocate; a steady frame should not, so that a long race
// never stalls in the allocator.
//
//   lastspot_allocs [--levels N] [--seed S] [--only-level K] [--content DIR] [--trace COUNT]
//
// Prints one line per level (frames, allocations, per frame, the worst frame) and a total; exits 1
// when any steady frame allocated. --trace COUNT prints the call stacks of the first COUNT steady
// allocations (resolve the addresses with `addr2line -Cfpe build/lastspot_allocs`).
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "boot/AutoplayRun.h"
#include "boot/GameHost.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsHeap.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

struct Args {
    int levels = 5;
    unsigned long long seed = 1;
    int onlyLevel = -1;
    long trace = 0;
    std::string contentDir;
};

bool ParseArgs(int argc, char** argv, Args& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto number = [&](unsigned long long max, unsigned long long& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            const char* text = argv[++i];
            errno = 0;
            out = std::strtoull(text, &end, 10);
            return errno == 0 && end != text && *end == '\0' && text[0] != '-' && out <= max;
        };
        unsigned long long n = 0;
        if (a == "--levels") {
            if (!number(100'000, n) || n == 0) return false;
            args.levels = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!number(~0ull, n)) return false;
            args.seed = n;
        } else if (a == "--only-level") {
            if (!number(1000, n)) return false;
            args.onlyLevel = static_cast<int>(n);
        } else if (a == "--trace") {
            if (!number(100'000, n)) return false;
            args.trace = static_cast<long>(n);
        } else if (a == "--content") {
            if (i + 1 >= argc) return false;
            args.contentDir = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

struct LevelTally {
    unsigned long long first = 0;  // the level's first frame: its starts
    bool seenFirst = false;
    long sceneFrames = 0;  // frames that loaded or unloaded a scene, and their allocations
    unsigned long long sceneAllocations = 0;
    long frames = 0;
    unsigned long long allocations = 0;
    unsigned long long worst = 0;
    long framesAllocating = 0;
};

void PrintLevel(int index, int played, const LevelTally& t) {
    const double perFrame = t.frames ? static_cast<double>(t.allocations) / static_cast<double>(t.frames) : 0.0;
    std::printf("%6d %7d %8llu %5ld/%-6llu %8ld %12llu %10.3f %10llu %12ld\n", index, played, t.first, t.sceneFrames,
                t.sceneAllocations, t.frames, t.allocations, perFrame, t.worst, t.framesAllocating);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        std::fputs(
            "Usage: lastspot_allocs [--levels N (default 5)] [--seed S (default 1)] [--only-level K] "
            "[--content DIR] [--trace COUNT]\n",
            stderr);
        return 2;
    }
    if (args.contentDir.empty()) {
        const char* env = std::getenv("LASTSPOT_CONTENT_DIR");
        args.contentDir = env && *env ? env : LASTSPOT_SOURCE_DIR "/content";
    }
    std::string dirTemplate = (fs::temp_directory_path() / "lastspot-allocs-XXXXXX").string();
    if (!::mkdtemp(dirTemplate.data())) {
        std::fprintf(stderr, "lastspot_allocs: cannot make a data directory: %s\n", std::strerror(errno));
        return 3;
    }
    const std::string dataDir = dirTemplate;
    Platform::SetLogQuiet(true);

    std::printf("lastspot_allocs: %d levels, seed %llu, allocations per steady frame\n", args.levels, args.seed);
    std::printf("%6s %7s %8s %12s %8s %12s %10s %10s %12s\n", "level", "played", "first", "scene", "frames",
                "allocations", "per frame", "worst", "frames>0");
    LevelTally total;
    int errorCode = 0;
    std::string error;
    {
        Zo::Boot::AutoplayOptions options;
        options.dataDir = dataDir;
        options.contentDir = args.contentDir;
        options.seed = args.seed;
        options.levels = args.levels;
        options.onlyLevel = args.onlyLevel;
        Zo::Boot::AutoplayRun run(options);
        LevelTally level;
        size_t reported = 0;
        long traced = 0;
        auto flushLevels = [&] {
            // A level's line is printed once its record is in the report.
            while (reported < run.Report().levels.size()) {
                PrintLevel(static_cast<int>(reported) + 1, run.Report().levels[reported].played, level);
                total.frames += level.frames;
                total.allocations += level.allocations;
                total.first += level.first;
                total.sceneFrames += level.sceneFrames;
                total.sceneAllocations += level.sceneAllocations;
                total.worst = std::max(total.worst, level.worst);
                total.framesAllocating += level.framesAllocating;
                level = {};
                ++reported;
            }
        };
        if (run.Start()) {
            for (;;) {
                const bool before = run.Playing();
                const bool steady = before && level.seenFirst;
                const std::uint64_t sceneOps = run.Host().GetEngine().Scenes().OperationStamp();
                // Stacks are taken in every frame that starts steady; one whose result comes in it
                // may print a few that the tally then leaves out (its end line says which).
                if (steady && traced < args.trace) Bench::SetAllocTrace(args.trace - traced);
                Bench::AllocCounter counter;
                const bool more = run.Step();
                const std::uint64_t n = counter.Allocations();
                const long tracedBefore = traced;
                if (steady) traced = args.trace - Bench::SetAllocTrace(0);
                const bool sceneFrame = run.Host().GetEngine().Scenes().OperationStamp() != sceneOps;
                // Marks the end of a traced frame's stacks, and whether the tally kept them.
                if (traced > tracedBefore)
                    std::fprintf(stderr, "--- end of frame: %s\n\n",
                                 !run.Playing() ? "left out (its result came in)"
                                 : sceneFrame   ? "left out (a scene load or unload)"
                                                : "counted");
                if (before && !level.seenFirst) {
                    level.seenFirst = true;
                    level.first = n;
                } else if (before && run.Playing() && sceneFrame) {
                    ++level.sceneFrames;
                    level.sceneAllocations += n;
                } else if (before && run.Playing()) {
                    ++level.frames;
                    level.allocations += n;
                    level.worst = std::max<unsigned long long>(level.worst, n);
                    if (n > 0) ++level.framesAllocating;
                }
                flushLevels();
                if (!more) break;
            }
        }
        if (!run.Error().empty()) {
            error = run.Error();
            errorCode = 3;
        }
    }
    Platform::SetLogQuiet(false);
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
    if (errorCode != 0) {
        std::fprintf(stderr, "lastspot_allocs: %s\n", error.c_str());
        return errorCode;
    }
    std::printf("%6s %7s %8llu %5ld/%-6llu %8ld %12llu %10.3f %10llu %12ld\n", "all", "", total.first,
                total.sceneFrames, total.sceneAllocations, total.frames, total.allocations,
                total.frames ? static_cast<double>(total.allocations) / static_cast<double>(total.frames) : 0.0,
                total.worst, total.framesAllocating);
    // The physics takes its room from a heap of its own (a reserve taken at start-up, then the
    // system heap); its blocks from the system are counted above with everything else.
    const Platform::BlockHeap::Counts heap = Platform::PhysicsHeap::Tally();
    std::printf("physics heap: %llu blocks cut from its reserve (%llu KB), %llu from the system heap, %llu handed out "
                "again\n",
                static_cast<unsigned long long>(heap.fromReserve), static_cast<unsigned long long>(heap.reserveUsed / 1024),
                static_cast<unsigned long long>(heap.fromSystem), static_cast<unsigned long long>(heap.reused));
    return total.allocations == 0 ? 0 : 1;
}
