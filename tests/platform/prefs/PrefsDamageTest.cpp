/*
 * Feeds the preferences store damaged, missing and partly unreadable files, and checks what it
 * loads, logs and leaves on disk. A file that is damaged as a whole is moved aside and the backup,
 * or else the defaults, take its place. A file that is sound but holds single entries the store
 * cannot read stays where it is, and those entries are carried through later saves. Loading
 * happens in the PrefsStore constructor, so a test writes its files first, then builds the store,
 * and often reads the result back from disk or through a second store.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/prefs/PrefsStore.h"
#include "platform/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Platform::PrefsStore;
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

// Level and Name both differ between the two good files, so the values loaded show which file they
// came from.
const std::string GoodMain = R"({"version":1,"values":{"Level":{"int":3},"Name":{"string":"main"}}})";
const std::string GoodBackup = R"({"version":1,"values":{"Level":{"int":2},"Name":{"string":"backup"}}})";

// Files in `dir` whose name starts with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) found.push_back(entry.path().string());
    }
    // Directory iteration has no fixed order, so a caller that expects several files must not rely
    // on their positions.
    return found;
}

// One set of files on disk and what loading them must give. The absence of a file and an empty
// file are different cases: nullopt writes nothing, while "" writes a file of no bytes, which
// counts as damage.
struct DamageCase {
    const char* name;
    std::optional<std::string> main;    // nullopt: no prefs.json
    std::optional<std::string> backup;  // nullopt: no prefs.json.bak
    int expectLevel;                    // 0 = defaults
    const char* expectName;
    std::vector<std::string> logFragments;  // all in the one log line
};

class PrefsDamage : public ::testing::TestWithParam<DamageCase> {};

// Runs each case through a whole life of the files: load, look at the values and the log line,
// check what was moved aside, save a change, then load again. The second load shows that the store
// recovers for good and does not merely cope once.
TEST_P(PrefsDamage, FallsBackAndKeepsTheDamagedFile) {
    const DamageCase& c = GetParam();
    TempDir dir;
    const std::string mainPath = dir.File("prefs.json");
    const std::string backupPath = dir.File("prefs.json.bak");
    if (c.main) WriteFile(mainPath, *c.main);
    if (c.backup) WriteFile(backupPath, *c.backup);
    // Damage is judged by comparison with the good texts, so a new case that wants a sound file
    // must use GoodMain or GoodBackup exactly; any other text is expected to be moved aside.
    const bool mainDamaged = c.main && *c.main != GoodMain;
    const bool backupDamaged = c.backup && *c.backup != GoodBackup;

    std::vector<std::string> log;
    PrefsStore store(dir.Path(), [&](std::string_view line) { log.emplace_back(line); });

    EXPECT_EQ(store.GetInt("Level"), c.expectLevel);
    EXPECT_EQ(store.GetString("Name"), c.expectName);
    // Has to stop the test on failure, since log[0] is read below.
    ASSERT_EQ(log.size(), 1u) << "one line tells what happened";
    for (const std::string& fragment : c.logFragments) {
        EXPECT_NE(log[0].find(fragment), std::string::npos) << "missing \"" << fragment << "\" in: " << log[0];
    }

    // Damaged files are moved aside intact, and only damaged ones.
    const auto mainAside = FilesStartingWith(dir.Path(), "prefs.json.damaged-");
    const auto backupAside = FilesStartingWith(dir.Path(), "prefs.json.bak.damaged-");
    // These sizes are asserted before the lists are indexed, and a sound or absent file must give
    // an empty list.
    ASSERT_EQ(mainAside.size(), mainDamaged ? 1u : 0u);
    ASSERT_EQ(backupAside.size(), backupDamaged ? 1u : 0u);
    if (mainDamaged) {
        EXPECT_EQ(ReadFile(mainAside[0]), *c.main);
        // The log line gives the full path of the moved file, so a user can find it.
        EXPECT_NE(log[0].find(mainAside[0]), std::string::npos) << log[0];
        // Loading moves the file but writes no replacement; prefs.json comes back only with the
        // save below.
        EXPECT_FALSE(fs::exists(mainPath));
    }
    if (backupDamaged) {
        EXPECT_EQ(ReadFile(backupAside[0]), *c.backup);
    }

    // Writing afterwards touches neither the set-aside files nor a good backup.
    store.SetInt("Level", 10);
    if (mainDamaged) {
        EXPECT_EQ(ReadFile(mainAside[0]), *c.main);
    }
    if (backupDamaged) {
        EXPECT_EQ(ReadFile(backupAside[0]), *c.backup);
    }
    if (c.backup && !backupDamaged) {
        // Wherever the backup is good in these cases, the main file was damaged or missing. The
        // save therefore has no sound main file to turn into a backup, and must not replace the
        // only good copy.
        EXPECT_EQ(ReadFile(backupPath), GoodBackup);
    }
    PrefsStore reloaded(dir.Path(), {});
    EXPECT_EQ(reloaded.GetInt("Level"), 10);
    // Name was never set here, so it shows that the save wrote out everything loaded from the
    // backup, not just the changed key.
    EXPECT_EQ(reloaded.GetString("Name"), c.expectName);
}

// GoodMain is 67 bytes long, so this keeps 33 and ends just inside the object for Level. It must
// stay below GoodMain, as globals in one source file are initialised in the order they are
// defined.
const std::string Truncated = GoodMain.substr(0, GoodMain.size() / 2);

// `depth` lists, one inside the other, around a zero.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + "0" + std::string(static_cast<size_t>(depth), ']'); }
// 1e400 is past the largest double, about 1.8e308. Level beside it is fine, yet the whole file
// counts as damaged, because the number already fails in the parser.
const std::string BeyondDouble = R"({"version":1,"values":{"Level":{"int":3},"Far":{"float":1e400}}})";
// Far deeper than the 256 levels the parser accepts, and deep enough to strain the stack of one
// that recursed without a limit.
const std::string DeepValue = R"({"version":1,"values":{"Level":{"int":3},"Deep":{"int":)" + Nested(100000) + "}}}";

// The garbage case passes its length, 11, because its first byte is a NUL that would otherwise end
// the string. Two version cases sit around the 64-bit limit: 18446744073709551615 is 2^64-1, still
// an integer and so merely unsupported, while a number two higher no longer fits and is reported
// as no integer at all. The case names become part of the test names, so they must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefsDamage,
    ::testing::Values(
        DamageCase{"TruncatedJson", Truncated, std::nullopt, 0, "",
                   {"prefs.json is damaged", "invalid JSON", "moved it aside", "no backup, starting with defaults"}},
        DamageCase{"GarbageBytes", std::string("\x00\xff\x13garbage\x80", 11), std::nullopt, 0, "",
                   {"prefs.json is damaged", "invalid JSON"}},
        DamageCase{"EmptyFile", "", std::nullopt, 0, "", {"prefs.json is damaged (empty file)"}},
        DamageCase{"TopLevelArray", "[1,2,3]", std::nullopt, 0, "", {"top level is array, not an object"}},
        DamageCase{"TopLevelString", "\"prefs\"", std::nullopt, 0, "", {"top level is string, not an object"}},
        DamageCase{"NoValues", R"({"version":1})", std::nullopt, 0, "", {"no \"values\" object"}},
        DamageCase{"ValuesNotObject", R"({"version":1,"values":[]})", std::nullopt, 0, "", {"no \"values\" object"}},
        DamageCase{"NoVersion", R"({"values":{}})", std::nullopt, 0, "", {"no integer \"version\""}},
        DamageCase{"NewerVersion", R"({"version":2,"values":{}})", std::nullopt, 0, "", {"unsupported version 2"}},
        DamageCase{"DamagedMainGoodBackup", Truncated, GoodBackup, 2, "backup",
                   {"prefs.json is damaged", "invalid JSON", "loaded the backup", "prefs.json.bak"}},
        DamageCase{"MissingMainGoodBackup", std::nullopt, GoodBackup, 2, "backup",
                   {"prefs.json is missing", "loaded the backup"}},
        DamageCase{"BothDamaged", "[]", "{\"version\":1,", 0, "",
                   {"prefs.json is damaged (top level is array", "backup", "is damaged too (invalid JSON",
                    "starting with defaults"}},
        DamageCase{"MissingMainDamagedBackup", std::nullopt, "", 0, "",
                   {"prefs.json is missing", "prefs.json.bak is damaged (empty file)", "starting with defaults"}},
        // Numbers of any size and nesting of any depth: damage like any other.
        DamageCase{"NumberBeyondDouble", BeyondDouble, std::nullopt, 0, "",
                   {"prefs.json is damaged (invalid JSON: number overflow parsing '1e400')", "moved it aside",
                    "no backup, starting with defaults"}},
        DamageCase{"NumberBeyondDoubleGoodBackup", BeyondDouble, GoodBackup, 2, "backup",
                   {"number overflow parsing '1e400'", "moved it aside", "loaded the backup"}},
        DamageCase{"VersionBeyondDouble", R"({"version":-1e400,"values":{}})", GoodBackup, 2, "backup",
                   {"number overflow parsing '-1e400'", "loaded the backup"}},
        DamageCase{"VersionBeyond64Bits", R"({"version":18446744073709551617,"values":{}})", GoodBackup, 2, "backup",
                   {"no integer \"version\"", "loaded the backup"}},
        DamageCase{"VersionAtTheTopOf64Bits", R"({"version":18446744073709551615,"values":{}})", GoodBackup, 2,
                   "backup", {"unsupported version 18446744073709551615", "loaded the backup"}},
        DamageCase{"DeepNesting", DeepValue, std::nullopt, 0, "",
                   {"prefs.json is damaged (invalid JSON: lists and objects nested deeper than 256 levels, at line 1, "
                    "column ",
                    "moved it aside"}},
        DamageCase{"DeepNestingGoodBackup", DeepValue, GoodBackup, 2, "backup",
                   {"nested deeper than 256 levels", "loaded the backup"}},
        DamageCase{"DeepNestingBackupToo", Nested(300), BeyondDouble, 0, "",
                   {"prefs.json is damaged (invalid JSON: lists and objects nested deeper", "is damaged too (invalid "
                    "JSON: number overflow", "starting with defaults"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsDamage, MissingFilesMeanDefaultsSilently) {
    TempDir dir;
    std::vector<std::string> log;
    PrefsStore store(dir.Path(), [&](std::string_view line) { log.emplace_back(line); });
    EXPECT_FALSE(store.HasKey("Level"));
    // Having neither file is a normal first start, unlike a missing main file with a backup beside
    // it, which is logged.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(fs::exists(dir.File("prefs.json"))) << "reading writes nothing";
}

// Entries this build cannot read are skipped with one line, and kept in the file for whoever can.
TEST(PrefsDamage, UnreadableValuesAreSkippedAndKept) {
    TempDir dir;
    const std::string file = dir.File("prefs.json");
    // Only Level and Volume are readable. The other six each fail in their own way: an unknown
    // kind, text for an int, 5000000000 above the int maximum of 2147483647, a fraction, two kinds
    // at once, and a bare number without a kind.
    WriteFile(file, R"({"version":1,"values":{
        "Level":{"int":3},
        "Future":{"bool":true},
        "NotInt":{"int":"x"},
        "TooBig":{"int":5000000000},
        "Fraction":{"int":1.5},
        "TwoKinds":{"int":1,"float":2},
        "Bare":7,
        "Volume":{"float":0.25}}})");
    std::vector<std::string> log;
    PrefsStore store(dir.Path(), [&](std::string_view line) { log.emplace_back(line); });

    EXPECT_EQ(store.GetInt("Level"), 3);
    EXPECT_EQ(store.GetFloat("Volume"), 0.25f);
    for (const char* key : {"Future", "NotInt", "TooBig", "Fraction", "TwoKinds", "Bare"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store.HasKey(key));
        // To a reader a skipped entry is the same as an absent one, so the caller's default comes
        // back.
        EXPECT_EQ(store.GetInt(key, -1), -1);
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("6 unreadable"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("\"Bare\""), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("unknown kind \"bool\""), std::string::npos) << log[0];
    // Six entries with 1 more means that the line describes five and only counts the rest, which
    // keeps it short however many there are.
    EXPECT_NE(log[0].find("and 1 more"), std::string::npos) << log[0];
    // Unreadable entries do not make the file damaged, so it is not moved aside.
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.json.damaged-").empty());

    store.SetInt("Level", 4);
    // Deleting works on a kept entry too, although HasKey denies that it exists.
    store.DeleteKey("Bare");
    // Parsed straight from disk, since the store itself would not show the entries it skipped.
    const auto doc = nlohmann::json::parse(ReadFile(file));
    EXPECT_EQ(doc["values"]["Future"], nlohmann::json({{"bool", true}}));
    EXPECT_EQ(doc["values"]["TooBig"], nlohmann::json({{"int", 5000000000}}));
    EXPECT_FALSE(doc["values"].contains("Bare"));
    EXPECT_EQ(doc["values"]["Level"], nlohmann::json({{"int", 4}}));

    // Setting a kept key replaces it with a readable value.
    store.SetString("Future", "now");
    EXPECT_EQ(PrefsStore(dir.Path(), [](std::string_view) {}).GetString("Future"), "now");
}

// Numbers no int or float can hold are skipped with the rest of the unreadable entries, and kept
// as they were for a build that can read them.
TEST(PrefsDamage, OutOfRangeNumbersAreSkippedAndKept) {
    // Values picked to catch silent conversion. 4294967298 is 2^32+2 and would become 2 if cut to
    // 32 bits; 2147483648 and -2147483649 lie one step outside the int range. -3.5e38 fits a
    // double but not a float, whose limit is about 3.4e38.
    const char* hostile[] = {
        R"({"int":4294967298})",          R"({"int":2147483648})",  R"({"int":-2147483649})",
        R"({"int":18446744073709551615})", R"({"int":1e30})",        R"({"int":-1e30})",
        R"({"int":99999999999999999999})", R"({"float":1e300})",     R"({"float":-3.5e38})",
        R"({"float":1e39})",
    };
    for (const char* entry : hostile) {
        SCOPED_TRACE(entry);
        TempDir dir;
        const std::string file = dir.File("prefs.json");
        WriteFile(file, std::string(R"({"version":1,"values":{"Level":{"int":3},"Hostile":)") + entry + "}}");
        std::vector<std::string> log;
        PrefsStore store(dir.Path(), [&](std::string_view line) { log.emplace_back(line); });
        EXPECT_EQ(store.GetInt("Level"), 3);
        EXPECT_FALSE(store.HasKey("Hostile"));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("kept 1 unreadable value(s) as they are and skipped them: \"Hostile\" ("),
                  std::string::npos)
            << log[0];
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.json.damaged-").empty());

        store.SetInt("Level", 4);
        const auto doc = nlohmann::json::parse(ReadFile(file));
        // Compares parsed values, so a changed number would show even though spacing may differ.
        EXPECT_EQ(doc["values"]["Hostile"], nlohmann::json::parse(entry));
        EXPECT_EQ(doc["values"]["Level"], nlohmann::json({{"int", 4}}));
    }
}

// A kept entry goes back out as it came in: rewriting it indented would add two spaces per level
// of nesting to each of its lines.
TEST(PrefsDamage, KeptNestedValuesAreWrittenBackAtTheirOwnSize) {
    TempDir dir;
    const std::string file = dir.File("prefs.json");
    // With the three objects around it (the file, values and Deep) the nesting comes to 253
    // levels, just under the limit of 256, so the file loads and only this entry is unreadable.
    const std::string deep = Nested(250);
    WriteFile(file, R"({"version":1,"values":{"Level":{"int":3},"Deep":{"list":)" + deep + "}}}");
    const size_t before = ReadFile(file).size();
    {
        PrefsStore store(dir.Path(), [](std::string_view) {});
        // Ten saves, with Level ending at 13, so any growth per save would add up.
        for (int level = 4; level < 14; ++level) store.SetInt("Level", level);
    }
    const std::string after = ReadFile(file);
    // The 100 bytes leave room for laying out the outer objects. Indenting the 250 lists by two
    // spaces a level would add roughly 125,000.
    EXPECT_LT(after.size(), before + 100) << "the rewrite grew";
    // The outer layout puts a space after the key's colon, but the kept value follows in its
    // compact form, character for character.
    EXPECT_NE(after.find(R"("Deep": {"list":)" + deep + "}"), std::string::npos);
    std::vector<std::string> log;
    PrefsStore reloaded(dir.Path(), [&](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(reloaded.GetInt("Level"), 13);
    // The entry is still unreadable after ten saves, so each load reports it again.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"Deep\" (unknown kind \"list\")"), std::string::npos) << log[0];
}

TEST(PrefsDamage, TwoDamagedLoadsInOneSecondKeepBothFiles) {
    TempDir dir;
    const std::string file = dir.File("prefs.json");
    WriteFile(file, "first");
    // A temporary store is enough: its constructor loads the file and moves it aside before the
    // next line writes a new one.
    PrefsStore(dir.Path(), [](std::string_view) {});
    WriteFile(file, "second");
    PrefsStore(dir.Path(), [](std::string_view) {});
    const auto aside = FilesStartingWith(dir.Path(), "prefs.json.damaged-");
    // Both loads usually fall within the same second, so a name built from the time alone would
    // clash and the second file could overwrite the first.
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{ReadFile(aside[0]), ReadFile(aside[1])};
    // Sorted because the files are found in no fixed order.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
