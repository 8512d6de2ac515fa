#pragma once
#include <string>
#include <string_view>
#include <vector>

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

// Keeps events in memory, for tests.
class MemoryAnalyticsSink final : public IAnalyticsSink {
public:
    struct Event {
        ProgressionStatus status = ProgressionStatus::Start;
        std::string name;
        bool operator==(const Event&) const = default;
    };

    void Initialize() override { ++initializeCount; }
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override {
        events.push_back({status, std::string(name)});
    }

    const std::vector<Event>& Events() const { return events; }
    int InitializeCount() const { return initializeCount; }
    void Clear() { events.clear(); }

private:
    std::vector<Event> events;
    int initializeCount = 0;
};

}  // namespace Platform
