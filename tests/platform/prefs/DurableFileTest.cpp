// Durable writes under failing system calls, and reads that refuse what is not a plain file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/DurableFile.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/support/ChildProcess.h"
#include "platform/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace DurableFile = Platform::DurableFile;
using Testing::ChildProcess;
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

// One planned result of a write or fsync: fail with `error`, or let through at most `bytes` bytes
// (writes only; -1 for all), `times` times over.
struct Step {
    // Zero means the call is not failed; a step with zero can still shorten a write, or simply let
    // one call pass before the next step applies.
    int error = 0;
    long bytes = -1;
    int times = 1;
};

struct Plan {
    // The two lists are used up independently, each in the order of its own calls.
    std::vector<Step> writes;
    std::vector<Step> syncs;
};

// The plan the seam follows; once a list runs out, the real call runs.
Plan plan;
int writeCalls = 0;
int syncCalls = 0;

// Takes the next planned result, first dropping steps that are used up. A step {EINTR, -1, 3} is
// handed out three times; the fourth call finds its count at 0, erases it and returns false, which
// lets the real call run. This eats the list it is given, so a plan serves one run only.
bool Next(std::vector<Step>& steps, Step& out) {
    while (!steps.empty() && steps.front().times <= 0) steps.erase(steps.begin());
    if (steps.empty()) return false;
    out = steps.front();
    --steps.front().times;
    return true;
}

ssize_t PlannedWrite(int fd, const void* data, size_t size) {
    // A retry loop that never ends fails the test instead of hanging it.
    if (++writeCalls > 100000) {
        // An error no case plans for, so a runaway loop cannot be mistaken for an expected
        // failure.
        errno = EDEADLK;
        return -1;
    }
    Step step;
    if (Next(plan.writes, step)) {
        if (step.error != 0) {
            errno = step.error;
            return -1;
        }
        // Only ever shrinks the request: with bytes at 3, a write of 44 bytes becomes a real write
        // of 3, and the caller must come back for the rest. With 0, the real call is asked for
        // nothing and reports nothing written.
        if (step.bytes >= 0 && static_cast<size_t>(step.bytes) < size) size = static_cast<size_t>(step.bytes);
    }
    return ::write(fd, data, size);
}

int PlannedSync(int fd) {
    ++syncCalls;
    Step step;
    // A step without an error falls through to the real fsync, which is how a plan can skip the
    // first sync and hit the second.
    if (Next(plan.syncs, step) && step.error != 0) {
        errno = step.error;
        return -1;
    }
    return ::fsync(fd);
}

// Routes DurableFile's write and fsync through the planned versions for one test. The seam is
// global state, so the calls that were in place are kept and put back afterwards, and the plan is
// emptied so that no leftover step reaches a later test.
class DurableFileSeam : public ::testing::Test {
protected:
    void SetUp() override {
        writeCalls = syncCalls = 0;
        previous = DurableFile::SetSystemCalls({&PlannedWrite, &PlannedSync});
    }
    void TearDown() override {
        DurableFile::SetSystemCalls(previous);
        plan = {};
    }
    DurableFile::SystemCalls previous{};
};

TEST_F(DurableFileSeam, RetriesWhatASignalInterruptedAndFailsCleanlyOnRealErrors) {
    struct Case {
        const char* name;
        Plan plan;
        const char* error;  // nullptr: the write succeeds
    };
    // Steps read {error, bytes, times}. For the directory's fsync, {0, -1, 1} lets the file's own
    // sync pass and EINTR then strikes the one after it. The write that takes nothing repeats
    // INT_MAX times, far past the limit in PlannedWrite, so Replace has to give up by itself with
    // its own message.
    const std::vector<Case> cases = {
        {"writes interrupted by signals", {{{EINTR, -1, 3}}, {}}, nullptr},
        {"the file's fsync interrupted", {{}, {{EINTR, -1, 2}}}, nullptr},
        {"the directory's fsync interrupted", {{}, {{0, -1, 1}, {EINTR, -1, 1}}}, nullptr},
        {"short writes", {{{0, 3, 10}}, {}}, nullptr},
        {"a write that takes nothing", {{{0, 0, INT_MAX}}, {}}, "no bytes were written"},
        {"a full disk", {{{ENOSPC}}, {}}, "No space left on device"},
        {"a full disk after part of the file", {{{0, 4, 1}, {ENOSPC}}, {}}, "No space left on device"},
        {"an I/O error at the sync", {{}, {{EIO}}}, "cannot sync"},
    };
    const std::string contents = "{\"version\":1,\"values\":{\"Level\":{\"int\":12}}}\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("prefs.json");
        const std::string backup = dir.File("prefs.json.bak");
        WriteFile(path, "old");
        // A copy, because Next uses up the steps while the case list is const.
        plan = c.plan;
        // Restarted for each case so that the limit on calls applies to one Replace, not to the
        // sum of them.
        writeCalls = 0;

        const std::string error = DurableFile::Replace(path, contents, backup);
        if (c.error == nullptr) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(ReadFile(path), contents);
            EXPECT_EQ(ReadFile(backup), "old");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find(path), std::string::npos) << error;
            // A failed replacement must look as if it had never begun: old contents in place and
            // no backup made.
            EXPECT_EQ(ReadFile(path), "old");
            EXPECT_FALSE(fs::exists(backup));
        }
        // Holds after success and failure alike: the temporary file is either renamed into place
        // or removed.
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
}

TEST(DurableFile, ReadsOnlyRegularFilesUpToTheLimit) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.File("directory"));
    WriteFile(dir.File("small"), std::string(1000, 'x'));
    // One byte over the limit of 1000 passed below, while "small" sits exactly on it: the limit
    // itself is still allowed.
    WriteFile(dir.File("big"), std::string(1001, 'x'));

    struct Case {
        std::string name;
        const char* error;  // nullptr: read whole
        bool missing;
    };
    const std::vector<Case> cases = {
        {"small", nullptr, false},
        {"big", "is larger than 1000 bytes", false},
        {"fifo", "is not a regular file", false},
        {"directory", "is not a regular file", false},
        {"absent", "No such file", true},
    };
    // Run in a child: a FIFO opened the old way waits for a writer forever.
    ChildProcess child([&] {
        int failures = 0;
        for (const Case& c : cases) {
            // Both outputs start with the wrong answer, so a case passes only if ReadAll sets
            // them: contents must be cleared on an error, and missing must be written either way.
            std::string contents = "stale";
            bool missing = !c.missing;
            const std::string error = DurableFile::ReadAll(dir.File(c.name), contents, missing, 1000);
            const bool ok = c.error ? error.find(c.error) != std::string::npos && contents.empty()
                                    : error.empty() && contents == std::string(1000, 'x');
            if (!ok || missing != c.missing) {
                std::printf("%s: error '%s', %zu bytes, missing %d\n", c.name.c_str(), error.c_str(),
                            contents.size(), missing);
                ++failures;
            }
        }
        // The count of failed cases becomes the exit code, and the printed lines reach the parent
        // through Output.
        return failures;
    });
    ASSERT_TRUE(child.Wait(10)) << "a read waited";
    EXPECT_EQ(child.ExitCode(), 0) << child.Output();
}

TEST(DurableFile, TheDefaultLimitRefusesAHugeFileWithoutReadingIt) {
    TempDir dir;
    const std::string path = dir.File("huge");
    WriteFile(path, "");
    fs::resize_file(path, DurableFile::MaxReadBytes + 1);  // sparse: costs no disk
    std::string contents;
    // Starts true so that the false expected below has to come from ReadAll: a file that is too
    // large is not a missing one.
    bool missing = true;
    const std::string error = DurableFile::ReadAll(path, contents, missing);
    EXPECT_NE(error.find("is larger than"), std::string::npos) << error;
    EXPECT_FALSE(missing);
    EXPECT_TRUE(contents.empty());
}

TEST(DurableFile, AFifoWhereAFileGoesNeitherBlocksNorLosesTheSave) {
    TempDir dir;
    const std::string prefs = dir.File("prefs.json");
    ASSERT_EQ(::mkfifo(prefs.c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((prefs + ".tmp").c_str(), 0644), 0);

    // The store reads the FIFO as a damaged file, moves it aside and goes on from nothing.
    ChildProcess child([&] {
        Platform::PrefsStore store(dir.Path(), [](std::string_view line) { std::printf("%.*s\n", int(line.size()), line.data()); });
        store.SetInt("Level", 3);
        // No unsaved changes after SetInt means the save got through despite the FIFO at the
        // temporary name.
        return store.HasUnsavedChanges() ? 1 : 0;
    });
    ASSERT_TRUE(child.Wait(10)) << "the store waited on a FIFO";
    EXPECT_EQ(child.ExitCode(), 0) << child.Output();
    EXPECT_NE(child.Output().find("is not a regular file"), std::string::npos) << child.Output();

    struct stat st {};
    ASSERT_EQ(::stat(prefs.c_str(), &st), 0);
    // The name now belongs to a regular file, checked before the next store opens it.
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Platform::PrefsStore(dir.Path()).GetInt("Level"), 3);
    int fifosAside = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (entry.path().filename().string().starts_with("prefs.json.damaged-") && entry.is_fifo()) ++fifosAside;
    // Counts the FIFO that stood at prefs.json, which must be moved aside and not deleted; the
    // prefix leaves out the one at the .tmp name.
    EXPECT_EQ(fifosAside, 1);
}

}  // namespace
