#pragma once

namespace Zo {

// Registers the reflected types of the event bus, timing helpers, pools, asset tables, remote
// values and analytics. Called once at start-up, before any content loads; repeat calls are
// harmless.
void RegisterCoreHelperTypes();

}  // namespace Zo
