#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/support/TempDir.h"

namespace Testing {

// Runs a body in a forked child, so that what would hang, exit or take process-wide state (a
// lock, signal handlers, a seam) cannot take the test program with it. The body's result is the
// child's exit code; its standard output and error are kept for the test to read.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<int()>& body) {
        outputPath = scratch.File("output");
        std::fflush(nullptr);
        pid = ::fork();
        if (pid == 0) {
            if (std::freopen(outputPath.c_str(), "w", stdout) == nullptr) ::_exit(97);
            if (::dup2(::fileno(stdout), STDERR_FILENO) < 0) ::_exit(97);
            int rc = 98;
            try {
                rc = body();
            } catch (...) {
            }
            std::fflush(nullptr);
            ::_exit(rc);
        }
    }
    ~ChildProcess() {
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid; }

    // Waits at most `seconds`; false (and the child killed) if it was still running.
    bool Wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        reaped = true;
        return false;
    }
    // -1 unless the child exited by itself.
    int ExitCode() const { return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    // The signal that ended the child, 0 if none did.
    int KilledBy() const { return reaped && WIFSIGNALED(status) ? WTERMSIG(status) : 0; }
    std::string Output() const { return ReadFile(outputPath); }

private:
    TempDir scratch;
    std::string outputPath;
    pid_t pid = -1;
    int status = 0;
    bool reaped = false;
};

}  // namespace Testing
