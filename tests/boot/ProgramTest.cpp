// The executable's run as a whole, each in a child process: what it refuses before touching the
// player's data, the one-game-per-directory lock, failed saves and stop signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "boot/Program.h"
#include "platform/prefs/DataDirLock.h"
#include "platform/prefs/DurableFile.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/support/ChildProcess.h"
#include "platform/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Testing::ChildProcess;
using Testing::ReadFile;
using Testing::TempDir;
using Args = std::vector<std::string>;

// The build must define LASTSPOT_SOURCE_DIR as a string literal, since the path is made by joining
// two adjacent literals.
const std::string kContent = LASTSPOT_SOURCE_DIR "/content";

// Runs the whole program in the calling process and returns its exit status, so the tests call it
// inside a ChildProcess body. `args` is taken by value because the content directory is appended
// to it; the caller's list stays as it was.
int RunLastSpot(Args args) {
    args.insert(args.end(), {"--content", kContent});
    // An unset variable becomes nullopt, which keeps it apart from one set to an empty string. The
    // null check is needed because a std::string may not be built from a null pointer.
    const Platform::EnvLookup env = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    return Zo::Boot::RunProgram(args, kContent, {"lastspot", "LASTSPOT_DATA_DIR"}, env);
}

// A stored state worth keeping, as a player's would be.
const std::string kStored = "{\"version\":1,\"values\":{\"Level\":{\"int\":5}}}\n";

// Each case puts one bad group of arguments behind a good start of the line. The data path is only
// a name inside a new temporary directory, so if it exists afterwards the program made it.
TEST(Program, RefusesABadLineBeforeReadingOrWritingAnything) {
    TempDir root;
    const std::string data = root.File("data");
    // The numbers sit just past the edge of a type: 2147483648 is 2^31, one more than a signed
    // 32-bit integer holds, and 18446744073709551616 is 2^64, one more than an unsigned 64-bit
    // integer holds.
    const std::vector<Args> cases = {
        {"--levels", "2147483648", "--autoplay"},
        {"--seed", "18446744073709551616"},
        {"--data-dir", "", "--headless"},
        {"--frames", "-1"},
        {"--autoplay", "--report", ""},
        {"--unknown"},
    };
    for (const Args& bad : cases) {
        // The size check matters for "--unknown", which stands alone and has no second element to
        // read.
        SCOPED_TRACE(bad[0] + " " + (bad.size() > 1 ? bad[1] : ""));
        Args args = {"--headless", "--data-dir", data};
        // The bad part goes last, so in the empty-directory case the line holds --data-dir twice,
        // first with a good path and then with an empty one.
        args.insert(args.end(), bad.begin(), bad.end());
        ChildProcess child([&] { return RunLastSpot(args); });
        // An ASSERT, since the exit code and output checked next mean something only once the
        // child has ended.
        ASSERT_TRUE(child.Wait(30));
        EXPECT_EQ(child.ExitCode(), 2);
        // rfind with position 0 can match only at the very start, which makes this a "starts with"
        // check.
        EXPECT_EQ(child.Output().rfind("lastspot: ", 0), 0u) << child.Output();
        EXPECT_FALSE(fs::exists(data)) << "the data directory was made";
    }
}

// The content check prints its lines and a count, and its exit status says whether there was a
// fault; it needs no data directory and makes none.
TEST(Program, TheContentCheckExitsZeroOnlyWithoutFaults) {
    TempDir root;
    // The fault is planted in a copy, so the content the other tests use is left alone.
    const std::string broken = root.File("content");
    fs::copy(kContent, broken, fs::copy_options::recursive);
    // A file nothing names is checked too.
    Testing::WriteFile(broken + "/templates/Stray.json", "[]");
    // `output` is only the start that the child's output must have, not the whole of it.
    struct Case {
        std::string content;
        int exit;
        std::string output;
    };
    // The first two expectations stop at ": ", before the count, so adding content files does not
    // break them. The second also fixes the order: the fault's line comes before the summary.
    const std::vector<Case> cases = {
        {kContent, 0, kContent + ": "},
        {broken, 1,
         "content/templates/Stray.json: expected an object, found a list\n" + broken + ": "},
        {root.File("nowhere"), 1, "lastspot: no content directory at " + root.File("nowhere") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ChildProcess child([&] {
            const Platform::EnvLookup env = [&](const char* name) -> std::optional<std::string> {
                // The variable points into the temporary directory, so a data directory made on
                // its account would show up in the last check of the loop.
                if (std::string_view(name) == "LASTSPOT_DATA_DIR") return root.File("data");
                const char* value = std::getenv(name);
                return value ? std::optional<std::string>(value) : std::nullopt;
            };
            // RunProgram is called directly because RunLastSpot would use the real environment and
            // add a second --content.
            return Zo::Boot::RunProgram({"--validate", "--content", c.content}, kContent, {"lastspot", "LASTSPOT_DATA_DIR"},
                                        env);
        });
        ASSERT_TRUE(child.Wait(30));
        EXPECT_EQ(child.ExitCode(), c.exit) << child.Output();
        EXPECT_EQ(child.Output().rfind(c.output, 0), 0u) << child.Output();
        EXPECT_FALSE(fs::exists(root.File("data")));
    }
}

// Both bad paths are refused with exit code 2, the code a bad command line gets, and the stored
// file must stay the same to the byte.
TEST(Program, AReportThatCannotBeWrittenStopsTheRunBeforeItChangesTheProgress) {
    TempDir data;
    Testing::WriteFile(data.File("prefs.json"), kStored);
    // Two ways for a report path to fail: its directory does not exist, or the path is itself a
    // directory.
    for (const std::string& report : {data.File("missing/report.json"), data.Path()}) {
        SCOPED_TRACE(report);
        ChildProcess child([&] {
            return RunLastSpot({"--headless", "--autoplay", "--levels", "2", "--data-dir", data.Path(), "--report", report});
        });
        ASSERT_TRUE(child.Wait(60));
        EXPECT_EQ(child.ExitCode(), 2);
        EXPECT_NE(child.Output().find("lastspot: cannot write the report to " + report), std::string::npos)
            << child.Output();
        EXPECT_EQ(ReadFile(data.File("prefs.json")), kStored);
        EXPECT_FALSE(fs::exists(data.File("analytics.jsonl")));
    }
    // The report may go into a data directory the run itself makes.
    const std::string fresh = data.File("fresh");
    // As with "missing/report.json" above, the report's directory does not exist beforehand, but
    // here it is the run's own data directory, so the run must succeed.
    ChildProcess child([&] {
        return RunLastSpot({"--headless", "--autoplay", "--levels", "1", "--data-dir", fresh, "--report", fresh + "/r.json"});
    });
    ASSERT_TRUE(child.Wait(60));
    EXPECT_EQ(child.ExitCode(), 0) << child.Output();
    EXPECT_EQ(nlohmann::json::parse(ReadFile(fresh + "/r.json"))["levels"].size(), 1u);
}

TEST(Program, ASecondGameOnTheSameDataDirectorySaysSoAndLeavesItAlone) {
    TempDir data;
    Testing::WriteFile(data.File("prefs.json"), kStored);
    // The test process holds the lock itself in place of a first game. It lives to the end of the
    // test, so it covers both children.
    Platform::DataDirLock running;  // the first game
    // Acquire answers with an empty string when it got the lock; on failure the text is shown by
    // the assertion.
    ASSERT_EQ(running.Acquire(data.Path()), "");
    // Both ways of running are tried, the plain headless game and the batch run, as each must
    // respect the lock.
    for (const Args& args : {Args{"--headless", "--frames", "5"}, Args{"--headless", "--autoplay", "--levels", "1"}}) {
        SCOPED_TRACE(args.back());
        ChildProcess second([&] {
            Args line = args;
            line.insert(line.end(), {"--data-dir", data.Path()});
            return RunLastSpot(line);
        });
        ASSERT_TRUE(second.Wait(60));
        EXPECT_EQ(second.ExitCode(), 1);
        EXPECT_NE(second.Output().find("lastspot: " + data.Path() + " is in use by another game"), std::string::npos)
            << second.Output();
        EXPECT_EQ(ReadFile(data.File("prefs.json")), kStored);
        EXPECT_FALSE(fs::exists(data.File("analytics.jsonl")));
    }
}

// Every write or sync of the stored progress fails with `writeError` / `syncError` when set.
int writeError = 0;
// Zero means the real call goes through. The child sets both values in its own memory, so the test
// process keeps zeros and no case leaks into the next.
int syncError = 0;
// Fails the way write(2) does, with -1 and errno set, so the caller can turn errno into its
// message.
ssize_t FailingWrite(int fd, const void* data, size_t size) {
    if (writeError == 0) return ::write(fd, data, size);
    errno = writeError;
    return -1;
}
// Kept apart from the write error so that a case can let every write succeed and fail only when
// the data is synced.
int FailingSync(int fd) {
    if (syncError == 0) return ::fsync(fd);
    errno = syncError;
    return -1;
}

// Exit code 0 is allowed only when the progress reached the disk. Otherwise the run must end with
// 1 and name both the file and the system's reason.
TEST(Program, ARunWhoseProgressCannotBeSavedSaysSoAndFails) {
    struct Case {
        const char* name;
        bool batch;
        int write;
        int sync;
        const char* error;  // nullptr: saved
    };
    // The error texts are the system's own wording for ENOSPC and EIO, and are searched for in the
    // output.
    const std::vector<Case> cases = {
        {"a batch run on a disk that takes the writes", true, 0, 0, nullptr},
        {"a batch run on a full disk", true, ENOSPC, 0, "No space left on device"},
        {"a batch run on a disk that fails at sync", true, 0, EIO, "Input/output error"},
        {"the game on a disk that takes the writes", false, 0, 0, nullptr},
        {"the game on a full disk", false, ENOSPC, 0, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const std::string report = data.File("report.json");
        ChildProcess child([&] {
            writeError = c.write;
            syncError = c.sync;
            // Installed in the child before the program starts, so its first save already meets
            // the failing calls while the test process keeps the real ones.
            Platform::DurableFile::SetSystemCalls({&FailingWrite, &FailingSync});
            if (!c.batch) return RunLastSpot({"--headless", "--frames", "120", "--data-dir", data.Path()});
            return RunLastSpot({"--headless", "--autoplay", "--levels", "2", "--data-dir", data.Path(), "--report", report});
        });
        ASSERT_TRUE(child.Wait(120));
        // The report is written either way: it tells what was played.
        if (c.batch) {
            EXPECT_EQ(nlohmann::json::parse(ReadFile(report))["levels"].size(), 2u);
        }
        if (c.error == nullptr) {
            EXPECT_EQ(child.ExitCode(), 0) << child.Output();
            // The store is opened here only after the child has ended, so the key must have come
            // from the file on disk.
            EXPECT_TRUE(Platform::PrefsStore(data.Path()).HasKey("LevelList"));
        } else {
            EXPECT_EQ(child.ExitCode(), 1) << child.Output();
            const std::string said = "lastspot: the progress could not be saved in " + data.File("prefs.json");
            EXPECT_NE(child.Output().find(said), std::string::npos) << child.Output();
            EXPECT_NE(child.Output().find(c.error), std::string::npos) << child.Output();
        }
    }
}

// The line leaves out --headless, so the program has to look for a display and find none.
TEST(Program, WithoutADisplayTheGameSaysToRunHeadlessAndTouchesNoProgress) {
    TempDir data;
    ChildProcess child([&] {
        // Hides only the two display variables and passes the rest through, so the test gives the
        // same result on a desktop and on a build machine.
        const Platform::EnvLookup noDisplay = [](const char* name) -> std::optional<std::string> {
            // string_view compares the characters; `==` on two C strings would compare their
            // addresses.
            if (std::string_view(name) == "DISPLAY" || std::string_view(name) == "WAYLAND_DISPLAY") return std::nullopt;
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        };
        return Zo::Boot::RunProgram({"--frames", "10", "--data-dir", data.Path(), "--content", kContent}, kContent,
                                    {"lastspot", "LASTSPOT_DATA_DIR"}, noDisplay);
    });
    ASSERT_TRUE(child.Wait(30));
    EXPECT_EQ(child.ExitCode(), 1);
    // One line, and it names the way to play without a display.
    const std::string said = child.Output();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no display"), std::string::npos) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(data.File("prefs.json")));
}

// The message and the chosen exit code can come only from a program that caught the signal; the
// default action would end it without either.
TEST(Program, AStopSignalEndsTheGameAndKeepsWhatItHas) {
    struct Case {
        const char* name;
        Args args;
        int signal;
        // The batch run expects 128 plus the signal number, as shells report a process ended by a
        // signal: SIGTERM is 15 on Linux, which gives 143.
        int exitCode;
        const char* said;
    };
    // The frame and level counts are far too large to be reached in the test's time, so only the
    // signal can end these runs.
    const std::vector<Case> cases = {
        // (The game in its window is stopped the same way: tests/display, which has a display.)
        {"the headless game, SIGTERM", {"--headless", "--frames", "100000000"}, SIGTERM, 0,
         "lastspot: stopped by SIGTERM"},
        {"the headless game, SIGINT", {"--headless", "--frames", "100000000"}, SIGINT, 0,
         "lastspot: stopped by SIGINT"},
        {"a batch run", {"--headless", "--autoplay", "--levels", "1000000"}, SIGTERM, 128 + SIGTERM,
         "lastspot: stopped by SIGTERM after "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const std::string report = data.File("report.json");
        const bool batch = std::find(c.args.begin(), c.args.end(), "--autoplay") != c.args.end();
        ChildProcess child([&] {
            Args args = c.args;
            args.insert(args.end(), {"--data-dir", data.Path()});
            if (batch) args.insert(args.end(), {"--report", report});
            return RunLastSpot(args);
        });
        // Once the game has stored something it is surely past its start.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The deadline keeps the test from hanging if nothing is ever stored; the signal is then
        // sent anyway and the checks below decide.
        while (!fs::exists(data.File("prefs.json")) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Lets the run go on a little after its first store, so the signal meets it at work.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(child.Pid(), c.signal);
        ASSERT_TRUE(child.Wait(10)) << "the game went on after the signal";
        EXPECT_EQ(child.ExitCode(), c.exitCode) << child.Output();
        EXPECT_NE(child.Output().find(c.said), std::string::npos) << child.Output();
        EXPECT_TRUE(Platform::PrefsStore(data.Path()).HasKey("LevelList"));
        if (batch) {
            // Only the type is checked, because how many levels were done before the signal
            // depends on the machine's speed.
            EXPECT_TRUE(nlohmann::json::parse(ReadFile(report))["levels"].is_array());
        }
    }
}

}  // namespace
