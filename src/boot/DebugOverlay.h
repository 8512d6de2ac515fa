#pragma once

namespace Zo::Boot {

class GameHost;

// The developer overlay (the debugger canvas with the race readout), made from its template on
// first use beside the managers, so it outlives every level. Off until asked for; it draws only,
// and the race goes the same with it shown. False when the template cannot be made.
bool SetDebugOverlay(GameHost& game, bool shown);
bool DebugOverlayShown();

}  // namespace Zo::Boot
