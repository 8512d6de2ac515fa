#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The game's text log: plain lines, no levels. Lines go to stderr (unless quiet) and to every
// capture that is open, so tests can read exactly what the game said.
void Log(std::string_view line);
void SetLogQuiet(bool quiet);
bool IsLogQuiet();

// Collects every line logged while it is alive. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines; }
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    void Clear() { lines.clear(); }

private:
    friend void Log(std::string_view line);
    std::vector<std::string> lines;
};

}  // namespace Platform
