#pragma once

namespace Platform {

class Engine;

// Whether a running game's frames are ever shown. A batch run without a picture (the headless
// autoplay without --screenshot) draws none, and work that changes only what a frame would show
// (tyre marks and their smoke) may then be left out. Nothing the game decides may depend on it:
// a run gives the same results either way.
namespace Presentation {

// Of the current engine; true without one.
bool FramesShown();
void SetFramesShown(Engine& engine, bool shown);

}  // namespace Presentation

}  // namespace Platform
