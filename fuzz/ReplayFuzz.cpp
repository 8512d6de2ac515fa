// A replay file: any bytes as a replay. Reading must not crash, and a replay it takes must write
// back to text that reads to the very same replay, and then to the very same text.
#include <string>

#include "FuzzSupport.h"
#include "boot/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Zo::Boot::Replay replay;
    const std::string error = Zo::Boot::ParseReplay(text, replay);
    if (!error.empty()) {
        if (error.find_first_not_of(' ') == std::string::npos) FuzzSupport::Fail("a refusal without a reason");
        return 0;
    }
    if (replay.Frames() > Zo::Boot::Replay::MaxFrames) FuzzSupport::Fail("more frames than a replay holds");
    for (const Zo::Boot::ReplayEvent& e : replay.events)
        if (e.frame < 0 || e.frame > replay.Frames()) FuzzSupport::Fail("an event outside the run taken");
    const std::string written = replay.ToJson();
    Zo::Boot::Replay again;
    if (const std::string e = Zo::Boot::ParseReplay(written, again); !e.empty())
        FuzzSupport::Fail("a taken replay written back is refused: " + e);
    if (!(again == replay)) FuzzSupport::Fail("a taken replay written back reads to another replay");
    if (again.ToJson() != written) FuzzSupport::Fail("a replay does not write back byte for byte");
    return 0;
}
