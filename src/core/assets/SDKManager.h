#pragma once
#include "platform/core/Component.h"

namespace Platform {
class IAnalyticsSink;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Zo::Managers::Events {
class EventArgs;
}

namespace Zo::Managers {

// Starts the analytics service once and reports each level start, fail and completion as a
// progression event named "Level" + the 1-based number of the level being played.
class SDKManager : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<SDKManager>& t);

    // Where the current engine's events go; set by the app once the engine is made, and gone with
    // the engine. With none (or no engine), events go nowhere.
    static void SetSink(Platform::IAnalyticsSink* sink);
    static Platform::IAnalyticsSink* GetSink();

    // Does nothing after the first call, so each level event is reported once.
    void Initialize();
    void LogLevelStartEvent(const Events::EventArgs* args);
    void LogLevelFailEvent(const Events::EventArgs* args);
    void LogLevelCompleteEvent(const Events::EventArgs* args);

    bool isInitialized = false;
};

}  // namespace Zo::Managers
