#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/devices/AnalyticsSink.h"

namespace Platform {

// Appends one JSON object per event to <dir>/analytics.jsonl:
//   {"time":12.5,"status":"complete","name":"Level3"}
// Each line goes out in one write as it happens, so a crash loses at most the line in flight.
// Failures are logged once and otherwise ignored: analytics never stops the game.
class JsonlAnalyticsSink final : public IAnalyticsSink {
public:
    using Clock = std::function<double()>;  // seconds since the game started
    using Logger = std::function<void(std::string_view line)>;

    static constexpr std::string_view FileName = "analytics.jsonl";

    // An empty clock counts from construction; an empty logger logs to the engine log.
    JsonlAnalyticsSink(std::string dir, Clock clock = {}, Logger logger = {});
    ~JsonlAnalyticsSink() override;
    JsonlAnalyticsSink(const JsonlAnalyticsSink&) = delete;
    JsonlAnalyticsSink& operator=(const JsonlAnalyticsSink&) = delete;

    // Opens the file; later calls do nothing. Events before it are dropped, as a real service would.
    void Initialize() override;
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override;

    const std::string& FilePath() const { return filePath; }
    bool IsInitialized() const { return initialized; }

private:
    void LogOnce(bool& logged, std::string_view line);

    std::string filePath;
    std::string lineRoom;  // the last line written: its room is used again
    Clock clock;
    Logger logger;
    int fd = -1;
    bool initialized = false;
    bool loggedOpenFailure = false;
    bool loggedWriteFailure = false;
    bool loggedEarlyEvent = false;
};

}  // namespace Platform
