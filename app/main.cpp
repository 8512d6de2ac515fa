// The lastspot executable: everything it does lives in the boot library, where tests can run it.
#include <string>
#include <vector>

#include "boot/Program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    return Zo::Boot::RunProgram(args, LASTSPOT_SOURCE_DIR "/content");
}
