// The command line: any bytes, split at NUL characters, as the arguments after the program name.
// A line the parser takes holds only values inside their ranges, and written back out as
// arguments it parses to the very same values; a refused line always says why.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "boot/CommandLine.h"

namespace {

using FuzzSupport::Fail;
using Zo::Boot::CommandLine;

// Starts with one empty argument, so empty input gives one empty string, not an empty list. Each
// NUL opens a new argument: "--seed", NUL, "5" gives two, and a trailing NUL leaves an empty one
// at the end.
std::vector<std::string> Split(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back().push_back(static_cast<char>(data[i]));
    }
    return args;
}

// The arguments that ask for `line` (all but --help, which ends the reading).
std::vector<std::string> Render(const CommandLine& line) {
    std::vector<std::string> args;
    if (line.headless) args.push_back("--headless");
    if (line.autoplay) args.push_back("--autoplay");
    if (line.noShop) args.push_back("--no-shop");
    if (line.validate) args.push_back("--validate");
    // Zero is a real frame count and must be written; only the negative value means that none was
    // given.
    if (line.frames >= 0) args.insert(args.end(), {"--frames", std::to_string(line.frames)});
    if (line.dataDir) args.insert(args.end(), {"--data-dir", *line.dataDir});
    if (!line.contentDir.empty()) args.insert(args.end(), {"--content", line.contentDir});
    // A replay takes its seed and levels from the file, and a check has none: the defaults they
    // leave stand unsaid.
    if (line.replay.empty() && !line.validate) {
        args.insert(args.end(), {"--seed", std::to_string(line.seed)});
        args.insert(args.end(), {"--levels", std::to_string(line.levels)});
    }
    if (line.onlyLevel >= 0) args.insert(args.end(), {"--only-level", std::to_string(line.onlyLevel)});
    if (!line.report.empty()) args.insert(args.end(), {"--report", line.report});
    // Both sizes share one argument, such as "800x600", so a change in either writes both.
    if (line.windowWidth != CommandLine{}.windowWidth || line.windowHeight != CommandLine{}.windowHeight)
        args.insert(args.end(), {"--window", std::to_string(line.windowWidth) + "x" + std::to_string(line.windowHeight)});
    if (!line.screenshot.empty()) args.insert(args.end(), {"--screenshot", line.screenshot});
    if (!line.record.empty()) args.insert(args.end(), {"--record", line.record});
    if (!line.replay.empty()) args.insert(args.end(), {"--replay", line.replay});
    if (!line.press.empty()) args.insert(args.end(), {"--press", line.press});
    if (line.startupTimes) args.push_back("--startup-times");
    if (line.debugOverlay) args.push_back("--debug-overlay");
    if (line.overview) args.push_back("--overview");
    return args;
}

}  // namespace

// Input ends in one of three ways: refused, which needs a reason; help, which is not checked
// further; or taken, which must pass the range and combination checks and then the round trip
// through Render.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parsed = Zo::Boot::ParseCommandLine(Split(data, size));
    if (!parsed.Ok()) {
        // An empty message and one made only of spaces both count as no reason.
        if (parsed.error.find_first_not_of(' ') == std::string::npos) Fail("a refusal without a reason");
        return 0;
    }
    const CommandLine& line = parsed.values;
    if (line.help) return 0;
    if (line.frames < -1) Fail("a frame count below -1");
    if (line.levels < 0) Fail("a negative level count");
    if (line.onlyLevel < -1) Fail("an only-level below -1");
    if (line.dataDir && line.dataDir->empty()) Fail("an empty data directory taken");
    // A report is accepted with either a batch run or a replay, but an only-level needs --autoplay
    // itself.
    if (!line.autoplay && (line.onlyLevel >= 0 || (!line.report.empty() && line.replay.empty())))
        Fail("batch options taken without --autoplay");
    if (line.noShop && (!line.autoplay || !line.record.empty())) Fail("--no-shop taken without a plain batch run");
    if (!line.record.empty() && !line.replay.empty()) Fail("--record and --replay taken together");
    // The seed is compared with its default, so a seed given with exactly that value goes
    // unnoticed here. The level count is not tested, but Render omits it for a replay, so a
    // changed one would fail the round trip.
    if (!line.replay.empty() && (line.autoplay || line.frames >= 0 || line.seed != CommandLine{}.seed))
        Fail("a replay taken with a run of its own");

    // The list leaves out no-shop and only-level because the checks above already refuse both
    // without --autoplay. What may still accompany a content check is --headless and --content.
    if (line.validate && (line.autoplay || line.frames >= 0 || line.dataDir || line.seed != CommandLine{}.seed ||
                          line.levels != CommandLine{}.levels || !line.report.empty() || !line.screenshot.empty() ||
                          !line.record.empty() || !line.replay.empty() || !line.press.empty() ||
                          line.startupTimes || line.debugOverlay || line.overview ||
                          line.windowWidth != CommandLine{}.windowWidth || line.windowHeight != CommandLine{}.windowHeight))
        Fail("a content check taken with a run of its own");

    // Render has to write every field that can differ from its default. A new option missing there
    // comes back as its default and fails the comparison below, even when the parser is right.
    const auto again = Zo::Boot::ParseCommandLine(Render(line));
    if (!again.Ok()) Fail("a taken line written back is refused: " + again.error);
    if (!(again.values == line)) Fail("a taken line written back parses to other values");
    return 0;
}
