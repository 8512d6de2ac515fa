/*
 * Exercises a store of int, float and string values, both purely in memory and backed by
 * prefs.json in a directory. The tests change a store through its setters and then mostly judge it
 * from outside: by the file's text or inode, by the .bak copy, or by opening a second store on the
 * same directory. Outside a batch, and unless writes are deferred, a change reaches the disk
 * before the setter returns, so the tests can read the file straight after a Set call. Batches,
 * deferral and failed writes are the cases where memory and disk differ, and HasUnsavedChanges
 * reports that gap.
 */
#include "platform/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/support/TempDir.h"

namespace {

using Platform::PrefsStore;
using Testing::ReadFile;
using Testing::TempDir;

// Collects what a store logs. The logger captures this, so the object has to stay in place and
// outlive the store that was given it; each line is copied because a string_view does not own its
// text.
struct LogLines {
    std::vector<std::string> lines;
    PrefsStore::Logger Logger() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    // A missing file gives 0, so a caller that compares inodes must first rule out 0, or two
    // failed lookups would look like an unchanged file.
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_ino;
}

// Every kind is read through every getter: only the matching one sees the value.
TEST(PrefsStore, EachKindReadsOnlyThroughItsOwnGetter) {
    struct Case {
        const char* key;
        int expectInt;
        float expectFloat;
        const char* expectString;
    };
    PrefsStore store;
    store.SetInt("i", 7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "text");
    // Where the kind does not match, the expected value is the default passed to the getter. Key
    // "i" holds 7, yet GetFloat gives -1.0f and not 7.0f, because no getter converts.
    const Case cases[] = {
        {"i", 7, -1.0f, "def"},
        {"f", -1, 2.5f, "def"},
        {"s", -1, -1.0f, "text"},
        {"absent", -1, -1.0f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.expectInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.expectFloat);
        EXPECT_EQ(store.GetString(c.key, "def"), c.expectString);
        EXPECT_EQ(store.HasKey(c.key), std::string(c.key) != "absent");
    }
    // Without a default argument, an absent key reads as zero or as the empty string.
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent"), 0.0f);
    EXPECT_EQ(store.GetString("absent"), "");
}

TEST(PrefsStore, SetReplacesKindAndDeleteRemoves) {
    PrefsStore store;
    store.SetInt("k", 1);
    store.SetString("k", "now a string");
    // A key holds one value of one kind. Storing the string drops the int 1, so GetInt falls back
    // to its default of 42.
    EXPECT_EQ(store.GetInt("k", 42), 42);
    EXPECT_EQ(store.GetString("k"), "now a string");

    store.SetInt("other", 2);
    store.DeleteKey("k");
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_TRUE(store.HasKey("other"));
    store.DeleteKey("never there");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("other"));
    // A store made without a directory lives in memory only. Save still reports success, since
    // there is nothing it could fail to write.
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.Save());
}

TEST(PrefsStore, ValuesSurviveReloadExactly) {
    TempDir dir;
    const std::string awkward = "quote \" backslash \\ newline \n tab \t nul-free, \xc3\xa9t\xc3\xa9 \xf0\x9f\x9a\x97";
    const std::string levelList = R"({"levels":[0,1,2]})";
    // These are the floats that a text format loses most easily: negative zero, the smallest
    // denormal, and infinities and NaN, for which JSON has no number.
    const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    {
        PrefsStore store(dir.Path(), {});
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetInt("max", std::numeric_limits<int>::max());
        for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
        store.SetString("awkward", awkward);
        store.SetString("LevelList", levelList);
        store.SetString("empty", "");
        store.SetInt("", 5);  // the empty key is a key like any other
        // Checked while the store is still alive, which shows that the values are already written
        // and do not wait for the destructor.
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    LogLines log;
    PrefsStore reloaded(dir.Path(), log.Logger());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(reloaded.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(reloaded.GetInt("max"), std::numeric_limits<int>::max());
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(i);
        // Bits are compared because NaN is not equal to itself and -0.0f equals 0.0f, so == would
        // fail on the one and miss a lost sign on the other. The default of 1.0f is not among the
        // values, so a missing key fails too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(reloaded.GetFloat("f" + std::to_string(i), 1.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]));
    }
    EXPECT_EQ(reloaded.GetString("awkward"), awkward);
    EXPECT_EQ(reloaded.GetString("LevelList"), levelList);
    EXPECT_TRUE(reloaded.HasKey("empty"));
    // The default "x" tells a stored empty string from a missing one.
    EXPECT_EQ(reloaded.GetString("empty", "x"), "");
    EXPECT_EQ(reloaded.GetInt(""), 5);
}

TEST(PrefsStore, FileKeepsTheKindOfEachValue) {
    TempDir dir;
    {
        PrefsStore store(dir.Path(), {});
        store.SetInt("Level", 3);
        store.SetFloat("Volume", 0.5f);
        store.SetString("Name", "3");
    }
    const auto doc = nlohmann::json::parse(ReadFile(dir.File("prefs.json")));
    EXPECT_EQ(doc["version"], 1);
    // Each value is wrapped in an object whose single member names its kind, so the int 3 and the
    // string "3" stay distinct in the file. The 0.5 below is exact in both float and double and
    // needs no tolerance.
    EXPECT_EQ(doc["values"]["Level"], nlohmann::json({{"int", 3}}));
    EXPECT_EQ(doc["values"]["Volume"], nlohmann::json({{"float", 0.5}}));
    EXPECT_EQ(doc["values"]["Name"], nlohmann::json({{"string", "3"}}));
}

// The file is the document as the JSON library indents it, whatever the keys and values, and
// with no values at all.
TEST(PrefsStore, FileIsTheIndentedDocument) {
    TempDir dir;
    const std::string file = dir.File("prefs.json");
    const auto indented = [](const std::string& text) {
        // Parsing and dumping again gives the library's own layout: two spaces of indent, keys in
        // sorted order, non-ASCII text left unescaped. The parse also throws on invalid UTF-8, so
        // the file has to be valid whatever was stored.
        return nlohmann::json::parse(text).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    };
    PrefsStore store(dir.Path(), [](std::string_view) {});
    store.SetInt("Level", 3);
    EXPECT_EQ(ReadFile(file), indented(ReadFile(file)));
    {
        // The batch makes its changes one write at the closing brace, so the file is read only
        // after this scope.
        auto batch = store.BeginBatch();
        store.SetInt("", -7);
        store.SetFloat("Volume", 0.1f);
        store.SetFloat("Far", std::numeric_limits<float>::infinity());
        store.SetString("quote \" key", "line\nbreak \xc3\xa9");
        // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, so here both the key and the value
        // need replacement characters when written.
        store.SetString("bad \xff key", "bad \xfe value");
        store.SetInt("min", std::numeric_limits<int>::min());
    }
    EXPECT_EQ(ReadFile(file), indented(ReadFile(file)));
    store.DeleteAll();
    EXPECT_EQ(ReadFile(file), "{\n  \"values\": {},\n  \"version\": 1\n}\n");
    EXPECT_EQ(ReadFile(file), indented(ReadFile(file)));
}

// Each durable write renames a new file over prefs.json, so an unchanged inode means no write.
TEST(PrefsStore, WritesOnlyWhenAValueChanges) {
    TempDir dir;
    PrefsStore store(dir.Path(), {});
    const std::string file = dir.File("prefs.json");
    store.SetInt("i", 1);
    store.SetFloat("f", 0.0f);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetString("s", "a");

    struct Step {
        const char* what;
        std::function<void()> action;
        bool writes;
    };
    // The steps share one store and run in order, so each starts from what the last one left: "i"
    // goes from int 1 to int 2 to float 2.0. Storing NaN over NaN is no change although NaN !=
    // NaN, while -0.0f over 0.0f is one although they compare equal.
    const Step steps[] = {
        {"same int", [&] { store.SetInt("i", 1); }, false},
        {"same float", [&] { store.SetFloat("f", 0.0f); }, false},
        {"same NaN", [&] { store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()); }, false},
        {"same string", [&] { store.SetString("s", "a"); }, false},
        {"delete absent key", [&] { store.DeleteKey("absent"); }, false},
        {"save with nothing pending", [&] { store.Save(); }, false},
        {"new int", [&] { store.SetInt("i", 2); }, true},
        {"negative zero", [&] { store.SetFloat("f", -0.0f); }, true},
        {"same number, other kind", [&] { store.SetFloat("i", 2.0f); }, true},
        {"new string", [&] { store.SetString("s", "b"); }, true},
        {"delete present key", [&] { store.DeleteKey("s"); }, true},
        {"delete all", [&] { store.DeleteAll(); }, true},
        {"delete all when empty", [&] { store.DeleteAll(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const ino_t before = InodeOf(file);
        // InodeOf gives 0 for a missing file, and 0 before and after would pass as "no write".
        ASSERT_NE(before, 0u);
        step.action();
        EXPECT_EQ(InodeOf(file) != before, step.writes);
    }
}

TEST(PrefsStore, BackupHoldsThePreviousFile) {
    TempDir dir;
    PrefsStore store(dir.Path(), {});
    store.SetInt("n", 1);
    const std::string first = ReadFile(dir.File("prefs.json"));
    store.SetInt("n", 2);
    EXPECT_EQ(ReadFile(dir.File("prefs.json.bak")), first);
    store.SetInt("n", 3);
    // The backup is a complete file that loads on its own.
    TempDir other;
    // Under the name prefs.json in another directory, the backup is loaded as a main file. After
    // the values 1, 2 and 3 it holds 2, one write behind.
    std::filesystem::copy_file(dir.File("prefs.json.bak"), other.File("prefs.json"));
    EXPECT_EQ(PrefsStore(other.Path(), {}).GetInt("n"), 2);
}

// A batch is one write: the backup afterwards is the state before the batch, not half of it.
TEST(PrefsStore, BatchWritesOnceAtTheEnd) {
    TempDir dir;
    PrefsStore store(dir.Path(), {});
    store.SetInt("counter", 1);
    store.SetString("check", "1");
    const std::string before = ReadFile(dir.File("prefs.json"));
    {
        auto outer = store.BeginBatch();
        store.SetInt("counter", 2);
        {
            // Batches nest: the end of the inner one writes nothing, and only the outermost end
            // does. A write here would leave the counter at 2 with the check still at "1" in the
            // backup.
            auto inner = store.BeginBatch();
            store.SetString("check", "2");
        }
        EXPECT_EQ(ReadFile(dir.File("prefs.json")), before);
        EXPECT_TRUE(store.HasUnsavedChanges());
    }
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(ReadFile(dir.File("prefs.json.bak")), before);
    PrefsStore reloaded(dir.Path(), {});
    EXPECT_EQ(reloaded.GetInt("counter"), 2);
    EXPECT_EQ(reloaded.GetString("check"), "2");
}

// Deferred, every kind of change waits (batches too) and then goes out as one write.
TEST(PrefsStore, DeferredChangesWaitAndGoOutAsOneWrite) {
    TempDir dir;
    PrefsStore store(dir.Path(), {});
    store.SetInt("gone", 1);
    const std::string before = ReadFile(dir.File("prefs.json"));
    // The set-up has already written, so later counts are taken relative to this one.
    const long writes = store.WriteCount();
    store.SetWritesDeferred(true);

    store.SetInt("n", 1);
    store.SetInt("n", 2);
    store.SetFloat("f", 0.5f);
    store.SetString("s", "x");
    store.DeleteKey("gone");
    { auto batch = store.BeginBatch(); store.SetInt("in batch", 3); }
    EXPECT_EQ(store.WriteCount(), writes);
    EXPECT_EQ(ReadFile(dir.File("prefs.json")), before);
    EXPECT_TRUE(store.HasUnsavedChanges());

    // WriteChanges writes at once although deferral stays on. With nothing pending it returns true
    // and leaves the count alone.
    EXPECT_TRUE(store.WriteChanges());
    EXPECT_EQ(store.WriteCount(), writes + 1);
    EXPECT_TRUE(store.WriteChanges());  // nothing new
    store.SetInt("n", 2);               // no change either
    EXPECT_TRUE(store.WriteChanges());
    EXPECT_EQ(store.WriteCount(), writes + 1);
    // The backup still holds the state from before the deferral, which it could not if the changes
    // had gone out in more than one write.
    EXPECT_EQ(ReadFile(dir.File("prefs.json.bak")), before);
    PrefsStore reloaded(dir.Path(), {});
    EXPECT_EQ(reloaded.GetInt("n"), 2);
    EXPECT_EQ(reloaded.GetFloat("f"), 0.5f);
    EXPECT_EQ(reloaded.GetString("s"), "x");
    EXPECT_EQ(reloaded.GetInt("in batch"), 3);
    EXPECT_FALSE(reloaded.HasKey("gone"));

    // Back to writing at once: what is pending goes out then.
    store.SetInt("n", 4);
    // Turning deferral off writes the pending 4 by itself, with no further change or Save needed.
    store.SetWritesDeferred(false);
    EXPECT_EQ(store.WriteCount(), writes + 2);
    EXPECT_EQ(PrefsStore(dir.Path(), {}).GetInt("n"), 4);
}

TEST(PrefsStore, FailedWriteKeepsTheChangeAndSaveRetries) {
    TempDir parent;
    const std::string dataDir = parent.File("data");
    std::filesystem::create_directory(dataDir);
    LogLines log;
    PrefsStore store(dataDir, log.Logger());
    store.SetInt("a", 1);
    // With its directory gone the store cannot write, so the next two changes fail on disk but
    // stay in memory.
    std::filesystem::remove_all(dataDir);

    store.SetInt("a", 2);
    store.SetInt("b", 3);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_FALSE(store.LastError().empty());
    EXPECT_EQ(store.GetInt("a"), 2);
    ASSERT_EQ(log.lines.size(), 1u) << "a run of failures is logged once";
    EXPECT_NE(log.lines[0].find("cannot save " + dataDir + "/prefs.json"), std::string::npos) << log.lines[0];

    // Save tries again and returns false for as long as the directory is missing. Once it is back,
    // one Save writes both pending values and clears the error.
    EXPECT_FALSE(store.Save());
    std::filesystem::create_directory(dataDir);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_TRUE(store.LastError().empty());
    PrefsStore reloaded(dataDir, {});
    EXPECT_EQ(reloaded.GetInt("a"), 2);
    EXPECT_EQ(reloaded.GetInt("b"), 3);
}

TEST(PrefsStore, InvalidUtf8StringIsSavedWithReplacementsAndLogged) {
    TempDir dir;
    LogLines log;
    {
        PrefsStore store(dir.Path(), log.Logger());
        // The literal is split so that the b is not read as another digit of the hex escape.
        store.SetString("bad", "a\xff" "b");
        store.SetInt("next", 1);
        EXPECT_EQ(store.GetString("bad"), "a\xff" "b");
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    // Storing "next" writes the file again with the bad string still in the store, yet the log has
    // one line. Memory keeps the raw byte; only the file, and so a reloaded store, has the
    // replacement character.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"bad\""), std::string::npos);
    PrefsStore reloaded(dir.Path(), {});
    EXPECT_EQ(reloaded.GetString("bad"), "a\xef\xbf\xbd" "b");
    EXPECT_EQ(reloaded.GetInt("next"), 1);
}

TEST(PrefsStore, DataDirectoryPathIsNormalised) {
    TempDir dir;
    // Trailing slashes are dropped before the file name is joined on, so the path has a single
    // separator there.
    PrefsStore store(dir.Path() + "//", {});
    EXPECT_EQ(store.FilePath(), dir.Path() + "/prefs.json");
    EXPECT_EQ(store.BackupPath(), dir.Path() + "/prefs.json.bak");
}

}  // namespace
