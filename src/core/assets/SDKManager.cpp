/*
 * Forwards level events from the bus to an analytics sink as progression events. The sink pointer
 * is kept in the current engine's state and is looked up anew for each event, so replacing it
 * takes effect at once. Initialize starts the sink and registers the three handlers, which differ
 * only in the status they pass on.
 */
#include "core/assets/SDKManager.h"

#include <string>

#include "core/events/EventManager.h"
#include "core/game/LevelProgress.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/devices/AnalyticsSink.h"

namespace Zo::Managers {

namespace {
// A type of its own, because the engine's state is looked up by type.
struct Sink {
    Platform::IAnalyticsSink* sink = nullptr;
};

// The stored "Level" counts completed levels; the one being played is the next.
void Send(Platform::ProgressionStatus status) {
    if (Platform::IAnalyticsSink* sink = SDKManager::GetSink())
        sink->ProgressionEvent(status, Game::PlayingLevelName());
}
}  // namespace

void SDKManager::Reflect(Platform::TypeBuilder<SDKManager>&) {}

void SDKManager::SetSink(Platform::IAnalyticsSink* s) {
    if (Platform::Engine::HasCurrent()) Platform::Engine::Current().State<Sink>().sink = s;
}
Platform::IAnalyticsSink* SDKManager::GetSink() {
    return Platform::Engine::HasCurrent() ? Platform::Engine::Current().State<Sink>().sink : nullptr;
}

void SDKManager::Initialize() {
    // A second pass would register the handlers again and report each level event twice.
    if (isInitialized) return;
    if (Platform::IAnalyticsSink* sink = GetSink()) sink->Initialize();
    if (EventManager* bus = MainManager::Events()) {
        using Events::EventTypes;
        using Events::Listener;
        bus->Register(EventTypes::LevelStart, Listener::Make(this, &SDKManager::LogLevelStartEvent));
        bus->Register(EventTypes::LevelFail, Listener::Make(this, &SDKManager::LogLevelFailEvent));
        bus->Register(EventTypes::LevelSuccess, Listener::Make(this, &SDKManager::LogLevelCompleteEvent));
    }
    // Set even if no bus was found, so the bus must exist before the first call. A sink set later
    // still receives events, but is not initialized here.
    isInitialized = true;
}

void SDKManager::LogLevelStartEvent(const Events::EventArgs*) { Send(Platform::ProgressionStatus::Start); }
void SDKManager::LogLevelFailEvent(const Events::EventArgs*) { Send(Platform::ProgressionStatus::Fail); }
void SDKManager::LogLevelCompleteEvent(const Events::EventArgs*) { Send(Platform::ProgressionStatus::Complete); }

}  // namespace Zo::Managers
