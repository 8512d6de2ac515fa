// The lastspot executable: everything it does lives in the boot library, where tests can run it.
// Only this file knows the application's names and reads the process environment.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "boot/Program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const Platform::AppNames names{"lastspot", "LASTSPOT_DATA_DIR"};
    const Platform::EnvLookup env = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    return Zo::Boot::RunProgram(args, LASTSPOT_SOURCE_DIR "/content", names, env);
}
