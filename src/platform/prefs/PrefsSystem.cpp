#include "platform/prefs/PrefsSystem.h"

#include "platform/prefs/PrefsStore.h"

namespace Platform {

PrefsSystem::PrefsSystem(PrefsStore& s) : store(s) { store.SetWritesDeferred(true); }

PrefsSystem::~PrefsSystem() { store.SetWritesDeferred(false); }

// A failed write is logged by the store and kept pending; whoever ends the run asks Save() and
// reports it (a batch run exits non-zero).
void PrefsSystem::Commit() { store.WriteChanges(); }

}  // namespace Platform
