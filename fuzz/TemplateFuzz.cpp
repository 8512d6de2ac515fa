// An object template file: any bytes as a template among the authored ones, read into the
// template store and then copied once under a switched-off parent, as the game copies templates
// (the copy stays dormant: nothing of the game wakes up).
#include "ContentHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::ContentHarness harness(data, size, "templates/FuzzInput.json");
    harness.CopyDormant(harness.Content().GetTemplate("templates/FuzzInput"));
    return 0;
}
