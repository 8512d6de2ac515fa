#pragma once
#include <functional>
#include <string>

// What the browser page gives the game besides its window (Window::Open makes that one on the
// page's canvas): the frame loop, a place to publish the game's state for the page's scripts, and
// the stored files kept in the browser's IndexedDB. Browser build only.
namespace Platform::BrowserPage {

// Calls `frame` from the browser's animation frames, with the seconds since the previous one
// (0 for the first), until it returns false. Returns at once: whatever `frame` uses must be owned
// by it. The browser holds the frames back while the tab is hidden.
void RunFrameLoop(std::function<bool(float seconds)> frame);

// Puts `json` (an object) where the page's scripts and tests read it: `window.lastspotState`.
void PublishState(const std::string& json);

// Shows `message` over the page in place of the game (one that cannot start).
void ShowError(const std::string& message);

// The data directory lives in memory and is copied to IndexedDB after it changes. From this call
// on, every durable write marks it changed.
void WatchStoredFiles();
// After a frame: starts a copy to IndexedDB when something was written since the last one (one
// copy at a time; a write during one is copied by the next).
void KeepStoredFiles();
// Copies finished, and whether one failed last time; for the published state.
int StoredFileCopies();
bool StoredFilesPending();

}  // namespace Platform::BrowserPage
