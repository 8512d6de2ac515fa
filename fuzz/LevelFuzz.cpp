// A level file: any bytes as one of the level templates, where the level manager finds them, read
// and copied once under a switched-off parent the way a level is copied into the level scene.
#include "ContentHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::ContentHarness harness(data, size, "levels/FuzzInput.json");
    harness.CopyDormant(harness.Content().GetTemplate("levels/FuzzInput"));
    return 0;
}
