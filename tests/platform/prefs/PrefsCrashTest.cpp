// Kills a writing process at random moments and checks that the file on disk always holds a
// whole state: the one before the interrupted write or the one after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "platform/prefs/PrefsStore.h"
#include "platform/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Platform::PrefsStore;
using Testing::TempDir;

struct Shared {
    std::atomic<int> started;
    std::atomic<int> completed;  // last counter the child saw fully written
};

// One state: counter n, and three other keys that must agree with it, in one batch. With writes
// deferred, as in a running game, the batch writes nothing and WriteFrame's frame end does.
void WriteState(PrefsStore& store, int n) {
    auto batch = store.BeginBatch();
    store.SetInt("counter", n);
    store.SetString("check", std::to_string(n));
    store.SetFloat("half", static_cast<float>(n) * 0.5f);
    // Varying size, so a file cut short or mixed from two writes cannot pass for a whole one.
    store.SetString("blob", std::string(static_cast<size_t>(n % 50) * 10, static_cast<char>('a' + n % 26)));
}

void WriteFrame(PrefsStore& store, int n) {
    WriteState(store, n);
    store.WriteChanges();
}

[[noreturn]] void RunChild(const std::string& dir, Shared* shared, bool deferred) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a parent that failed
    PrefsStore store(dir, [](std::string_view) {});
    store.SetWritesDeferred(deferred);
    int n = store.GetInt("counter");
    shared->started.store(1);
    for (int i = 0; i < 1000000; ++i) {
        if (deferred) WriteFrame(store, ++n);
        else WriteState(store, ++n);
        if (store.HasUnsavedChanges()) ::_exit(3);
        shared->completed.store(n);
    }
    ::_exit(0);
}

// Loads `dir` the way the game would and checks the state is whole; returns its counter.
int LoadWholeState(const std::string& dir, const char* which) {
    std::vector<std::string> log;
    PrefsStore store(dir, [&](std::string_view line) { log.emplace_back(line); });
    EXPECT_TRUE(log.empty()) << which << ": " << (log.empty() ? "" : log[0]);
    const int n = store.GetInt("counter", -1);
    if (n == -1) {
        EXPECT_FALSE(store.HasKey("check")) << which;
        return 0;
    }
    EXPECT_EQ(store.GetString("check"), std::to_string(n)) << which;
    EXPECT_EQ(store.GetFloat("half"), static_cast<float>(n) * 0.5f) << which;
    EXPECT_EQ(store.GetString("blob"),
              std::string(static_cast<size_t>(n % 50) * 10, static_cast<char>('a' + n % 26)))
        << which;
    return n;
}

TEST(PrefsCrash, KilledWriterLeavesTheStateBeforeOrAfter) {
    TempDir dir;
    TempDir scratch;
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    Shared* shared = std::construct_at(static_cast<Shared*>(memory));

    std::mt19937 rng(20240611u);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    constexpr int Rounds = 200;
    int counter = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        shared->started.store(0);
        shared->completed.store(counter);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // Every other pair of rounds writes the way a running game does.
        if (pid == 0) RunChild(dir.Path(), shared, (round / 2) % 2 == 1);

        // Half the rounds kill during start-up or the first write, half well into the loop.
        if (round % 2 == 1) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (shared->started.load() == 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";

        const int reported = shared->completed.load();
        const int loaded = LoadWholeState(dir.Path(), "prefs.json");
        // The interrupted write may have landed just before the kill, unreported.
        EXPECT_TRUE(loaded == reported || loaded == reported + 1)
            << "loaded " << loaded << ", writer reported " << reported;

        if (fs::exists(dir.File("prefs.json.bak"))) {
            fs::copy_file(dir.File("prefs.json.bak"), scratch.File("prefs.json"), fs::copy_options::overwrite_existing);
            EXPECT_LE(LoadWholeState(scratch.Path(), "prefs.json.bak"), loaded);
        }
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
        }
        if (::testing::Test::HasFailure()) break;
        counter = loaded;
    }
    EXPECT_GT(counter, 0) << "the writer never completed a write";
    RecordProperty("writes", counter);
    ::munmap(memory, sizeof(Shared));
}

}  // namespace
