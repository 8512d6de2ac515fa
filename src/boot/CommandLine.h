#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zo::Boot {

// What the command line asks for. A parsed line holds only values inside the ranges noted.
struct CommandLine {
    bool help = false;  // --help: show the usage text and do nothing else
    bool headless = false;
    bool validate = false;  // --validate: check the content and run nothing (only --content goes with it)
    long frames = -1;  // 0 or more; -1 runs until closed
    std::optional<std::string> dataDir;  // never empty when given
    std::string contentDir;              // empty: the default content root
    std::uint64_t seed = 0x5EED;         // any 64-bit value
    bool autoplay = false;
    bool noShop = false;  // --no-shop: the bot never buys a car (with --autoplay)
    int levels = 1;      // 0 or more
    int onlyLevel = -1;  // -1 for none, else 0 or more (only with autoplay)
    std::string report;  // empty: standard output (only with autoplay)
    int windowWidth = 540;   // --window WxH, each side MinWindowSide to MaxWindowSide
    int windowHeight = 960;
    std::string screenshot;  // empty: none; else the PNG file the last frame is drawn into
    std::string record;      // empty: none; else the replay file the run is written down in
    std::string replay;      // empty: none; else the replay file played back (never with record)
    bool startupTimes = false;  // the window prints its start-up steps' times once it has drawn
    std::string press;  // --press PATH: a picture's run taps that UI object halfway (only with --screenshot)
    bool debugOverlay = false;  // --debug-overlay: frame time, speed and place on screen (F3 in the window)
    bool overview = false;  // --overview: the picture shows the whole level from straight above (only with --screenshot)

    static constexpr int MinWindowSide = 64;
    static constexpr int MaxWindowSide = 16384;
    // Frames a picture is taken after when --frames does not say.
    static constexpr long ScreenshotFrames = 120;

    bool operator==(const CommandLine&) const = default;
};

struct CommandLineResult {
    CommandLine values;
    std::string error;       // why the line was refused; empty when it was not
    bool showUsage = false;  // the error is about the line's form: the usage text helps
    bool Ok() const { return error.empty(); }
};

extern const char* const CommandLineUsage;

// Reads the arguments that follow the program name. Never prints, exits or touches a file.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);

// Why the report cannot be written to `path`, or empty: the path must not name a directory, and
// the file must be writable, or its directory must exist and take new files. Writes nothing.
std::string CheckReportPath(const std::string& path);
// The same for any file the run writes at its end; `what` names it in the message ("the report").
std::string CheckOutputPath(const std::string& path, const std::string& what);

}  // namespace Zo::Boot
