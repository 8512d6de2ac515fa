#pragma once
#include <string>
#include <vector>

#include "platform/prefs/DataDir.h"

namespace Zo::Boot {

// The lastspot executable's run: the arguments (after the program name), the data directory and
// its lock, then the game or a batch run. `defaultContentDir` is used when neither --content nor
// $LASTSPOT_CONTENT_DIR gives one. Returns the exit code: 0 done, 1 failed (said on standard
// error), 2 arguments refused, 128 + the signal for a batch run stopped by SIGINT or SIGTERM.
// `names` and `getEnv` come from the executable: the engine layer reads no environment itself.
int RunProgram(const std::vector<std::string>& args, const std::string& defaultContentDir,
               const Platform::AppNames& names, const Platform::EnvLookup& getEnv);

}  // namespace Zo::Boot
