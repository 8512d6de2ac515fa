#include "platform/devices/JsonlAnalyticsSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace Platform {
namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

JsonlAnalyticsSink::JsonlAnalyticsSink(std::string dir, Clock clock, Logger logger)
    : clock(std::move(clock)), logger(std::move(logger)) {
    lineRoom.reserve(256);  // a line is written in the middle of play: its room is there already
    if (dir.empty()) dir = ".";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    filePath = dir + "/" + std::string(FileName);
    if (!this->clock) {
        const auto start = std::chrono::steady_clock::now();
        this->clock = [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    }
}

JsonlAnalyticsSink::~JsonlAnalyticsSink() {
    if (fd >= 0) ::close(fd);
}

void JsonlAnalyticsSink::LogOnce(bool& logged, std::string_view line) {
    if (logged) return;
    logged = true;
    if (logger) {
        logger(line);
    } else {
        Log(line);
    }
}

void JsonlAnalyticsSink::Initialize() {
    if (initialized) return;
    initialized = true;
    fd = ::open(filePath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogOnce(loggedOpenFailure, "Analytics: cannot open " + filePath + ": " + std::strerror(errno) +
                                       "; events will not be recorded");
        return;
    }
    // A line cut short by a crash would swallow the next one: end it first.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') WriteAll(fd, "\n");
}

void JsonlAnalyticsSink::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    if (!initialized) {
        LogOnce(loggedEarlyEvent, "Analytics: progression event before Initialize, dropped");
        return;
    }
    if (fd < 0) return;
    // {"time":...,"status":...,"name":...}, as the JSON library writes it, built in the room of
    // the last line: a level's start and its cars' results come in the middle of play.
    std::string& line = lineRoom;
    line.clear();
    line += "{\"time\":";
    JsonText::AppendDouble(line, clock());
    line += ",\"status\":";
    JsonText::AppendString(line, ProgressionStatusName(status));
    line += ",\"name\":";
    JsonText::AppendString(line, name);
    line += "}\n";
    if (!WriteAll(fd, line)) {
        LogOnce(loggedWriteFailure, "Analytics: cannot write " + filePath + ": " + std::strerror(errno) +
                                        "; further failures are not logged");
    }
}

}  // namespace Platform
