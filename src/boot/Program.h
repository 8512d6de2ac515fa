#pragma once
#include <string>
#include <vector>

namespace Zo::Boot {

// The lastspot executable's run: the arguments (after the program name), the data directory and
// its lock, then the game or a batch run. `defaultContentDir` is used when neither --content nor
// $LASTSPOT_CONTENT_DIR gives one. Returns the exit code: 0 done, 1 failed (said on standard
// error), 2 arguments refused, 128 + the signal for a batch run stopped by SIGINT or SIGTERM.
int RunProgram(const std::vector<std::string>& args, const std::string& defaultContentDir);

}  // namespace Zo::Boot
