#pragma once

namespace Zo::Boot {

// SIGINT and SIGTERM ask the game to stop: the frame loop ends at the next check and the game
// saves what it has. The handler goes in without SA_RESTART, so a call that waits (a sleep, an
// open of a FIFO) returns with EINTR instead of waiting on, and with SA_RESETHAND, so a second
// signal ends the process the default way should the game still not stop.
void InstallStopSignals();
// The signal that asked to stop, 0 while none has.
int StopSignal();
inline bool StopRequested() { return StopSignal() != 0; }

}  // namespace Zo::Boot
