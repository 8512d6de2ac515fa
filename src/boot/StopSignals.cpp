/*
 * Keeps the number of the latest stop signal in one flag, which the handler sets and the frame
 * loop polls.
 */
#include "boot/StopSignals.h"

#include <signal.h>

#include <csignal>

namespace Zo::Boot {
namespace {

// A sig_atomic_t can be written from a handler without tearing.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) { stopSignal = signal; }

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() { return stopSignal; }

}  // namespace Zo::Boot
