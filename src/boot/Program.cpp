#include "boot/Program.h"

#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "boot/AutoplayRun.h"
#include "boot/CommandLine.h"
#include "boot/GameHost.h"
#include "boot/StopSignals.h"
#include "platform/prefs/DataDir.h"
#include "platform/prefs/DataDirLock.h"

namespace Zo::Boot {
namespace {

const char* SignalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

int Fail(const std::string& message) {
    std::fprintf(stderr, "lastspot: %s\n", message.c_str());
    return 1;
}

// The bot plays line.levels levels; the report goes to the file or to standard output.
int RunBatch(const CommandLine& line, const std::string& dataDir) {
    AutoplayOptions options;
    options.dataDir = dataDir;
    options.contentDir = line.contentDir;
    options.seed = line.seed;
    options.levels = line.levels;
    options.onlyLevel = line.onlyLevel;
    options.maxFrames = line.frames;
    AutoplayRun run(options);
    if (run.Start()) {
        while (run.Step()) {
            if (StopRequested()) {
                run.Stop();
                break;
            }
        }
    }
    if (!run.Error().empty()) return Fail(run.Error());
    const AutoplayReport& report = run.Report();
    int rc = 0;
    // A run whose progress is not on disk must not pass for a good one; its report still tells what was played.
    if (const std::string error = run.Host().SaveProgress(); !error.empty()) rc = Fail(error);

    const std::string json = report.ToJson();
    if (line.report.empty()) {
        std::fputs(json.c_str(), stdout);
        std::fflush(stdout);
    } else {
        std::ofstream out(line.report, std::ios::trunc);
        out << json;
        if (!out.flush()) rc = Fail("cannot write the report to " + line.report);
    }
    if (const int signal = StopSignal()) {
        std::fprintf(stderr, "lastspot: stopped by %s after %zu of %d levels\n", SignalName(signal),
                     report.levels.size(), line.levels);
        return 128 + signal;
    }
    std::fprintf(stderr, "lastspot: %d of %zu levels won in %.1f s\n", report.Wins(), report.levels.size(),
                 report.wallSeconds);
    return rc;
}

// Waits until `deadline` on the monotonic clock, or until a stop is asked for.
void PaceUntil(const timespec& deadline) {
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR && !StopRequested()) {
    }
}

int RunGame(const CommandLine& line, const std::string& dataDir) {
    GameHost game({dataDir, line.contentDir, line.seed, !line.headless});
    if (!game.Start()) return Fail(game.Error());
    if (!line.headless)
        std::fputs("lastspot: this build has no window yet; running the game headless in real time\n", stderr);

    const float frame = 1.0f / 60.0f;
    constexpr long frameNanos = 16'666'667;
    timespec next{};
    ::clock_gettime(CLOCK_MONOTONIC, &next);
    for (long n = 0; (line.frames < 0 || n < line.frames) && !StopRequested(); ++n) {
        game.RunFrames(1, frame);
        if (!line.headless) {
            // Without a window there is no vsync: pace the loop to the target frame rate.
            next.tv_nsec += frameNanos;
            if (next.tv_nsec >= 1'000'000'000) {
                next.tv_nsec -= 1'000'000'000;
                ++next.tv_sec;
            }
            PaceUntil(next);
        }
    }
    // A stop request is how a game without a window is closed: a normal end.
    if (const int signal = StopSignal()) std::fprintf(stderr, "lastspot: stopped by %s\n", SignalName(signal));
    if (const std::string error = game.SaveProgress(); !error.empty()) return Fail(error);
    return 0;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, const std::string& defaultContentDir,
               const Platform::AppNames& names, const Platform::EnvLookup& getEnv) {
    CommandLineResult parsed = ParseCommandLine(args);
    if (!parsed.Ok()) {
        std::fprintf(stderr, "lastspot: %s\n%s", parsed.error.c_str(), parsed.showUsage ? CommandLineUsage : "");
        return 2;
    }
    CommandLine& line = parsed.values;
    if (line.help) {
        std::fputs(CommandLineUsage, stdout);
        return 0;
    }
    // From here on the game may wait (on a file, on the frame pacing): a stop request must reach it.
    InstallStopSignals();

    const auto dir = Platform::ResolveDataDir(line.dataDir, names, getEnv);
    if (!dir.Ok()) return Fail("no data directory: " + dir.error);
    // After the data directory is made, so that the report may go inside a fresh one; before the
    // run, so that a report that cannot be written costs no progress.
    if (!line.report.empty()) {
        if (const std::string error = CheckReportPath(line.report); !error.empty()) {
            std::fprintf(stderr, "lastspot: %s\n", error.c_str());
            return 2;
        }
    }
    Platform::DataDirLock lock;
    if (const std::string error = lock.Acquire(dir.path); !error.empty()) return Fail(error);

    if (line.contentDir.empty()) {
        const auto env = getEnv("LASTSPOT_CONTENT_DIR");
        line.contentDir = env && !env->empty() ? *env : defaultContentDir;
    }
    return line.autoplay ? RunBatch(line, dir.path) : RunGame(line, dir.path);
}

}  // namespace Zo::Boot
