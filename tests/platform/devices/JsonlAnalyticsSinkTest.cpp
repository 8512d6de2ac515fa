/*
 * Checks the analytics sinks: one appends each event to a file as a line of JSON, the other keeps
 * events in memory. The file sink must be initialized before it takes events, and gets its clock
 * and its log from the caller, so the tests control the time and see the complaints. Trouble with
 * the file is reported once and must never disturb the caller. Results are checked by reading the
 * file back from a temporary directory.
 */
#include "platform/devices/JsonlAnalyticsSink.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/support/TempDir.h"

namespace {

using Platform::JsonlAnalyticsSink;
using Platform::ProgressionStatus;
using Testing::ReadFile;
using Testing::TempDir;

// getline gives a last piece without a newline just like a full line, so a cut line counts here
// too. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One event as it should stand in the file, with the status in its written form, such as "start".
struct Expected {
    double time;
    const char* status;
    std::string name;
};

// Compares the whole file with the expected events. The final newline is checked apart, because
// splitting into lines hides whether it was there. A failed ASSERT leaves only this helper, and
// the calling test goes on.
void ExpectLines(const std::string& path, const std::vector<Expected>& expected) {
    const std::string text = ReadFile(path);
    ASSERT_TRUE(text.empty() || text.back() == '\n') << "every line is complete";
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), expected.size()) << text;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // The ordered variant keeps keys as they stand in the text. The plain json type sorts
        // them, which would hide a change in the order of time, status and name.
        const auto event = nlohmann::ordered_json::parse(lines[i]);
        ASSERT_TRUE(event.is_object());
        // The iterator below is moved on twice without a check for the end, so the size has to be
        // right first.
        ASSERT_EQ(event.size(), 3u);
        auto it = event.begin();
        EXPECT_EQ(it.key(), "time");
        EXPECT_DOUBLE_EQ(it.value().get<double>(), expected[i].time);
        ++it;
        EXPECT_EQ(it.key(), "status");
        EXPECT_EQ(it.value(), expected[i].status);
        ++it;
        EXPECT_EQ(it.key(), "name");
        EXPECT_EQ(it.value(), expected[i].name);
    }
}

TEST(JsonlAnalyticsSink, WritesOneLinePerEventInOrder) {
    TempDir dir;
    double now = 0.0;
    std::vector<std::string> log;
    // The clock and the log refer to the variables above, so setting now moves the sink's time,
    // and both variables have to be declared before the sink to outlive it.
    JsonlAnalyticsSink sink(dir.Path(), [&] { return now; }, [&](std::string_view l) { log.emplace_back(l); });
    sink.Initialize();
    sink.Initialize();  // a second start-up call must not reopen or duplicate anything
    now = 1.25;
    sink.ProgressionEvent(ProgressionStatus::Start, "Level1");
    // Lines are on disk as they happen, not at shutdown.
    ExpectLines(dir.File("analytics.jsonl"), {{1.25, "start", "Level1"}});
    now = 30.5;
    sink.ProgressionEvent(ProgressionStatus::Fail, "Level1");
    now = 61.0;
    // The quote has to be escaped to keep the line valid JSON, and the two bytes after it are one
    // character in UTF-8 that must come back unchanged.
    sink.ProgressionEvent(ProgressionStatus::Complete, "Quote \" and \xc3\xa9");
    ExpectLines(dir.File("analytics.jsonl"),
                {{1.25, "start", "Level1"}, {30.5, "fail", "Level1"}, {61.0, "complete", "Quote \" and \xc3\xa9"}});
    EXPECT_TRUE(log.empty());
}

TEST(JsonlAnalyticsSink, AppendsToEarlierRunsAndMendsACutLine) {
    TempDir dir;
    const std::string file = dir.File("analytics.jsonl");
    {
        // The inner block ends this sink before the file is damaged and a second sink opens it, as
        // with separate runs.
        JsonlAnalyticsSink sink(dir.Path(), [] { return 2.0; }, {});
        sink.Initialize();
        sink.ProgressionEvent(ProgressionStatus::Start, "Level1");
    }
    // A crash mid-line in an earlier run.
    std::ofstream(file, std::ios::app) << R"({"time":3.0,"stat)";
    JsonlAnalyticsSink sink(dir.Path(), [] { return 0.5; }, {});
    sink.Initialize();
    sink.ProgressionEvent(ProgressionStatus::Complete, "Level2");
    const auto lines = Lines(ReadFile(file));
    // The cut piece stays as a broken line of its own between the two events. Without a line break
    // after it, the Level2 event would be joined to it and neither could be parsed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "Level1");
    EXPECT_FALSE(nlohmann::json::accept(lines[1]));
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "Level2");
}

TEST(JsonlAnalyticsSink, EventsBeforeInitializeAreDroppedWithOneLogLine) {
    TempDir dir;
    std::vector<std::string> log;
    JsonlAnalyticsSink sink(dir.Path(), [] { return 0.0; }, [&](std::string_view l) { log.emplace_back(l); });
    sink.ProgressionEvent(ProgressionStatus::Start, "Level1");
    sink.ProgressionEvent(ProgressionStatus::Fail, "Level1");
    // Dropping an event must not create the file either.
    EXPECT_FALSE(std::filesystem::exists(dir.File("analytics.jsonl")));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("before Initialize"), std::string::npos) << log[0];
    sink.Initialize();
    sink.ProgressionEvent(ProgressionStatus::Start, "Level1");
    // Only the event after Initialize is there: the two earlier ones are lost, not saved up and
    // written late.
    ExpectLines(dir.File("analytics.jsonl"), {{0.0, "start", "Level1"}});
}

TEST(JsonlAnalyticsSink, FailuresAreLoggedOnceAndIgnored) {
    struct Case {
        const char* name;
        // Prepares the fault inside the temporary directory, which is deleted after the case.
        std::function<std::string(const TempDir&)> setUp;  // returns the sink's directory
        const char* logFragment;
    };
    const Case cases[] = {
        {"missing directory", [](const TempDir& d) { return d.File("absent"); }, "cannot open"},
        {"full disk",
         [](const TempDir& d) {
             // On Linux /dev/full can be opened, but writes to it fail for lack of space. That
             // gets past the opening and reaches the write error, which the first case cannot do.
             std::filesystem::create_symlink("/dev/full", d.File("analytics.jsonl"));
             return d.Path();
         },
         "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string sinkDir = c.setUp(dir);
        std::vector<std::string> log;
        JsonlAnalyticsSink sink(sinkDir, {}, [&](std::string_view l) { log.emplace_back(l); });
        sink.Initialize();
        // Three events give a repeated failure the chance to log again, but one line is allowed
        // for the whole life of the sink. It must name the file so the cause can be found.
        for (int i = 0; i < 3; ++i) sink.ProgressionEvent(ProgressionStatus::Start, "Level1");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.logFragment), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(sink.FilePath()), std::string::npos) << log[0];
    }
}

TEST(MemoryAnalyticsSink, KeepsEventsInOrder) {
    Platform::MemoryAnalyticsSink sink;
    Platform::IAnalyticsSink& analytics = sink;
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "Level4");
    analytics.ProgressionEvent(ProgressionStatus::Complete, "Level4");
    using Event = Platform::MemoryAnalyticsSink::Event;
    EXPECT_EQ(sink.Events(), (std::vector<Event>{{ProgressionStatus::Start, "Level4"},
                                                 {ProgressionStatus::Complete, "Level4"}}));
    EXPECT_EQ(sink.InitializeCount(), 1);
}

TEST(MemoryAnalyticsSink, KeepsTheLastEventsAndCountsAll) {
    // The limit is 2 events. Thirty levels with two events each make 60 in total, of which only
    // the pair for Level30 is kept.
    Platform::MemoryAnalyticsSink sink(2);
    sink.Initialize();
    for (int level = 1; level <= 30; ++level) {
        sink.ProgressionEvent(ProgressionStatus::Start, "Level" + std::to_string(level));
        sink.ProgressionEvent(ProgressionStatus::Complete, "Level" + std::to_string(level));
    }
    using Event = Platform::MemoryAnalyticsSink::Event;
    EXPECT_EQ(sink.Events(), (std::vector<Event>{{ProgressionStatus::Start, "Level30"},
                                                 {ProgressionStatus::Complete, "Level30"}}));
    EXPECT_EQ(sink.Events().Total(), 60u);
}

}  // namespace
