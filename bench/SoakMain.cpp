// lastspot_soak: plays many levels in one process, as `lastspot --autoplay` does, and checks that
// nothing piles up from level to level: the resident memory stays flat and the event bus holds the
// same listeners after every level. Exits 1 when either does not hold.
//
//   lastspot_soak [LEVELS] [--seed S] [--content DIR]
//
// The bus is read at every level end, inside the LevelFinish / LevelRestart raise after the level's
// listeners have been removed (this program's own listener is the last one of those events). The
// first level end is the baseline. The last level is ended the way the menus would end it, so every
// level is checked.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "boot/AutoplayRun.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;
using Zo::Managers::EventManager;
using Zo::Managers::Events::EventRunner;
using Zo::Managers::Events::EventTypeCount;
using Zo::Managers::Events::EventTypeName;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::Listener;

// A long run's peak may exceed the peak at the reference level by this much and still be flat.
constexpr long FlatToleranceKb = 2048;
constexpr int ReferenceLevel = 100;

struct Memory {
    long rssKb = 0;   // VmRSS: resident now
    long peakKb = 0;  // VmHWM: the most ever resident
    long heapKb = 0;  // heap in use: tells growth from fragmentation
};

Memory ReadMemory() {
    Memory m;
    const struct mallinfo2 heap = mallinfo2();
    m.heapKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);  // large blocks are mapped apart
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) m.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) m.peakKb = std::atol(line.c_str() + 6);
    }
    return m;
}

// Listener counts of every list the bus keeps: one per event kind, the stationary channel, and the
// two lists of records for the automatic removal (empty right after a level end).
constexpr int StationarySlot = EventTypeCount;
constexpr int AutoRecordSlot = EventTypeCount + 1;
constexpr int FastRecordSlot = EventTypeCount + 2;
constexpr int SlotCount = EventTypeCount + 3;
using Counts = std::array<size_t, SlotCount>;

Counts ReadCounts(const EventManager& bus) {
    Counts c{};
    for (int t = 0; t < EventTypeCount; ++t) c[static_cast<size_t>(t)] = bus.ListenerCount(static_cast<EventTypes>(t));
    c[StationarySlot] = bus.StationaryListenerCount();
    c[AutoRecordSlot] = bus.AutoUnregisterEvents().size();
    c[FastRecordSlot] = bus.FastEvents().size();
    return c;
}

std::string SlotName(size_t slot) {
    if (slot < static_cast<size_t>(EventTypeCount)) return EventTypeName(static_cast<EventTypes>(slot));
    if (slot == StationarySlot) return "stationary";
    if (slot == AutoRecordSlot) return "removal records";
    return "stationary removal records";
}

size_t Total(const Counts& c) {
    size_t n = 0;
    for (size_t v : c) n += v;
    return n;
}

double Mb(long kb) { return static_cast<double>(kb) / 1024.0; }

struct LevelEnd {
    int level = 0;  // 1-based
    Memory memory;
    Counts counts{};
};

// What is kept of the level ends: fixed in size, so this program's memory does not grow with the run.
struct Watch {
    int seen = 0;
    LevelEnd baseline;  // the first
    LevelEnd reference;
    LevelEnd last;
    LevelEnd worst;  // the one furthest from the baseline
    size_t maxDeviation = 0;
    int levelsOff = 0;

    void Add(const LevelEnd& e, int referenceLevel) {
        ++seen;
        if (seen == 1) baseline = e;
        if (e.level == referenceLevel) reference = e;
        last = e;
        size_t deviation = 0;
        for (size_t s = 0; s < e.counts.size(); ++s) {
            const size_t a = e.counts[s], b = baseline.counts[s];
            deviation += a > b ? a - b : b - a;
        }
        if (deviation > 0) ++levelsOff;
        if (deviation > maxDeviation) {
            maxDeviation = deviation;
            worst = e;
        }
    }
};

struct Args {
    int levels = 1000;
    unsigned long long seed = 1;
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
        if (a == "--seed") {
            if (!number(~0ull, n)) return false;
            args.seed = n;
        } else if (a == "--content") {
            if (i + 1 >= argc) return false;
            args.contentDir = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            --i;
            if (!number(10'000'000, n) || n == 0) return false;
            args.levels = static_cast<int>(n);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        std::fputs("Usage: lastspot_soak [LEVELS (default 1000)] [--seed S (default 1)] [--content DIR]\n", stderr);
        return 2;
    }
    if (args.contentDir.empty()) {
        const char* env = std::getenv("LASTSPOT_CONTENT_DIR");
        args.contentDir = env && *env ? env : LASTSPOT_SOURCE_DIR "/content";
    }
    std::string dirTemplate = (fs::temp_directory_path() / "lastspot-soak-XXXXXX").string();
    if (!::mkdtemp(dirTemplate.data())) {
        std::fprintf(stderr, "lastspot_soak: cannot make a data directory: %s\n", std::strerror(errno));
        return 3;
    }
    const std::string dataDir = dirTemplate;
    // Small runs still get a reference point of their own, well past the first levels.
    const int reference = std::max(1, std::min(ReferenceLevel, args.levels / 2));
    const int every = std::max(1, args.levels / 10);

    std::printf("lastspot_soak: %d levels, seed %llu, fresh data directory %s\n", args.levels, args.seed,
                dataDir.c_str());
    std::printf("%8s %10s %10s %10s %10s\n", "level", "VmRSS MB", "VmHWM MB", "heap MB", "listeners");
    Platform::SetLogQuiet(true);
    const Memory atStart = ReadMemory();
    const auto wallStart = std::chrono::steady_clock::now();

    Watch watch;
    EventManager* bus = nullptr;
    int errorCode = 0;
    std::string error;
    int wins = 0;
    {
        Zo::Boot::AutoplayOptions options;
        options.dataDir = dataDir;
        options.contentDir = args.contentDir;
        options.seed = args.seed;
        options.levels = args.levels;
        Zo::Boot::AutoplayRun run(options);
        int owner = 0;  // identity of this program's listeners on the bus
        const Listener atLevelEnd = Listener::Lambda(&owner, 1, [&](const Zo::Managers::Events::EventArgs*) {
            LevelEnd e;
            e.level = watch.seen + 1;
            e.memory = ReadMemory();
            e.counts = ReadCounts(*bus);
            watch.Add(e, reference);
            if (e.level % every == 0 || e.level == reference)
                std::printf("%8d %10.1f %10.1f %10.1f %10zu\n", e.level, Mb(e.memory.rssKb), Mb(e.memory.peakKb),
                            Mb(e.memory.heapKb), Total(e.counts));
            std::fflush(stdout);
        });
        if (run.Start()) {
            bus = Zo::Managers::MainManager::Instance()->GetEventManager();
            bus->Register(EventTypes::LevelFinish, atLevelEnd);
            bus->Register(EventTypes::LevelRestart, atLevelEnd);
            while (run.Step()) {
            }
        }
        if (!run.Error().empty()) {
            error = run.Error();
            errorCode = 3;
        } else if (static_cast<int>(run.Report().levels.size()) != args.levels) {
            error = "the run ended after " + std::to_string(run.Report().levels.size()) + " levels";
            errorCode = 3;
        } else {
            // The last level's end, as its menu would raise it.
            const bool win = run.Report().levels.back().win;
            EventRunner::LoadSceneStart(win);
            if (win) EventRunner::LevelFinish();
            else EventRunner::LevelRestart();
        }
        wins = run.Report().Wins();
        if (bus && Zo::Managers::MainManager::Instance() &&
            Zo::Managers::MainManager::Instance()->GetEventManager() == bus) {
            bus->Unregister(EventTypes::LevelFinish, atLevelEnd);
            bus->Unregister(EventTypes::LevelRestart, atLevelEnd);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    Platform::SetLogQuiet(false);
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);

    if (errorCode != 0) {
        std::fprintf(stderr, "lastspot_soak: %s\n", error.c_str());
        return errorCode;
    }
    if (watch.seen != args.levels) {
        std::fprintf(stderr, "lastspot_soak: %d level ends seen for %d levels\n", watch.seen, args.levels);
        return 3;
    }

    const Counts& baseline = watch.baseline.counts;
    const LevelEnd& ref = watch.reference;
    const LevelEnd& last = watch.last;
    const long growthKb = last.memory.peakKb - ref.memory.peakKb;
    const bool flat = growthKb <= FlatToleranceKb;
    const bool listenersBack = watch.maxDeviation == 0;

    std::printf("\nsummary\n");
    std::printf("  levels played            %d (%d won), %.0f s wall\n", args.levels, wins, wall);
    std::printf("  peak RSS at start        %.1f MB\n", Mb(atStart.peakKb));
    std::printf("  peak RSS at level %-6d %.1f MB\n", ref.level, Mb(ref.memory.peakKb));
    std::printf("  peak RSS at level %-6d %.1f MB (%+.1f MB over level %d; limit %+.1f MB): %s\n", last.level,
                Mb(last.memory.peakKb), Mb(growthKb), ref.level, Mb(FlatToleranceKb), flat ? "flat" : "GROWING");
    std::printf("  heap in use              %.1f MB at level %d, %.1f MB at level %d\n", Mb(ref.memory.heapKb),
                ref.level, Mb(last.memory.heapKb), last.level);
    std::printf("  bus listeners, baseline  %zu:", Total(baseline));
    for (size_t s = 0; s < baseline.size(); ++s)
        if (baseline[s] > 0) std::printf(" %s %zu", SlotName(s).c_str(), baseline[s]);
    std::printf("\n  max deviation            %zu", watch.maxDeviation);
    if (listenersBack) {
        std::printf(": back at the baseline after every level\n");
    } else {
        std::printf(" at level %d, off at %d levels:", watch.worst.level, watch.levelsOff);
        const Counts& worst = watch.worst.counts;
        for (size_t s = 0; s < baseline.size(); ++s)
            if (worst[s] != baseline[s]) std::printf(" %s %zu (baseline %zu)", SlotName(s).c_str(), worst[s], baseline[s]);
        std::printf("\n");
    }
    return flat && listenersBack ? 0 : 1;
}
