#include "boot/Program.h"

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
#include "boot/WindowedGame.h"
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
int RunBatch(const CommandLine& line, const std::string& dataDir, bool hasDisplay) {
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
    if (!line.screenshot.empty())
        if (const std::string error = TakeScreenshot(run.Host(), line.screenshot, line.windowWidth, line.windowHeight, hasDisplay);
            !error.empty())
            rc = Fail(error);
    if (const int signal = StopSignal()) {
        std::fprintf(stderr, "lastspot: stopped by %s after %zu of %d levels\n", SignalName(signal),
                     report.levels.size(), line.levels);
        return 128 + signal;
    }
    std::fprintf(stderr, "lastspot: %d of %zu levels won in %.1f s\n", report.Wins(), report.levels.size(),
                 report.wallSeconds);
    return rc;
}

// The game for a number of frames at a fixed frame length, then its picture.
int RunForScreenshot(const CommandLine& line, const std::string& dataDir, bool hasDisplay) {
    GameHost game({dataDir, line.contentDir, line.seed});
    if (!game.Start()) return Fail(game.Error());
    game.RunFrames(line.frames < 0 ? CommandLine::ScreenshotFrames : line.frames);
    int rc = 0;
    if (const std::string error = TakeScreenshot(game, line.screenshot, line.windowWidth, line.windowHeight, hasDisplay);
        !error.empty())
        rc = Fail(error);
    if (const std::string error = game.SaveProgress(); !error.empty()) return Fail(error);
    return rc;
}

int RunGame(const CommandLine& line, const std::string& dataDir, bool hasDisplay) {
    if (!line.screenshot.empty()) return RunForScreenshot(line, dataDir, hasDisplay);
    if (!line.headless) return RunWindowed(line, dataDir, hasDisplay);
    GameHost game({dataDir, line.contentDir, line.seed});
    if (!game.Start()) return Fail(game.Error());

    const float frame = 1.0f / 60.0f;
    for (long n = 0; (line.frames < 0 || n < line.frames) && !StopRequested(); ++n) game.RunFrames(1, frame);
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
    if (!line.screenshot.empty()) {
        if (const std::string error = CheckOutputPath(line.screenshot, "the picture"); !error.empty()) {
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
    const auto named = [&](const char* name) {
        const auto value = getEnv(name);
        return value && !value->empty();
    };
    const bool hasDisplay = named("DISPLAY") || named("WAYLAND_DISPLAY");
    return line.autoplay ? RunBatch(line, dir.path, hasDisplay) : RunGame(line, dir.path, hasDisplay);
}

}  // namespace Zo::Boot
