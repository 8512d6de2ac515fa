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

// The environment as the application hands it in (the engine never reads the process's own).
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Whose data it is: the application's folder name and its own directory variable.
struct AppNames {
    std::string folder;           // "game" -> $XDG_DATA_HOME/game
    std::string dataDirVariable;  // "GAME_DATA_DIR"
};

// Where the player's data lives: the command-line directory, else $<dataDirVariable>, else
// $XDG_DATA_HOME/<folder>, else $HOME/.local/share/<folder>. Empty values count as unset.
// The directory is created (with its parents) when missing.
DataDirResult ResolveDataDir(const std::optional<std::string>& cliDir, const AppNames& app, const EnvLookup& getEnv);

}  // namespace Platform
