#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "boot/StopSignals.h"
#include "platform/support/ChildProcess.h"
#include "platform/support/TempDir.h"

namespace {

using Testing::ChildProcess;

// Opening a FIFO for reading waits until a writer comes: a wait no timer ends.
TEST(StopSignals, AStopSignalEndsACallThatWaitsAndASecondEndsTheProcess) {
    Testing::TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ChildProcess once([&] {
            Zo::Boot::InstallStopSignals();
            if (Zo::Boot::StopRequested()) return 90;
            const int fd = ::open(fifo.c_str(), O_RDONLY);
            if (fd >= 0 || errno != EINTR) return 91;
            return Zo::Boot::StopSignal();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(once.Pid(), signal);
        ASSERT_TRUE(once.Wait(10)) << "the open went on waiting";
        EXPECT_EQ(once.ExitCode(), signal);
    }

    // Code that goes on waiting after the request: the second signal ends it the default way.
    ChildProcess stubborn([&] {
        Zo::Boot::InstallStopSignals();
        for (;;) {
            const int fd = ::open(fifo.c_str(), O_RDONLY);
            if (fd >= 0) return 92;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(stubborn.Pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(stubborn.Pid(), SIGTERM);
    ASSERT_TRUE(stubborn.Wait(10));
    EXPECT_EQ(stubborn.KilledBy(), SIGTERM);
}

}  // namespace
