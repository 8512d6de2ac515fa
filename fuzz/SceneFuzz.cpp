// A scene file: any bytes as a scene among the authored ones, loaded as the game loads a scene:
// every object built, every field read, then the roots switched on.
#include "ContentHarness.h"
#include "platform/core/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::ContentHarness harness(data, size, "scenes/FuzzInput.json");
    auto& scenes = harness.GetEngine().Scenes();
    scenes.RegisterScene("FuzzInput", "scenes/FuzzInput.json");
    scenes.LoadScene("FuzzInput", Platform::LoadSceneMode::Single);
    return 0;
}
