#include "platform/render/Presentation.h"

#include "platform/core/Engine.h"

namespace Platform::Presentation {

namespace {
struct Shown {
    bool frames = true;
};
}  // namespace

bool FramesShown() { return !Engine::HasCurrent() || Engine::Current().State<Shown>().frames; }

void SetFramesShown(Engine& engine, bool shown) { engine.State<Shown>().frames = shown; }

}  // namespace Platform::Presentation
