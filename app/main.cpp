// The lastspot executable: reads the command line, starts the game and runs its frame loop.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "boot/AutoplayRun.h"
#include "boot/GameHost.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/prefs/DataDir.h"

namespace {

// The engine layer knows no application: it gets our names and the environment from here.
const Platform::AppNames LastSpotNames{"lastspot", "LASTSPOT_DATA_DIR"};
std::optional<std::string> ProcessEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

const char* kUsage =
    "Usage: lastspot [options]\n"
    "  --headless        run without a window or sound device\n"
    "  --frames N        stop after N frames (default: run until closed)\n"
    "  --data-dir DIR    where the player's progress is kept\n"
    "                    (default: $LASTSPOT_DATA_DIR, $XDG_DATA_HOME/lastspot, ~/.local/share/lastspot)\n"
    "  --content DIR     the content root (default: $LASTSPOT_CONTENT_DIR or the source tree's content/)\n"
    "  --seed S          seed of the game's random source (and of the player bot)\n"
    "  --help            show this text\n"
    "\n"
    "Batch runs (the player bot plays, as fast as the machine allows; see docs/autoplay.md):\n"
    "  --autoplay        let the bot play from the state stored in the data directory\n"
    "  --levels N        levels to play (default 1)\n"
    "  --only-level K    play level template K (0-based, the report's \"played\") every time\n"
    "  --report FILE     write the JSON report there (default: standard output)\n";

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

struct Args {
    bool headless = false;
    long frames = -1;
    std::optional<std::string> dataDir;
    std::string contentDir;
    unsigned long long seed = 0x5EED;
    bool autoplay = false;
    long levels = 1;
    long onlyLevel = -1;
    std::string report;
};

bool ParseLong(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}

// Returns 0 to go on, otherwise the exit code.
int Parse(int argc, char** argv, Args& args) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "lastspot: %s needs %s\n%s", a.c_str(), what, kUsage);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (a == "--headless") {
            args.headless = true;
        } else if (a == "--frames") {
            const char* v = value("a number");
            long long n = 0;
            if (!v || !ParseLong(v, n) || n < 0) {
                if (v) std::fprintf(stderr, "lastspot: --frames needs a number of frames, got '%s'\n", v);
                return 2;
            }
            args.frames = static_cast<long>(n);
        } else if (a == "--data-dir") {
            const char* v = value("a directory");
            if (!v) return 2;
            args.dataDir = v;
        } else if (a == "--content") {
            const char* v = value("a directory");
            if (!v) return 2;
            args.contentDir = v;
        } else if (a == "--seed") {
            const char* v = value("a number");
            long long n = 0;
            if (!v || !ParseLong(v, n)) {
                if (v) std::fprintf(stderr, "lastspot: --seed needs a number, got '%s'\n", v);
                return 2;
            }
            args.seed = static_cast<unsigned long long>(n);
        } else if (a == "--autoplay") {
            args.autoplay = true;
        } else if (a == "--levels" || a == "--only-level") {
            const char* v = value("a number");
            long long n = 0;
            if (!v || !ParseLong(v, n) || n < 0) {
                if (v) std::fprintf(stderr, "lastspot: %s needs a number of 0 or more, got '%s'\n", a.c_str(), v);
                return 2;
            }
            (a == "--levels" ? args.levels : args.onlyLevel) = static_cast<long>(n);
        } else if (a == "--report") {
            const char* v = value("a file");
            if (!v) return 2;
            args.report = v;
        } else {
            std::fprintf(stderr, "lastspot: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (!args.autoplay && (args.onlyLevel >= 0 || !args.report.empty())) {
        std::fprintf(stderr, "lastspot: --only-level and --report go with --autoplay\n%s", kUsage);
        return 2;
    }
    return 0;
}

// The bot plays args.levels levels; the report goes to the file or to standard output.
int RunAutoplay(const Args& args, const std::string& dataDir) {
    Zo::Boot::AutoplayOptions options;
    options.dataDir = dataDir;
    options.contentDir = args.contentDir;
    options.seed = args.seed;
    options.levels = static_cast<int>(args.levels);
    options.onlyLevel = static_cast<int>(args.onlyLevel);
    options.maxFrames = args.frames;
    Zo::Boot::AutoplayRun run(options);
    const Zo::Boot::AutoplayReport& report = run.Run();
    if (!run.Error().empty()) {
        std::fprintf(stderr, "lastspot: %s\n", run.Error().c_str());
        return 1;
    }
    const std::string json = report.ToJson();
    if (args.report.empty()) {
        std::fputs(json.c_str(), stdout);
    } else {
        std::ofstream out(args.report, std::ios::trunc);
        out << json;
        if (!out.flush()) {
            std::fprintf(stderr, "lastspot: cannot write the report to %s\n", args.report.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "lastspot: %d of %zu levels won in %.1f s\n", report.Wins(), report.levels.size(),
                 report.wallSeconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (int rc = Parse(argc, argv, args); rc != 0) return rc < 0 ? 0 : rc;

    auto dir = Platform::ResolveDataDir(args.dataDir, LastSpotNames, ProcessEnv);
    if (!dir.Ok()) {
        std::fprintf(stderr, "lastspot: no data directory: %s\n", dir.error.c_str());
        return 1;
    }
    if (args.contentDir.empty()) {
        const char* env = std::getenv("LASTSPOT_CONTENT_DIR");
        args.contentDir = env && *env ? env : LASTSPOT_SOURCE_DIR "/content";
    }

    if (args.autoplay) return RunAutoplay(args, dir.path);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Zo::Boot::GameHost game({dir.path, args.contentDir, args.seed});
    if (!game.Start()) {
        std::fprintf(stderr, "lastspot: %s\n", game.Error().c_str());
        return 1;
    }
    if (!args.headless)
        std::fputs("lastspot: this build has no window yet; running the game headless in real time\n", stderr);

    const float frame = 1.0f / 60.0f;
    auto next = std::chrono::steady_clock::now();
    for (long n = 0; (args.frames < 0 || n < args.frames) && !stopRequested; ++n) {
        game.RunFrames(1, frame);
        if (!args.headless) {
            // Without a window there is no vsync: pace the loop to the target frame rate.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}
