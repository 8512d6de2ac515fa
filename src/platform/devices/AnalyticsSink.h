#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/RecentLog.h"

namespace Platform {

enum class ProgressionStatus { Start, Fail, Complete };

// "start", "fail" or "complete", as written to the analytics log.
std::string_view ProgressionStatusName(ProgressionStatus status);

// Where analytics events go.
class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    virtual void Initialize() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
};

// Keeps the last events in memory and counts all of them, for tests and headless runs.
class MemoryAnalyticsSink final : public IAnalyticsSink {
public:
    struct Event {
        ProgressionStatus status = ProgressionStatus::Start;
        std::string name;
        bool operator==(const Event&) const = default;
    };

    explicit MemoryAnalyticsSink(size_t keptEvents = RecentLog<Event>::DefaultCapacity) : events(keptEvents) {}

    void Initialize() override { ++initializeCount; }
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override {
        events.Push({status, std::string(name)});
    }

    // The last events, oldest first; Events().Total() counts all since the start or Clear.
    const RecentLog<Event>& Events() const { return events; }
    int InitializeCount() const { return initializeCount; }
    void Clear() { events.clear(); }

private:
    RecentLog<Event> events;
    int initializeCount = 0;
};

}  // namespace Platform
