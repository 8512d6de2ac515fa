// A data asset file: any bytes as an asset among the authored ones, read by name as the game
// reads its assets.
#include "ContentHarness.h"
#include "platform/core/DataAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::ContentHarness harness(data, size, "assets/FuzzInput.json");
    harness.Content().GetAsset("FuzzInput", typeid(Platform::DataAsset));
    return 0;
}
