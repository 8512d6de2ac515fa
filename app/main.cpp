// The lastspot executable: everything it does lives in the boot library, where tests can run it.
// Only this file knows the application's names and reads the process environment.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "boot/Program.h"

namespace {

// An installed game keeps its content in <prefix>/share/lastspot/content beside <prefix>/bin; a
// game run from its build tree reads the source tree's.
std::string DefaultContentDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = (exe.parent_path() / ".." / "share" / "lastspot" / "content").lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return LASTSPOT_SOURCE_DIR "/content";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const Platform::AppNames names{"lastspot", "LASTSPOT_DATA_DIR"};
    const Platform::EnvLookup env = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    return Zo::Boot::RunProgram(args, DefaultContentDir(), names, env);
}
