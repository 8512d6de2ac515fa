#pragma once

namespace Zo {

// Registers the touch controls and the input manager (and the UI types and easing names their
// authored fields use). Safe to call more than once.
void RegisterInputTypes();

}  // namespace Zo
