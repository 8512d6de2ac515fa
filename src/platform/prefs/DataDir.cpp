/*
 * Picks the first usable data directory from the command line and the supplied environment,
 * creates it and checks it. Failures come back as text in the result, with the source of the path
 * named, so the user can tell which setting to change.
 */
#include "platform/prefs/DataDir.h"

#include <filesystem>
#include <system_error>

namespace Platform {
namespace {

std::optional<std::string> NonEmpty(std::optional<std::string> value) {
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

DataDirResult ResolveDataDir(const std::optional<std::string>& cliDir, const AppNames& app, const EnvLookup& getEnv) {
    namespace fs = std::filesystem;
    // Calling an empty std::function would throw, so a missing lookup makes every variable count
    // as unset.
    const auto env = [&](const char* name) { return getEnv ? NonEmpty(getEnv(name)) : std::nullopt; };

    std::string dir;
    std::string source;
    if (auto cli = NonEmpty(cliDir)) {
        // Taken as given, so a relative path here depends on the working directory.
        dir = *cli;
        source = "the command line";
    } else if (auto own = env(app.dataDirVariable.c_str())) {
        dir = *own;
        source = app.dataDirVariable;
    } else if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        // Relative XDG paths are invalid by the XDG rules and are ignored.
        dir = (fs::path(*xdg) / app.folder).string();
        source = "XDG_DATA_HOME";
    } else if (auto home = env("HOME")) {
        dir = (fs::path(*home) / ".local" / "share" / app.folder).string();
        source = "HOME";
    } else {
        return {{}, "no data directory: give one on the command line or set " + app.dataDirVariable + " or HOME"};
    }

    std::error_code ec;
    // A directory that already exists is not an error, and the error_code form reports failures
    // without throwing.
    fs::create_directories(dir, ec);
    if (ec) return {{}, "cannot create data directory " + dir + " (from " + source + "): " + ec.message()};
    if (!fs::is_directory(dir, ec)) {
        return {{}, "data directory " + dir + " (from " + source + ") is not a directory"};
    }
    return {dir, {}};
}

}  // namespace Platform
