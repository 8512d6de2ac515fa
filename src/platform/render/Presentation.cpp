#include "platform/render/Presentation.h"

#include "platform/core/Engine.h"

namespace Platform::Presentation {

namespace {
struct Shown;
// The current engine's setting, kept at hand: trails and particle systems ask every frame. It
// goes with the engine's state, so an engine made later at the same address never reads it.
const Engine* keptFor = nullptr;
const Shown* kept = nullptr;

struct Shown {
    bool frames = true;
    Shown() = default;
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    ~Shown() {
        if (kept == this) kept = nullptr, keptFor = nullptr;
    }
};

const Shown& Of(Engine& engine) {
    if (keptFor != &engine || !kept) {
        kept = &engine.State<Shown>();
        keptFor = &engine;
    }
    return *kept;
}
}  // namespace

bool FramesShown() { return !Engine::HasCurrent() || Of(Engine::Current()).frames; }

void SetFramesShown(Engine& engine, bool shown) { engine.State<Shown>().frames = shown; }

}  // namespace Platform::Presentation
