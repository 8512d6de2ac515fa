/*
 * Turns the program's arguments into a CommandLine of values or the text of an error, and
 * separately tells whether an output file could be written. ParseCommandLine goes through the
 * arguments once, storing each value as it comes and giving numbers and the window size to two
 * small readers; once all are read, it checks which options may go together. The first problem
 * found ends the parse. The path checks look at the file system and keep no state; the parser does
 * not call them, so a path it accepts has only been found not empty. Across all the helpers an
 * empty string means success.
 */
#include "boot/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

namespace Zo::Boot {

// Plain text that the parser does not read: an option, default or range changed in the code has to
// be changed here by hand.
const char* const CommandLineUsage =
    "Usage: lastspot [options]\n"
    "  --headless        run without a window or sound device\n"
    "  --frames N        stop after N frames (default: run until closed)\n"
    "  --data-dir DIR    where the player's progress is kept\n"
    "                    (default: $LASTSPOT_DATA_DIR, $XDG_DATA_HOME/lastspot, ~/.local/share/lastspot)\n"
    "  --content DIR     the content root (default: $LASTSPOT_CONTENT_DIR, else the installed content\n"
    "                    in ../share/lastspot/content from the program, else the source tree's content/)\n"
    "  --seed S          seed of the game's random source (and of the player bot)\n"
    "  --window WxH      the window's size in points (default 540x960; each side 64 to 16384)\n"
    "  --screenshot FILE draw the last frame into a PNG file without showing a window\n"
    "                    (after --frames N frames, default 120; with --autoplay, the end of the run)\n"
    "  --record FILE     write the run down in a replay file (seed, stored state, frames, pointer)\n"
    "  --replay FILE     play a replay file back, in a window or --headless, on a scratch data\n"
    "                    directory unless --data-dir names an empty one (see docs/replays.md)\n"
    "  --startup-times   in the window, print how long the start took, step by step, up to the\n"
    "                    first frame drawn (see docs/benchmarks.md)\n"
    "  --press PATH      with --screenshot (not --autoplay): tap the UI object at PATH halfway through,\n"
    "                    as a finger would (\"MenuCanvas/GamePanel/SettingsButton\" opens the settings)\n"
    "  --overview        with --screenshot: the picture shows the whole level from straight above,\n"
    "                    without the screen's controls (for the level gallery)\n"
    "  --debug-overlay   show the developer overlay: frame time, the car's speed, race place\n"
    "                    (F3 shows and hides it in the window)\n"
    "  --validate        read all of the content without playing, list every fault in it (file,\n"
    "                    object, component, field) and exit 0 only when there is none; only\n"
    "                    --content (and --headless) go with it (see docs/validate.md)\n"
    "  --help            show this text\n"
    "\n"
    "Batch runs (the player bot plays, as fast as the machine allows; see docs/autoplay.md):\n"
    "  --autoplay        let the bot play from the state stored in the data directory\n"
    "  --levels N        levels to play (default 1)\n"
    "  --only-level K    play level template K (0-based, the report's \"played\") every time\n"
    "  --no-shop         the bot never buys a car: every level is driven in the first one\n"
    "  --report FILE     write the JSON report there (default: standard output)\n";

namespace {

// A whole number of decimal digits only (no sign, space or base prefix) up to `max`; the error
// names the option and what it got.
std::string ReadCount(const std::string& option, const std::string& text, std::uint64_t max, const char* what,
                      std::uint64_t& out) {
    // from_chars takes no minus for an unsigned type, so the sign is stepped over here and
    // remembered. That way "-5" is reported as out of range, while "-" alone or "--5" is reported
    // as not a number.
    const char* begin = text.data();
    const char* end = begin + text.size();
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++begin;
    std::uint64_t value = 0;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // stop must have reached the end, or "12x" would pass as 12. An empty text and "+5" fail as
    // invalid_argument.
    if (ec == std::errc::invalid_argument || stop != end)
        return option + " needs " + what + ", got '" + text + "'";
    // Digits too many for 64 bits leave value at 0, so the ec test is what catches them; with max
    // at UINT64_MAX it is the only test that can. "-0" is refused here too.
    if (negative || ec == std::errc::result_out_of_range || value > max)
        return option + " " + text + " is out of range (0 to " + std::to_string(max) + ")";
    // out is written only on success; after an error the caller's number is as it was.
    out = value;
    return {};
}

// "WxH": two whole numbers of decimal digits, each side within the window's range.
std::string ReadWindowSize(const std::string& text, int& width, int& height) {
    // The first x splits the text, so "540x960x2" gives the sides "540" and "960x2", and the
    // second fails the digit check below.
    const auto x = text.find('x');
    const std::string form = "--window needs a size like 540x960, got '" + text + "'";
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return form;
    std::uint64_t sides[2] = {};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    // Only noted, not returned at once, so that a wrong form wins over a wrong range: "10xabc" is
    // told what a size looks like, not that 10 is too small.
    bool outOfRange = false;
    for (int i = 0; i < 2; ++i) {
        const char* begin = parts[i].data();
        const char* end = begin + parts[i].size();
        const auto [stop, ec] = std::from_chars(begin, end, sides[i]);
        // A signed side is a wrong form here, unlike in ReadCount, which calls a negative number
        // out of range.
        if (ec == std::errc::invalid_argument || stop != end || parts[i][0] == '+' || parts[i][0] == '-')
            return form;
        if (ec == std::errc::result_out_of_range || sides[i] < CommandLine::MinWindowSide ||
            sides[i] > CommandLine::MaxWindowSide)
            outOfRange = true;
    }
    if (outOfRange)
        return "--window " + text + " is out of range (each side " + std::to_string(CommandLine::MinWindowSide) +
               " to " + std::to_string(CommandLine::MaxWindowSide) + ")";
    // Both sides are within the limits by now. Width and height are set together or not at all, so
    // an error leaves what the caller had.
    width = static_cast<int>(sides[0]);
    height = static_cast<int>(sides[1]);
    return {};
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    CommandLine& line = result.values;
    // Fills in the shared result and returns a copy. The values read before the problem stay in
    // it, so error has to be looked at before values. usage is true for an unknown, incomplete or
    // ill-matched option, false when only the value given to it is bad.
    const auto fail = [&](std::string error, bool usage) {
        result.error = std::move(error);
        result.showUsage = usage;
        return result;
    };

    // Needed because the size has a default: "--window 540x960" leaves the same numbers as no
    // option at all.
    bool windowGiven = false;
    // The checks after the loop use these names to tell an option given with its default value
    // from one left out. Options without a value are not in here and are checked by their own
    // fields.
    std::vector<std::string> given;  // the options with a value, as they came
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A new option with a value must be named here and get its own branch below; without one
        // it would land in the last else and be stored as onlyLevel.
        const bool takesValue = a == "--frames" || a == "--data-dir" || a == "--content" || a == "--seed" ||
                                a == "--levels" || a == "--only-level" || a == "--report" ||
                                a == "--window" || a == "--screenshot" || a == "--record" || a == "--replay" ||
                                a == "--press";
        // Ends the parse at once: later arguments are not read and no combination is checked. An
        // error before it still comes first, and in "--frames --help" it is taken as the value of
        // --frames.
        if (a == "--help" || a == "-h") {
            line.help = true;
            return result;
        }
        if (a == "--headless") {
            line.headless = true;
            continue;
        }
        if (a == "--autoplay") {
            line.autoplay = true;
            continue;
        }
        if (a == "--no-shop") {
            line.noShop = true;
            continue;
        }
        if (a == "--startup-times") {
            line.startupTimes = true;
            continue;
        }
        if (a == "--debug-overlay") {
            line.debugOverlay = true;
            continue;
        }
        if (a == "--overview") {
            line.overview = true;
            continue;
        }
        if (a == "--validate") {
            line.validate = true;
            continue;
        }
        // The whole argument is compared, so "--frames=10" is unknown, as is a bare word.
        if (!takesValue) return fail("unknown option '" + a + "'", true);
        given.push_back(a);

        const char* what = a == "--data-dir" || a == "--content"  ? "a directory"
                           : a == "--report" || a == "--screenshot" || a == "--record" || a == "--replay" ? "a file"
                           : a == "--window"                        ? "a size like 540x960"
                           : a == "--press"                         ? "a path like MenuCanvas/GamePanel/SettingsButton"
                                                                    : "a number";
        if (i + 1 >= args.size()) return fail(a + " needs " + what, true);
        // The next argument is the value whatever it looks like, and ++i keeps the loop from
        // reading it as an option. When an option is repeated, the last value stands.
        const std::string& v = args[++i];
        std::uint64_t n = 0;
        std::string error;
        if (a == "--press") {
            if (v.empty()) return fail("--press needs a path, got an empty one", false);
            line.press = v;
        } else if (a == "--data-dir" || a == "--content" || a == "--report" || a == "--screenshot" || a == "--record" ||
            a == "--replay") {
            // An empty path would quietly mean the default place.
            if (v.empty()) return fail(a + " needs " + what + ", got an empty one", false);
            if (a == "--data-dir") line.dataDir = v;
            else if (a == "--content") line.contentDir = v;
            else if (a == "--report") line.report = v;
            else if (a == "--record") line.record = v;
            else if (a == "--replay") line.replay = v;
            else line.screenshot = v;
        } else if (a == "--window") {
            error = ReadWindowSize(v, line.windowWidth, line.windowHeight);
            windowGiven = true;
        } else if (a == "--frames") {
            // The limit is the target type's largest value, so the cast below cannot overflow. 0
            // is accepted.
            error = ReadCount(a, v, LONG_MAX, "a number of frames", n);
            line.frames = static_cast<long>(n);
        } else if (a == "--seed") {
            error = ReadCount(a, v, UINT64_MAX, "a number", n);
            line.seed = n;
        } else {
            // --levels and --only-level share this branch, both being stored as int.
            error = ReadCount(a, v, INT_MAX, "a number of 0 or more", n);
            (a == "--levels" ? line.levels : line.onlyLevel) = static_cast<int>(n);
        }
        // The one exit for what the two readers report; n is still 0 after a failed count.
        if (!error.empty()) return fail(std::move(error), false);
    }
    // From here on the rules look at the whole line, so the order in which options were typed does
    // not matter.
    if (line.validate) {
        // A check plays nothing and writes nothing: an option of a run would be quietly ignored.
        // (--headless may stay: a check opens no window either way.)
        if (line.autoplay) return fail("--validate runs nothing: leave out --autoplay", true);
        if (line.startupTimes) return fail("--validate runs nothing: leave out --startup-times", true);
        if (line.debugOverlay) return fail("--validate runs nothing: leave out --debug-overlay", true);
        if (line.overview) return fail("--validate runs nothing: leave out --overview", true);
        if (line.noShop) return fail("--validate runs nothing: leave out --no-shop", true);
        // Catches every option with a value except --content, including those given with their
        // default.
        for (const std::string& g : given)
            if (g != "--content") return fail("--validate runs nothing: leave out " + g, true);
    }
    if (!line.record.empty() && !line.replay.empty()) return fail("--record and --replay go one at a time", true);
    if (!line.replay.empty()) {
        // The replay holds what the run was: asking for another would not reproduce it.
        if (line.autoplay) return fail("--replay plays what the file holds: leave out --autoplay", true);
        // Compared by name, since "--levels 1" could not be told from the default by its value.
        // --data-dir, --content and --report may go with a replay; --press, --overview and
        // --no-shop are refused by the checks further down.
        for (const char* other : {"--seed", "--levels", "--only-level", "--frames", "--window", "--screenshot"})
            for (const std::string& g : given)
                if (g == other) return fail("--replay plays what the file holds: leave out " + g, true);
    }
    if (!line.press.empty() && (line.screenshot.empty() || line.autoplay))
        return fail("--press goes with --screenshot, without --autoplay", true);
    if (line.overview && line.screenshot.empty()) return fail("--overview goes with --screenshot", true);
    if (!line.record.empty() && !line.screenshot.empty())
        return fail("--record does not go with --screenshot", true);
    if (!line.autoplay && line.replay.empty() && !line.report.empty())
        return fail("--report goes with --autoplay or --replay", true);
    // 0 is a real level index, so only a negative number means that none was chosen.
    if (!line.autoplay && line.onlyLevel >= 0)
        return fail("--only-level goes with --autoplay", true);
    if (line.noShop && !line.autoplay) return fail("--no-shop goes with --autoplay", true);
    // A replay file does not say whether its bot shopped; a replay's always does.
    if (line.noShop && !line.record.empty()) return fail("--no-shop does not go with --record", true);
    // A headless run has no window to size, but a screenshot still has a picture, so --headless
    // with --window and --screenshot is accepted.
    if (windowGiven && line.headless && line.screenshot.empty())
        return fail("--window needs a window or a picture: leave out --headless, or add --screenshot", true);
    return result;
}

std::string CheckReportPath(const std::string& path) { return CheckOutputPath(path, "the report"); }

// Looks without creating or opening anything, so a write can still fail later if the file system
// changes in between. what is put into the message, as in "cannot write the report to out.json".
std::string CheckOutputPath(const std::string& path, const std::string& what) {
    const std::string cannot = "cannot write " + what + " to " + path;
    if (path.empty()) return cannot + ": no file named";
    struct stat st {};
    // An existing file has to be writable itself; its directory is not looked at. stat follows
    // links, so a link to a directory counts as a directory.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return cannot + ": it is a directory";
        if (::access(path.c_str(), W_OK) != 0) return cannot + ": " + std::strerror(errno);
        return {};
    }
    // Only a missing file goes on, since it may yet be created. Other failures, such as a path
    // leading through a plain file, end here.
    if (errno != ENOENT) return cannot + ": " + std::strerror(errno);
    if (path.back() == '/') return cannot + ": it names a directory";

    const auto slash = path.find_last_of('/');
    // "run.json" gives ".", "/run.json" gives "/" and "out/run.json" gives "out". Without the case
    // for 0 a file in the root would leave an empty directory name, which stat cannot find.
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::stat(dir.c_str(), &st) != 0) {
        return cannot + ": " + (errno == ENOENT ? "the directory " + dir + " does not exist"
                                                : "the directory " + dir + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode)) return cannot + ": " + dir + " is not a directory";
    // Creating a file in a directory takes both write and search permission on it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return cannot + ": the directory " + dir + ": " + std::strerror(errno);
    return {};
}

}  // namespace Zo::Boot
