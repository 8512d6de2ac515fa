#include "platform/window/BrowserPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/DurableFile.h"

namespace Platform::BrowserPage {
namespace {

struct Loop {
    std::function<bool(float)> frame;
    double last = -1;
};

EM_BOOL OnAnimationFrame(double now, void* user) {
    auto* loop = static_cast<Loop*>(user);
    float seconds = loop->last < 0 ? 0.0f : static_cast<float>((now - loop->last) / 1000.0);
    // A longer gap is the browser holding the frames back (a hidden tab): the game was paused
    // then, not behind.
    if (seconds > 0.5f) seconds = 0;
    loop->last = now;
    if (loop->frame(seconds)) return EM_TRUE;
    delete loop;
    return EM_FALSE;
}

// What the stored files' copy to IndexedDB is doing.
struct Copies {
    bool changed = false;   // a durable write since the last copy began
    bool running = false;
    bool failed = false;
    int done = 0;
    DurableFile::SystemCalls system{};
};
Copies copies;

int MarkingFsync(int fd) {
    copies.changed = true;
    return copies.system.fsync(fd);
}

}  // namespace

EM_JS(void, PublishJson, (const char* json), { window.lastspotState = JSON.parse(UTF8ToString(json)); });

EM_JS(void, ShowPageError, (const char* message), {
    if (window.lastspotFailed) window.lastspotFailed(UTF8ToString(message));
});

EM_JS(void, CopyStoredFiles, (), {
    FS.syncfs(false, function(error) {
        if (error) console.error("lastspot: the stored files were not copied to IndexedDB:", error);
        Module._lastspot_stored_files_copied(error ? 1 : 0);
    });
});

void RunFrameLoop(std::function<bool(float seconds)> frame) {
    emscripten_request_animation_frame_loop(OnAnimationFrame, new Loop{std::move(frame)});
}

void PublishState(const std::string& json) {
    PublishJson(json.c_str());
}

void ShowError(const std::string& message) { ShowPageError(message.c_str()); }

void WatchStoredFiles() {
    copies.system = DurableFile::DefaultSystemCalls();
    DurableFile::SystemCalls marking = copies.system;
    marking.fsync = MarkingFsync;
    DurableFile::SetSystemCalls(marking);
}

void KeepStoredFiles() {
    if (!copies.changed || copies.running) return;
    copies.changed = false;
    copies.running = true;
    CopyStoredFiles();
}

int StoredFileCopies() { return copies.done; }
bool StoredFilesPending() { return copies.changed || copies.running; }

}  // namespace Platform::BrowserPage

// From the copy's completion in JavaScript.
extern "C" EMSCRIPTEN_KEEPALIVE void lastspot_stored_files_copied(int failed) {
    using Platform::BrowserPage::copies;
    copies.running = false;
    ++copies.done;
    // A failed copy is tried again at the next frame: the files are still in memory.
    if (failed) copies.changed = true;
    if (failed && !copies.failed) Platform::Log("BrowserPage: the stored files could not be copied to IndexedDB; retrying");
    copies.failed = failed != 0;
}
