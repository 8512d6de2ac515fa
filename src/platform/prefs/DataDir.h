#pragma once
#include <functional>
#include <optional>
#include <string>

namespace Platform {

struct DataDirResult {
    std::string path;   // the directory, existing, when error is empty
    std::string error;  // why no directory could be had
    bool Ok() const { return error.empty(); }
};

// Where the player's data lives: the command-line directory, else $LASTSPOT_DATA_DIR, else
// $XDG_DATA_HOME/lastspot, else $HOME/.local/share/lastspot. Empty values count as unset.
// The directory is created (with its parents) when missing.
DataDirResult ResolveDataDir(const std::optional<std::string>& cliDir);

// The same with the environment read through `getEnv` (tests pass their own).
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
DataDirResult ResolveDataDir(const std::optional<std::string>& cliDir, const EnvLookup& getEnv);

}  // namespace Platform
