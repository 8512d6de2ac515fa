/*
 * Table-driven checks of how the program's arguments become settings, and of the test made on an
 * output path before a run. Refused lines are compared by their exact message and by whether the
 * usage text should follow; accepted lines are compared as a whole set of values against the
 * defaults plus the changes a row names. The path cases use real files and directories in a
 * temporary directory. Messages are part of what is tested, so a change of wording in the parser
 * needs the same change in these tables.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "boot/CommandLine.h"
#include "platform/support/TempDir.h"

namespace {

using Zo::Boot::CheckReportPath;
using Zo::Boot::CommandLine;
using Zo::Boot::ParseCommandLine;
using Args = std::vector<std::string>;

// Only makes a failure readable: whether two results match is decided by their own comparison, not
// by this text. An absent data directory prints as none without quotes, which keeps it apart from
// a directory that is really called 'none'.
std::string Describe(const CommandLine& c) {
    return "help " + std::to_string(c.help) + " headless " + std::to_string(c.headless) + " frames " +
           std::to_string(c.frames) + " data-dir " + (c.dataDir ? "'" + *c.dataDir + "'" : "none") + " content '" +
           c.contentDir + "' seed " + std::to_string(c.seed) + " autoplay " + std::to_string(c.autoplay) +
           " levels " + std::to_string(c.levels) + " only-level " + std::to_string(c.onlyLevel) + " report '" +
           c.report + "' window " + std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) +
           " screenshot '" + c.screenshot + "' record '" + c.record + "' replay '" + c.replay + "'";
}

// Values that were read before the fault are not checked: a refused line is judged by its message
// and usage flag alone.
TEST(CommandLine, RefusesEveryBadValueWithTheOptionAndWhatItGot) {
    struct Case {
        Args args;
        std::string error;
        // True when the form of the line is wrong: an unknown option, a missing value, or options
        // that do not go together. False when an option did get a value but the value is bad,
        // where the message already says what was expected. So --levels with nothing after it
        // shows the usage, while --levels with an empty string does not.
        bool usage;
    };
    // Two distinctions run through the rows. A whole number too large for any integer type is
    // still reported as out of range, so overflow must not be confused with malformed text; -1 is
    // out of range too, while a lone minus or +3 is not a number. The sides of a window are
    // stricter: a sign there is a fault of form. Precedence matters as well: a bad or missing
    // value is reported before any clash between options, and --validate with --no-shop gets the
    // --validate message, although --no-shop without --autoplay has a message of its own. Clashes
    // are found whichever option comes first.
    const std::vector<Case> cases = {
        // Numbers beyond their range are refused, not cut down to what fits.
        {{"--levels", "2147483648"}, "--levels 2147483648 is out of range (0 to 2147483647)", false},
        {{"--levels", "99999999999999999999999"}, "--levels 99999999999999999999999 is out of range (0 to 2147483647)",
         false},
        {{"--levels", "-1"}, "--levels -1 is out of range (0 to 2147483647)", false},
        {{"--only-level", "4294967296"}, "--only-level 4294967296 is out of range (0 to 2147483647)", false},
        {{"--frames", "9223372036854775808"}, "--frames 9223372036854775808 is out of range (0 to 9223372036854775807)",
         false},
        {{"--frames", "-5"}, "--frames -5 is out of range (0 to 9223372036854775807)", false},
        {{"--seed", "18446744073709551616"}, "--seed 18446744073709551616 is out of range (0 to 18446744073709551615)",
         false},
        {{"--seed", "-1"}, "--seed -1 is out of range (0 to 18446744073709551615)", false},
        // Not a whole decimal number at all.
        {{"--levels", "1.5"}, "--levels needs a number of 0 or more, got '1.5'", false},
        {{"--levels", "12abc"}, "--levels needs a number of 0 or more, got '12abc'", false},
        {{"--levels", ""}, "--levels needs a number of 0 or more, got ''", false},
        {{"--levels", " 3"}, "--levels needs a number of 0 or more, got ' 3'", false},
        {{"--levels", "+3"}, "--levels needs a number of 0 or more, got '+3'", false},
        {{"--levels", "0x10"}, "--levels needs a number of 0 or more, got '0x10'", false},
        {{"--levels", "-"}, "--levels needs a number of 0 or more, got '-'", false},
        {{"--frames", "ten"}, "--frames needs a number of frames, got 'ten'", false},
        {{"--seed", "1e3"}, "--seed needs a number, got '1e3'", false},
        // An empty path would silently mean the default place.
        {{"--data-dir", ""}, "--data-dir needs a directory, got an empty one", false},
        {{"--content", ""}, "--content needs a directory, got an empty one", false},
        {{"--autoplay", "--report", ""}, "--report needs a file, got an empty one", false},
        // A window size: two sides, each in range, and nothing else.
        {{"--window", "63x960"}, "--window 63x960 is out of range (each side 64 to 16384)", false},
        {{"--window", "540x16385"}, "--window 540x16385 is out of range (each side 64 to 16384)", false},
        {{"--window", "0x0"}, "--window 0x0 is out of range (each side 64 to 16384)", false},
        {{"--window", "99999999999999999999x960"},
         "--window 99999999999999999999x960 is out of range (each side 64 to 16384)", false},
        {{"--window", "540"}, "--window needs a size like 540x960, got '540'", false},
        {{"--window", "540x"}, "--window needs a size like 540x960, got '540x'", false},
        {{"--window", "x960"}, "--window needs a size like 540x960, got 'x960'", false},
        {{"--window", "540X960"}, "--window needs a size like 540x960, got '540X960'", false},
        {{"--window", "540x960x2"}, "--window needs a size like 540x960, got '540x960x2'", false},
        {{"--window", "-540x960"}, "--window needs a size like 540x960, got '-540x960'", false},
        {{"--window", "540x+960"}, "--window needs a size like 540x960, got '540x+960'", false},
        {{"--window", "540.5x960"}, "--window needs a size like 540x960, got '540.5x960'", false},
        {{"--window"}, "--window needs a size like 540x960", true},
        {{"--screenshot", ""}, "--screenshot needs a file, got an empty one", false},
        {{"--screenshot"}, "--screenshot needs a file", true},
        // A size for a window that will not open.
        {{"--headless", "--window", "540x960"},
         "--window needs a window or a picture: leave out --headless, or add --screenshot", true},
        // The form of the line.
        {{"--levels"}, "--levels needs a number", true},
        {{"--data-dir"}, "--data-dir needs a directory", true},
        {{"--bogus"}, "unknown option '--bogus'", true},
        {{"--levels=3"}, "unknown option '--levels=3'", true},
        {{"--report", "r.json"}, "--report goes with --autoplay or --replay", true},
        {{"--only-level", "2"}, "--only-level goes with --autoplay", true},
        {{"--no-shop"}, "--no-shop goes with --autoplay", true},
        {{"--autoplay", "--no-shop", "--record", "r"}, "--no-shop does not go with --record", true},
        {{"--validate", "--no-shop"}, "--validate runs nothing: leave out --no-shop", true},
        {{"--record", ""}, "--record needs a file, got an empty one", false},
        {{"--replay"}, "--replay needs a file", true},
        {{"--record", "a", "--replay", "b"}, "--record and --replay go one at a time", true},
        {{"--replay", "a", "--autoplay"}, "--replay plays what the file holds: leave out --autoplay", true},
        // The file holds the seed, the levels and the frames: any other would not reproduce the run.
        {{"--replay", "a", "--seed", "5"}, "--replay plays what the file holds: leave out --seed", true},
        {{"--levels", "2", "--replay", "a"}, "--replay plays what the file holds: leave out --levels", true},
        {{"--replay", "a", "--frames", "10"}, "--replay plays what the file holds: leave out --frames", true},
        {{"--replay", "a", "--window", "300x400"}, "--replay plays what the file holds: leave out --window", true},
        {{"--replay", "a", "--screenshot", "s.png"}, "--replay plays what the file holds: leave out --screenshot", true},
        {{"--record", "a", "--screenshot", "s.png"}, "--record does not go with --screenshot", true},
        // A tap halfway through is for a picture of the game itself; the bot's run has its own touches.
        {{"--press", "MenuCanvas/GamePanel/SettingsButton"}, "--press goes with --screenshot, without --autoplay", true},
        {{"--press", "A", "--screenshot", "s.png", "--autoplay"}, "--press goes with --screenshot, without --autoplay", true},
        {{"--press", "", "--screenshot", "s.png"}, "--press needs a path, got an empty one", false},
        // A content check runs nothing: an option of a run would be quietly ignored.
        {{"--validate", "--autoplay"}, "--validate runs nothing: leave out --autoplay", true},
        {{"--frames", "10", "--validate"}, "--validate runs nothing: leave out --frames", true},
        {{"--validate", "--data-dir", "d"}, "--validate runs nothing: leave out --data-dir", true},
        {{"--validate", "--content", "c", "--seed", "1"}, "--validate runs nothing: leave out --seed", true},
        {{"--validate", "--replay", "r"}, "--validate runs nothing: leave out --replay", true},
        {{"--validate", "--content"}, "--content needs a directory", true},
        {{"--validate", "--debug-overlay"}, "--validate runs nothing: leave out --debug-overlay", true},
        {{"--startup-times", "--validate"}, "--validate runs nothing: leave out --startup-times", true},
        {{"--validate", "--overview"}, "--validate runs nothing: leave out --overview", true},
        // The view from above is only ever a picture: a window run would quietly play on without it.
        {{"--overview", "--autoplay"}, "--overview goes with --screenshot", true},
        // The first fault stops the reading: a later --help does not hide it.
        {{"--levels", "x", "--help"}, "--levels needs a number of 0 or more, got 'x'", false},
    };
    for (const Case& c : cases) {
        const auto result = ParseCommandLine(c.args);
        // Rows have no names, so the expected message marks which one failed; the checks do not
        // stop the loop, and one run shows every failing row.
        SCOPED_TRACE(c.error);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.showUsage, c.usage);
    }
}

// The whole set of values is compared, so a row also fails when an option changes a setting it
// should leave alone.
TEST(CommandLine, AcceptsEveryValueInsideItsRange) {
    // Builds the expected values from a default CommandLine and applies only the row's changes.
    // The row for --levels 0 therefore says that levels is 0 and that everything else still has
    // its default, without repeating those defaults here.
    const auto with = [](auto change) {
        CommandLine c;
        change(c);
        return c;
    };
    struct Case {
        Args args;
        CommandLine expected;
    };
    // The limits themselves are accepted: 64 and 16384 for a window side, where the other table
    // refuses 63 and 16385. Leading zeros do not mean octal, so 007 is 7 and 0720x1280 is 720 by
    // 1280. When an option is repeated the last value wins: --levels 1 --levels 3 gives 3.
    // LONG_MAX matches the frame limit 9223372036854775807 only where long has 64 bits. Reading
    // ends at --help, so the unknown option after it raises no error, while --headless before -h
    // is kept.
    const std::vector<Case> cases = {
        {{}, CommandLine{}},
        {{"--levels", "2147483647", "--autoplay"}, with([](CommandLine& c) { c.levels = INT_MAX, c.autoplay = true; })},
        {{"--levels", "0"}, with([](CommandLine& c) { c.levels = 0; })},
        {{"--no-shop", "--autoplay"}, with([](CommandLine& c) { c.noShop = true, c.autoplay = true; })},
        {{"--debug-overlay", "--screenshot", "s.png", "--press", "A/B"}, with([](CommandLine& c) {
             // A press needs a screenshot and no --autoplay, and this line meets both conditions;
             // the path is stored as given.
             c.debugOverlay = true;
             c.screenshot = "s.png";
             c.press = "A/B";
         })},
        {{"--autoplay", "--screenshot", "s.png", "--overview"}, with([](CommandLine& c) {
             // The view from above asks only for a screenshot, so unlike a press it may be
             // combined with the bot's run.
             c.autoplay = true;
             c.screenshot = "s.png";
             c.overview = true;
         })},
        {{"--levels", "007"}, with([](CommandLine& c) { c.levels = 7; })},
        {{"--levels", "1", "--levels", "3"}, with([](CommandLine& c) { c.levels = 3; })},
        {{"--seed", "18446744073709551615"}, with([](CommandLine& c) { c.seed = UINT64_MAX; })},
        {{"--seed", "0"}, with([](CommandLine& c) { c.seed = 0; })},
        {{"--frames", "9223372036854775807"}, with([](CommandLine& c) { c.frames = LONG_MAX; })},
        {{"--frames", "0", "--headless"}, with([](CommandLine& c) { c.frames = 0, c.headless = true; })},
        {{"--autoplay", "--only-level", "2147483647"}, with([](CommandLine& c) {
             // The parser accepts any level number up to the int limit, since it does not know how
             // many levels there are; a number with no level behind it is refused later, by the
             // run.
             c.autoplay = true;
             c.onlyLevel = INT_MAX;
         })},
        {{"--headless", "--autoplay", "--levels", "20", "--seed", "1", "--data-dir", "/tmp/run", "--content", "c",
          "--report", "r.json", "--only-level", "4", "--frames", "100"},
         with([](CommandLine& c) {
             // Here --levels and --only-level stand together: one says how many levels to play,
             // the other which one to play each time.
             c.headless = c.autoplay = true;
             c.levels = 20;
             c.seed = 1;
             c.dataDir = "/tmp/run";
             c.contentDir = "c";
             c.report = "r.json";
             c.onlyLevel = 4;
             c.frames = 100;
         })},
        {{"--window", "64x16384"}, with([](CommandLine& c) { c.windowWidth = 64, c.windowHeight = 16384; })},
        {{"--window", "16384x64", "--window", "0720x1280"},
         with([](CommandLine& c) { c.windowWidth = 720, c.windowHeight = 1280; })},
        {{"--screenshot", "shot.png", "--headless", "--window", "300x400", "--frames", "5"}, with([](CommandLine& c) {
             // The same --headless and --window pair is refused without a screenshot; the picture
             // is what gives the size a use.
             c.screenshot = "shot.png";
             c.headless = true;
             c.windowWidth = 300, c.windowHeight = 400;
             c.frames = 5;
         })},
        {{"--autoplay", "--screenshot", "end.png", "--levels", "2"}, with([](CommandLine& c) {
             // Without --overview or --press a screenshot goes with the bot's run and needs
             // nothing else.
             c.autoplay = true;
             c.screenshot = "end.png";
             c.levels = 2;
         })},
        {{"--headless", "--autoplay", "--record", "run.replay"}, with([](CommandLine& c) {
             c.headless = c.autoplay = true;
             c.record = "run.replay";
         })},
        {{"--window", "300x400", "--frames", "60", "--record", "r"}, with([](CommandLine& c) {
             // A recording does not need the bot, and it may set its own window size and frame
             // count; the same two options are refused on replay, because the file already holds
             // them.
             c.windowWidth = 300, c.windowHeight = 400;
             c.frames = 60;
             c.record = "r";
         })},
        {{"--validate"}, with([](CommandLine& c) { c.validate = true; })},
        {{"--headless", "--validate", "--content", "c"}, with([](CommandLine& c) {
             // A content check still takes --content, which says what to check, and puts up with
             // --headless.
             c.validate = c.headless = true;
             c.contentDir = "c";
         })},
        {{"--replay", "run.replay", "--headless", "--data-dir", "d", "--report", "r.json", "--content", "c"},
         with([](CommandLine& c) {
             // These options go with a replay because they say where it runs and reports, not what
             // it plays. A report is allowed here without --autoplay.
             c.replay = "run.replay";
             c.headless = true;
             c.dataDir = "d";
             c.report = "r.json";
             c.contentDir = "c";
         })},
        // A value is taken as it stands, even when it looks like an option.
        {{"--data-dir", "--headless"}, with([](CommandLine& c) { c.dataDir = "--headless"; })},
        {{"--help", "--bogus"}, with([](CommandLine& c) { c.help = true; })},
        {{"--headless", "-h"}, with([](CommandLine& c) { c.headless = c.help = true; })},
    };
    for (const Case& c : cases) {
        const auto result = ParseCommandLine(c.args);
        // The arguments are joined to label a failing row, as an accepted line has no message to
        // show. For the row without arguments the label is empty.
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        // Checked before the values, so that a line refused by mistake shows the parser's reason
        // and not just a difference in settings.
        EXPECT_EQ(result.error, "");
        EXPECT_TRUE(result.values == c.expected) << Describe(result.values) << "\nexpected\n" << Describe(c.expected);
    }
}

// Covers paths that can be written, paths whose directory is missing or is not one, and paths that
// name a directory themselves. The two files are given known contents so that the end of the test
// can tell whether a check touched them.
TEST(CommandLine, TheReportPathIsCheckedBeforeTheRun) {
    Testing::TempDir dir;
    Testing::WriteFile(dir.File("existing.json"), "old");
    Testing::WriteFile(dir.File("file"), "x");
    std::filesystem::create_directory(dir.File("sub"));
    struct Case {
        std::string path;
        // Otherwise a piece of the message that must appear in it; the common beginning is tested
        // separately in the loop.
        const char* error;  // nullptr: fine
    };
    // A path passes when its directory exists, whether or not the file does, and /dev/null passes
    // although it is no regular file. A trailing slash matters: missing/ is refused for naming a
    // directory, not for a missing parent. For file/new.json the parent exists but is a plain
    // file, and the expected words are the system's own error text, so they depend on the
    // platform's wording.
    const std::vector<Case> cases = {
        {dir.File("new.json"), nullptr},
        {dir.File("existing.json"), nullptr},
        {dir.File("sub/new.json"), nullptr},
        {"/dev/null", nullptr},
        {dir.File("missing/new.json"), "does not exist"},
        {dir.File("sub"), "it is a directory"},
        {dir.File("sub/"), "it is a directory"},
        {dir.File("missing/"), "it names a directory"},
        {dir.File("file/new.json"), "Not a directory"},
        {"", "no file named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string error = CheckReportPath(c.path);
        if (c.error == nullptr) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // Each refusal must also quote the path as it was given, which for the empty path
            // leaves just the fixed words.
            EXPECT_NE(error.find("cannot write the report to " + c.path), std::string::npos) << error;
        }
    }
    // One message is compared in full, to fix how its parts join: the path asked for comes first,
    // then the parent directory that is missing.
    EXPECT_EQ(CheckReportPath(dir.File("missing/new.json")), "cannot write the report to " +
                                                                 dir.File("missing/new.json") + ": the directory " +
                                                                 dir.File("missing") + " does not exist");
    // The picture's file is checked the same way, and named as what it is.
    EXPECT_EQ(Zo::Boot::CheckOutputPath(dir.File("sub"), "the picture"),
              "cannot write the picture to " + dir.File("sub") + ": it is a directory");
    // Checking writes nothing.
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.json")));
    // An existing report must keep its contents, so the check may not open the file in a way that
    // truncates it: a run that fails later would otherwise have already destroyed the old report.
    EXPECT_EQ(Testing::ReadFile(dir.File("existing.json")), "old");
}

}  // namespace
