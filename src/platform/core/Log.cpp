/*
 * Hands each line first to the open captures and then, unless quiet, to stderr. The capture list
 * and the quiet flag are function-local statics, made on first use, so logging from another file's
 * static initialiser finds them ready.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace Platform {
namespace {
// Only the main thread logs; the list of open captures is engine-internal state.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}
}  // namespace

void Log(std::string_view line) {
    for (LogCapture* c : Captures()) c->lines.emplace_back(line);
    if (!Quiet()) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

void SetLogQuiet(bool quiet) { Quiet() = quiet; }
bool IsLogQuiet() { return Quiet(); }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& c = Captures();
    // Removes by address, so captures may close in any order, not just last opened first.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

size_t LogCapture::Count(std::string_view fragment) const {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

}  // namespace Platform
