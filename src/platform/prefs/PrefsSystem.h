#pragma once
#include "platform/core/Engine.h"

namespace Platform {

class PrefsStore;

// The player's stored preferences plugged into an engine. While plugged in, the store's writes
// wait for the engine's commit point (the end of each frame, the end of a quit, the engine
// going): however many changes the reactions of a frame make, they reach the disk as one durable
// write. Game code reaches the store through PlayerPrefs, which resolves to this system of the
// current engine. The store must outlive the system.
class PrefsSystem : public EngineSystem {
public:
    explicit PrefsSystem(PrefsStore& store);
    // Writes what is still pending and hands the store back to writing each change at once.
    ~PrefsSystem() override;
    PrefsSystem(const PrefsSystem&) = delete;
    PrefsSystem& operator=(const PrefsSystem&) = delete;

    PrefsStore& Store() { return store; }
    void Commit() override;

private:
    PrefsStore& store;
};

}  // namespace Platform
