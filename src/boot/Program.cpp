#include "boot/Program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "boot/AutoplayRun.h"
#include "boot/CommandLine.h"
#include "boot/DebugOverlay.h"
#include "boot/ScreenTap.h"
#include "boot/ContentValidation.h"
#include "boot/GameHost.h"
#include "boot/LevelOverview.h"
#include "boot/Replay.h"
#include "boot/StopSignals.h"
#include "boot/WindowedGame.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataDir.h"
#include "platform/prefs/DataDirLock.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"

namespace Zo::Boot {
namespace {

const char* SignalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

int Fail(const std::string& message) {
    std::fprintf(stderr, "lastspot: %s\n", message.c_str());
    return 1;
}

// The replay file written at the end of the run, or why not.
int WriteReplay(const std::string& file, const Replay& replay) {
    std::ofstream out(file, std::ios::trunc);
    out << replay.ToJson();
    if (!out.flush()) return Fail("cannot write the replay to " + file);
    return 0;
}

// The bot plays line.levels levels (or a replay's recorded run plays again); the report goes to
// the file or to standard output.
int RunBatch(const CommandLine& line, const std::string& dataDir, bool hasDisplay, const Replay* play = nullptr) {
    AutoplayOptions options;
    options.dataDir = dataDir;
    options.contentDir = line.contentDir;
    options.seed = play ? play->seed : line.seed;
    options.levels = play ? play->levels : line.levels;
    options.onlyLevel = play ? play->onlyLevel : line.onlyLevel;
    options.maxFrames = play ? play->maxFrames : line.frames;
    options.shop = !line.noShop;
    options.framesShown = !line.screenshot.empty();  // the one picture after the run
    options.play = play;
    std::optional<Replay> record;
    if (!line.record.empty()) {
        record.emplace();
        record->autoplay = true;
        record->seed = options.seed;
        record->levels = options.levels;
        record->onlyLevel = options.onlyLevel;
        record->maxFrames = options.maxFrames;
        TakeReplayState(dataDir, *record);
        options.record = &*record;
    }
    AutoplayRun run(options);
    if (run.Start()) {
        if (line.debugOverlay) SetDebugOverlay(run.Host(), true);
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
    if (record) rc = WriteReplay(line.record, *record);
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
    if (!line.screenshot.empty()) {
        std::string error;
        if (line.overview) error = ShowLevelFromAbove(line.windowWidth, line.windowHeight);
        if (error.empty()) error = TakeScreenshot(run.Host(), line.screenshot, line.windowWidth, line.windowHeight, hasDisplay);
        if (!error.empty()) rc = Fail(error);
    }
    if (const int signal = StopSignal()) {
        std::fprintf(stderr, "lastspot: stopped by %s after %zu of %d levels\n", SignalName(signal),
                     report.levels.size(), options.levels);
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
    if (line.debugOverlay) SetDebugOverlay(game, true);
    const long frames = line.frames < 0 ? CommandLine::ScreenshotFrames : line.frames;
    if (line.press.empty()) {
        game.RunFrames(frames);
    } else {
        game.RunFrames(frames / 2);
        if (const std::string error = TapObject(game, line.press); !error.empty()) return Fail(error);
        game.RunFrames(frames - frames / 2);
    }
    int rc = 0;
    std::string error;
    if (line.overview) error = ShowLevelFromAbove(line.windowWidth, line.windowHeight);
    if (error.empty()) error = TakeScreenshot(game, line.screenshot, line.windowWidth, line.windowHeight, hasDisplay);
    if (!error.empty()) rc = Fail(error);
    if (const std::string error = game.SaveProgress(); !error.empty()) return Fail(error);
    return rc;
}

int RunGame(const CommandLine& line, const std::string& dataDir, bool hasDisplay, const Replay* play = nullptr) {
    if (!line.screenshot.empty()) return RunForScreenshot(line, dataDir, hasDisplay);
    std::optional<Replay> record;
    if (!line.record.empty()) record.emplace().seed = line.seed;
    if (!line.headless) {
        const int rc = RunWindowed(line, dataDir, hasDisplay, record ? &*record : nullptr, play);
        if (rc == 0 && record) return WriteReplay(line.record, *record);
        return rc;
    }
    if (play) {
        Platform::Screen::SetSize(play->screenWidth, play->screenHeight);
        Platform::Screen::SetDpi(play->dpi);
    }
    if (record) TakeReplayState(dataDir, *record);
    GameHost game({dataDir, line.contentDir, play ? play->seed : line.seed});
    if (!game.Start()) return Fail(game.Error());
    auto* ui = game.GetEngine().GetSystem<Platform::UISystem>();
    std::optional<ReplayRecorder> recorder;
    if (record && ui) recorder.emplace(*record).Listen(*ui);
    std::optional<ReplayPlayer> player;
    if (play) player.emplace(*play);

    for (long n = 0; (line.frames < 0 || n < line.frames) && !StopRequested() && !game.GetEngine().IsQuitting() &&
                     !(player && player->Done());
         ++n) {
        const float frame = player ? player->NextSeconds() : 1.0f / 60.0f;
        if (player && ui) player->Deliver(*ui);
        game.RunFrames(1, frame);
        if (player) player->Stepped();
        if (recorder) recorder->Stepped(frame);
    }
    // A stop request is how a game without a window is closed: a normal end.
    if (const int signal = StopSignal()) std::fprintf(stderr, "lastspot: stopped by %s\n", SignalName(signal));
    recorder.reset();
    if (const std::string error = game.SaveProgress(); !error.empty()) return Fail(error);
    return record ? WriteReplay(line.record, *record) : 0;
}

// Every fault of the content on standard output, one a line, then the count: 0 when there is
// none, 1 otherwise. It needs no data directory and takes no lock: a game may be running.
int RunValidate(const std::string& contentDir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) return Fail("no content directory at " + contentDir);
    // The faults are the output; the loader's log would say each of them a second time.
    const bool quiet = Platform::IsLogQuiet();
    Platform::SetLogQuiet(true);
    const ContentValidation check = ValidateContent(contentDir);
    Platform::SetLogQuiet(quiet);
    for (const std::string& e : check.errors) std::printf("%s\n", e.c_str());
    std::printf("%s\n", check.Summary().c_str());
    std::fflush(stdout);
    return check.Ok() ? 0 : 1;
}

// A fresh directory for a replay's stored state, or empty (with `error`).
std::string MakeScratchDir(const Platform::EnvLookup& getEnv, std::string& error) {
    const auto tmp = getEnv("TMPDIR");
    std::string pattern = (tmp && !tmp->empty() ? *tmp : std::string("/tmp")) + "/lastspot-replay-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a scratch data directory for the replay (" + pattern + "): " + std::strerror(errno);
        return {};
    }
    return pattern;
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
    const auto resolveContentDir = [&] {
        if (!line.contentDir.empty()) return;
        const auto env = getEnv("LASTSPOT_CONTENT_DIR");
        line.contentDir = env && !env->empty() ? *env : defaultContentDir;
    };
    if (line.validate) {
        resolveContentDir();
        return RunValidate(line.contentDir);
    }
    // A replay is read whole before anything is made or written: a bad one costs nothing.
    std::optional<Replay> play;
    if (!line.replay.empty()) {
        if (const std::string error = ReadReplay(line.replay, play.emplace()); !error.empty()) return Fail(error);
        if (!play->autoplay && !line.report.empty())
            return Fail(line.replay + " is not a batch run: --report goes with replays of --autoplay runs");
    }
    if (!line.record.empty()) {
        if (const std::string error = CheckOutputPath(line.record, "the replay"); !error.empty()) {
            std::fprintf(stderr, "lastspot: %s\n", error.c_str());
            return 2;
        }
    }
    // From here on the game may wait (on a file, on the frame pacing): a stop request must reach it.
    InstallStopSignals();

    // A replay never plays over the player's own progress: a scratch directory, gone at the end,
    // unless one is named.
    std::string scratch;
    if (play && !line.dataDir) {
        std::string error;
        scratch = MakeScratchDir(getEnv, error);
        if (scratch.empty()) return Fail(error);
        line.dataDir = scratch;
    }
    struct RemoveScratch {
        const std::string& dir;
        ~RemoveScratch() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } removeScratch{scratch};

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
    if (play)
        if (const std::string error = PutReplayState(*play, dir.path); !error.empty()) return Fail(error);

    resolveContentDir();
    const auto named = [&](const char* name) {
        const auto value = getEnv(name);
        return value && !value->empty();
    };
    const bool hasDisplay = named("DISPLAY") || named("WAYLAND_DISPLAY");
    if (play) return play->autoplay ? RunBatch(line, dir.path, hasDisplay, &*play) : RunGame(line, dir.path, hasDisplay, &*play);
    return line.autoplay ? RunBatch(line, dir.path, hasDisplay) : RunGame(line, dir.path, hasDisplay);
}

}  // namespace Zo::Boot
