/*
 * Checks how a data directory is chosen from a command-line value, the application's own variable,
 * XDG_DATA_HOME and HOME, in that order. The environment reaches ResolveDataDir as a lookup
 * function, so each test supplies its own and the real variables play no part. A good result
 * carries a path that exists as a directory; a failed one carries an error that tells the user
 * what to change.
 */
#include "platform/prefs/DataDir.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <map>

#include "platform/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Platform::ResolveDataDir;
using Testing::TempDir;

// The names are the application's, handed in: any application's work.
const Platform::AppNames App{"tally", "TALLY_DATA_DIR"};

struct DirCase {
    const char* name;
    // nullopt means no option was given, while an empty string is an option given without a value;
    // both must fall through to the next source.
    std::optional<std::string> cli;         // relative to the temp dir; "" stays ""
    std::map<std::string, std::string> env;  // values relative to the temp dir, unless absolute is needed
    std::string expect;                      // relative to the temp dir
};

TEST(ResolveDataDir, PicksTheFirstSourceThatIsSetAndCreatesIt) {
    const DirCase cases[] = {
        {"command line wins", "cli", {{"TALLY_DATA_DIR", "own"}, {"XDG_DATA_HOME", "xdg"}, {"HOME", "home"}}, "cli"},
        {"own variable next", std::nullopt, {{"TALLY_DATA_DIR", "own"}, {"XDG_DATA_HOME", "xdg"}, {"HOME", "home"}}, "own"},
        {"then XDG", std::nullopt, {{"XDG_DATA_HOME", "xdg"}, {"HOME", "home"}}, "xdg/tally"},
        {"then HOME", std::nullopt, {{"HOME", "home"}}, "home/.local/share/tally"},
        {"empty values are unset", "", {{"TALLY_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "home"}},
         "home/.local/share/tally"},
        {"nested command-line dir", "a/b/c", {}, "a/b/c"},
    };
    for (const DirCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const auto under = [&](const std::string& p) { return root.Path() + "/" + p; };
        // Keeps three answers apart: a name not in the map is nullopt, an empty value stays empty,
        // and anything else is placed under the temp dir, so "xdg" becomes root/xdg and the
        // expected result root/xdg/tally.
        const auto env = [&](const char* name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second.empty() ? std::string() : under(it->second);
        };
        std::optional<std::string> cli = c.cli;
        // An empty value is not prefixed, or it would turn into the temp dir itself and no longer
        // test the fall-through.
        if (cli && !cli->empty()) cli = under(*cli);

        const auto result = ResolveDataDir(cli, App, env);
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(fs::path(result.path), fs::path(under(c.expect)));
        EXPECT_TRUE(fs::is_directory(result.path));
    }
}

TEST(ResolveDataDir, RelativeXdgIsIgnored) {
    TempDir root;
    const auto result = ResolveDataDir(std::nullopt, App, [&](const char* name) -> std::optional<std::string> {
        // The name is wrapped in a std::string because comparing two const char* would compare
        // addresses, not text.
        if (std::string(name) == "XDG_DATA_HOME") return "relative/xdg";
        if (std::string(name) == "HOME") return root.Path();
        return std::nullopt;
    });
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(fs::path(result.path), fs::path(root.Path()) / ".local/share/tally");
}

TEST(ResolveDataDir, ReportsWhatCannotBeHad) {
    TempDir root;
    Testing::WriteFile(root.File("file"), "x");
    const auto noEnv = [](const char*) -> std::optional<std::string> { return std::nullopt; };

    const auto nothing = ResolveDataDir(std::nullopt, App, noEnv);
    EXPECT_FALSE(nothing.Ok());
    EXPECT_NE(nothing.error.find("TALLY_DATA_DIR or HOME"), std::string::npos) << nothing.error;

    // The first path is a plain file and the second lies below one, so neither can be made a
    // directory. With no environment set, the error must blame the command line.
    for (const std::string& bad : {root.File("file"), root.File("file/below")}) {
        SCOPED_TRACE(bad);
        const auto result = ResolveDataDir(bad, App, noEnv);
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.error.find(bad), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("command line"), std::string::npos) << result.error;
    }
}

}  // namespace
