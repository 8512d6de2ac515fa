/*
 * Takes and contests the exclusive lock on a data directory, where Acquire returns an empty string
 * on success and a message on refusal. The lock is contested first between objects in one process,
 * then between this process and children, whose exit codes, printed output and a pipe carry the
 * result back. The last test puts an obstacle at the lock path and expects an error that leaves
 * nothing held. Tests work in temporary directories, so no lock carries over from one to the next.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/DataDirLock.h"
#include "platform/support/ChildProcess.h"
#include "platform/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Platform::DataDirLock;
using Testing::ChildProcess;
using Testing::TempDir;

TEST(DataDirLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    DataDirLock first;
    ASSERT_EQ(first.Acquire(dir.Path()), "");
    EXPECT_TRUE(first.Held());

    DataDirLock second;
    const std::string refused = second.Acquire(dir.Path());
    // The holder named is this very process: the lock keeps out a second object in the same
    // process, not just other processes.
    EXPECT_EQ(refused, dir.Path() + " is in use by another game (process " + std::to_string(::getpid()) + ")");
    EXPECT_FALSE(second.Held());

    // A move hands the lock on; it does not let it go.
    DataDirLock moved = std::move(first);
    EXPECT_FALSE(first.Held());
    EXPECT_NE(second.Acquire(dir.Path()), "");

    moved.Release();
    EXPECT_EQ(second.Acquire(dir.Path()), "");
    // This refusal comes from second, which shows that its empty result above really took the
    // lock.
    EXPECT_NE(DataDirLock().Acquire(dir.Path()), "");
}

TEST(DataDirLock, AnotherProcessIsRefusedAndADeadHolderLeavesNoLock) {
    TempDir dir;
    {
        DataDirLock mine;
        ASSERT_EQ(mine.Acquire(dir.Path()), "");
        // The lock stays in scope until the child has ended, so the child meets a live holder.
        ChildProcess other([&] {
            const std::string error = DataDirLock().Acquire(dir.Path());
            std::printf("%s\n", error.c_str());
            return error.empty() ? 0 : 1;
        });
        ASSERT_TRUE(other.Wait(10));
        EXPECT_EQ(other.ExitCode(), 1);
        EXPECT_NE(other.Output().find("is in use by another game"), std::string::npos) << other.Output();
    }

    // A holder killed outright: the kernel drops its lock.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    ChildProcess holder([&] {
        DataDirLock lock;
        if (!lock.Acquire(dir.Path()).empty()) return 1;
        char c = 'x';
        if (::write(ready[1], &c, 1) != 1) return 2;
        ::pause();
        return 0;
    });
    char c = 0;
    // Blocks until the child has written its byte, which it does only once it holds the lock;
    // without this the parent could get there first.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_NE(DataDirLock().Acquire(dir.Path()).find("(process " + std::to_string(holder.Pid()) + ")"),
              std::string::npos);
    ::kill(holder.Pid(), SIGKILL);
    // Waiting for the child's end makes sure its lock is gone before the next Acquire.
    ASSERT_TRUE(holder.Wait(10));
    EXPECT_EQ(holder.KilledBy(), SIGKILL);
    EXPECT_EQ(DataDirLock().Acquire(dir.Path()), "");
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(DataDirLock, RefusesALockPathThatIsNotAPlainFile) {
    struct Case {
        const char* name;
        void (*make)(const std::string& lockPath);
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, "is not a regular file"},
        {"a directory", [](const std::string& p) { fs::create_directory(p); }, "Is a directory"},
        {"a symbolic link", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "cannot open"},
        {"a missing data directory", [](const std::string& p) { fs::remove_all(fs::path(p).parent_path()); },
         "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const std::string dir = root.File("data");
        fs::create_directory(dir);
        const std::string lockPath = dir + "/" + std::string(DataDirLock::FileName);
        c.make(lockPath);
        DataDirLock lock;
        const std::string error = lock.Acquire(dir);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The message has to name the full lock path, even in the case where its directory no
        // longer exists.
        EXPECT_NE(error.find(lockPath), std::string::npos) << error;
        EXPECT_FALSE(lock.Held());
    }
}

}  // namespace
