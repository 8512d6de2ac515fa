// Replays as the executable writes and plays them, each run in a child process: a recorded run
// plays back to the same report and stored state, and a bad replay file is refused before anything
// is written.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "boot/GameHost.h"
#include "boot/PlayerBot.h"
#include "boot/Program.h"
#include "boot/Replay.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "platform/support/ChildProcess.h"
#include "platform/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Testing::ChildProcess;
using Testing::ReadFile;
using Testing::TempDir;
using Args = std::vector<std::string>;

const std::string kContent = LASTSPOT_SOURCE_DIR "/content";
// Used both as a starting state and as the exact text a file must still hold afterwards, so its
// spacing and final newline count.
const std::string kStored = "{\"version\":1,\"values\":{\"Level\":{\"int\":5},\"Money\":{\"int\":40}}}\n";
// Enough money for the bot to go shopping before its first level.
const std::string kRich = "{\"version\":1,\"values\":{\"Currency0\":{\"int\":900}}}\n";

// Runs the program in a child; the exit code and what it said.
std::pair<int, std::string> RunLastSpot(Args args) {
    args.insert(args.end(), {"--content", kContent});
    ChildProcess child([&] {
        const Platform::EnvLookup env = [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        };
        return Zo::Boot::RunProgram(args, kContent, {"lastspot", "LASTSPOT_DATA_DIR"}, env);
    });
    // -1 cannot be mistaken for a real exit status, which lies between 0 and 255.
    if (!child.Wait(120)) return {-1, "did not end"};
    return {child.ExitCode(), child.Output()};
}

// What the player bot would read off the screen now.
Zo::Boot::BotView LookOnce(const Platform::SceneManager& scenes) {
    // A new reader for each look is enough here, since only the position and the on-track flag are
    // used; a speed would need two looks. The view is returned by value because the reader ends
    // with this function.
    Zo::Boot::ScreenReader reader;
    reader.Find(scenes);
    return reader.Look();
}

// The wall time differs from run to run even when the play is the same, so it is taken out.
// Parsing and dumping again also gives both reports one key order and spacing, so they can be
// compared as strings.
std::string ReportWithoutWallTime(const std::string& file) {
    auto j = nlohmann::json::parse(ReadFile(file));
    j.erase("wall_seconds");
    return j.dump();
}

// Each case records a run in one directory, replays it into another that starts out missing, and
// compares the reports and the stored files. It then plays the recording without its touches to
// show that they matter.
TEST(Replay, ARecordedAutoplayPlaysBackToTheSameReportAndStoredState) {
    struct Case {
        Args run;
        const std::string* stored;  // the run starts from a player's progress, or from nothing
    };
    const std::vector<Case> cases = {
        {{"--seed", "1", "--levels", "2"}, nullptr},
        {{"--seed", "7", "--levels", "1", "--only-level", "2"}, &kStored},
        {{"--seed", "3", "--levels", "2"}, &kRich},  // the bot buys a car through the shop's buttons first
    };
    for (const Case& c : cases) {
        // Every case begins with "--seed", so element 1 is the seed and names the case.
        SCOPED_TRACE(c.run[1]);
        TempDir dir;
        const std::string recorded = dir.File("recorded"), replayed = dir.File("replayed");
        // Made by hand because the stored state has to be in place before the run; the replay's
        // directory is left for the program to make.
        fs::create_directory(recorded);
        if (c.stored) Testing::WriteFile(recorded + "/prefs.json", *c.stored);
        Args record = {"--headless", "--autoplay", "--data-dir", recorded, "--report", dir.File("r1.json"), "--record",
                       dir.File("run.replay")};
        record.insert(record.end(), c.run.begin(), c.run.end());
        auto [rc, out] = RunLastSpot(record);
        ASSERT_EQ(rc, 0) << out;

        // This line gives no seed, level count or starting progress, so all of them have to come
        // from the replay file.
        std::tie(rc, out) = RunLastSpot({"--headless", "--replay", dir.File("run.replay"), "--data-dir", replayed, "--report",
                                 dir.File("r2.json")});
        ASSERT_EQ(rc, 0) << out;
        EXPECT_EQ(ReportWithoutWallTime(dir.File("r2.json")), ReportWithoutWallTime(dir.File("r1.json")));
        // Shows that the purchase really took place before the first level; without it the case
        // could pass with no shopping at all.
        if (c.stored == &kRich) {
            EXPECT_EQ(nlohmann::json::parse(ReadFile(dir.File("r1.json")))["levels"][0]["cars_owned"], 2);
        }
        EXPECT_EQ(ReadFile(replayed + "/prefs.json"), ReadFile(recorded + "/prefs.json"));

        // The file's touches drive the replay: without them the race goes otherwise.
        Zo::Boot::Replay replay;
        ASSERT_EQ(Zo::Boot::ReadReplay(dir.File("run.replay"), replay), "");
        // With no events to begin with, clearing them would change nothing and the comparison
        // below would prove nothing.
        ASSERT_FALSE(replay.events.empty());
        replay.events.clear();
        Testing::WriteFile(dir.File("still.replay"), replay.ToJson());
        std::tie(rc, out) = RunLastSpot({"--headless", "--replay", dir.File("still.replay"), "--report", dir.File("r3.json")});
        // Two endings are right: the run finishes with a different report, or the recorded frames
        // run out before the levels are done. The same report or another error fails the test.
        if (rc == 0) EXPECT_NE(ReportWithoutWallTime(dir.File("r3.json")), ReportWithoutWallTime(dir.File("r1.json")));
        else EXPECT_NE(out.find("the replay ended before the run did"), std::string::npos) << out;
    }
}

// The windowed game's frames each last the real time that passed, and the mouse comes when it
// comes, a pause's cancel between frames too: the recorded frame lengths and dispatch frames must
// drive the car the same way again, to the bit.
TEST(Replay, AnUnevenlyTimedRunWithTheMouseDrivesTheSameWayAgain) {
    TempDir dir;
    // `onTrack` starts false, so a drive whose game did not start fails the first assertion after
    // it.
    struct Drive {
        Platform::Vector3 start, end;
        bool onTrack = false;
    };
    // Plays the same 400 frames in one of two ways. With `record`, the scripted mouse and uneven
    // frame lengths drive the game and are recorded; with `play`, both come from the replay and
    // the script is not used.
    const auto drive = [&](const std::string& data, Zo::Boot::Replay* record, const Zo::Boot::Replay* play) {
        // The screen is shared by the whole process, and the pointer positions are pixels on it,
        // so both drives set the same size. At 540 wide, x = 270 is the middle.
        Platform::Screen::SetSize(540, 960);
        Platform::Screen::SetDpi(96);
        // Done before the game is built on the same directory, so the state is taken before the
        // game can change it.
        if (record) Zo::Boot::TakeReplayState(data, *record);
        Zo::Boot::GameHost game({data, kContent, 11});
        Drive d;
        if (!game.Start()) return d;
        auto* ui = game.GetEngine().GetSystem<Platform::UISystem>();
        std::optional<Zo::Boot::ReplayRecorder> recorder;
        // The recorder listens before the first pointer call of the loop, so no touch is missed.
        if (record) recorder.emplace(*record).Listen(*ui);
        std::optional<Zo::Boot::ReplayPlayer> player;
        if (play) player.emplace(*play);
        for (long f = 0; f < 400; ++f) {
            // (f * 7) % 5 runs through 0, 2, 4, 1, 3, so the frames last 11, 18.4, 25.8, 14.7 and
            // 22.1 ms in turn, and no two neighbours are alike.
            const float dt = player ? player->NextSeconds() : 0.011f + 0.0037f * static_cast<float>((f * 7) % 5);
            if (player) {
                // Comes before the frame is run, at the same point where the script injects its
                // touches.
                player->Deliver(*ui);
            } else {
                // Swings 80 pixels to either side of the middle, from 190 to 350, once in about
                // 126 frames, so the car is steered both ways.
                const float x = 270 + 80 * std::sin(static_cast<float>(f) * 0.05f);
                // Two drags: the first from frame 30 until the cancel at 200, the second from 230
                // until the release at 380.
                if (f == 30 || f == 230) ui->InjectPointerDown(0, {x, 300});
                if ((f > 30 && f < 200) || (f > 230 && f < 380)) ui->InjectPointerMove(0, {x, 300});
                if (f == 200) {  // the pause lets the finger go at once
                    ui->InjectPointerCancel(0);
                    // Delivers the cancel now instead of leaving it to the next frame, so the
                    // recording also holds a dispatch made between frames.
                    ui->DispatchPending();
                }
                if (f == 380) ui->InjectPointerUp(0, {x, 300});
            }
            // Read before frame 30 is run, so the press has not yet moved the car.
            if (f == 30) d.start = LookOnce(game.GetEngine().Scenes()).carPosition;
            game.RunFrames(1, dt);
            // Both Stepped calls follow the frame they count, so touches injected before a frame
            // stay tied to that frame.
            if (player) player->Stepped();
            if (recorder) recorder->Stepped(dt);
        }
        const Zo::Boot::BotView view = LookOnce(game.GetEngine().Scenes());
        d.end = view.carPosition;
        d.onTrack = view.carOnTrack;
        return d;
    };
    Zo::Boot::Replay recorded, read;
    // Must match the seed that `drive` gives to the game.
    recorded.seed = 11;
    const Drive first = drive(dir.File("first"), &recorded, nullptr);
    ASSERT_TRUE(first.onTrack);
    // Two cars that never moved would also end in the same place, so the first drive has to cover
    // some distance.
    EXPECT_GT((first.end - first.start).Magnitude(), 1.0f) << "the mouse did not drive";
    EXPECT_GT(recorded.steps.size(), 1u);
    // The second drive uses the parsed text, not the object in memory, so frame lengths and
    // positions must also survive being written out and read back.
    ASSERT_EQ(Zo::Boot::ParseReplay(recorded.ToJson(), read), "");
    const Drive again = drive(dir.File("again"), nullptr, &read);
    // Compared exactly, not with a tolerance: the same input must give the same floats.
    EXPECT_EQ(again.end.x, first.end.x);
    EXPECT_EQ(again.end.y, first.end.y);
    EXPECT_EQ(again.end.z, first.end.z);
}

// Tried in two ways: the player's directory is first named only by the environment, which a replay
// must pass over, and then by --data-dir, which it must refuse.
TEST(Replay, AReplayNeverTouchesThePlayersOwnProgress) {
    TempDir dir;
    const std::string player = dir.File("player"), scratch = dir.File("tmp");
    fs::create_directory(player);
    fs::create_directory(scratch);
    Testing::WriteFile(player + "/prefs.json", kStored);
    auto [rc, out] = RunLastSpot({"--headless", "--frames", "120", "--seed", "9", "--data-dir", dir.File("rec"), "--record",
                          dir.File("game.replay")});
    ASSERT_EQ(rc, 0) << out;
    // A game recorded without the bot reads back to what was written.
    Zo::Boot::Replay replay, again;
    ASSERT_EQ(Zo::Boot::ReadReplay(dir.File("game.replay"), replay), "");
    EXPECT_FALSE(replay.autoplay);
    // The recorded frame count has to equal the --frames 120 given above.
    EXPECT_EQ(replay.Frames(), 120);
    ASSERT_EQ(Zo::Boot::ParseReplay(replay.ToJson(), again), "");
    EXPECT_TRUE(again == replay);

    ::setenv("LASTSPOT_DATA_DIR", player.c_str(), 1);
    ::setenv("TMPDIR", scratch.c_str(), 1);
    // The child inherits both variables. TMPDIR leads to an empty directory, so anything the
    // replay leaves there shows up below.
    std::tie(rc, out) = RunLastSpot({"--headless", "--replay", dir.File("game.replay")});
    ::unsetenv("LASTSPOT_DATA_DIR");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(ReadFile(player + "/prefs.json"), kStored);
    EXPECT_TRUE(fs::is_empty(scratch)) << "the scratch data directory was left behind";

    // A named directory that holds progress is not played over.
    std::tie(rc, out) = RunLastSpot({"--headless", "--replay", dir.File("game.replay"), "--data-dir", player});
    EXPECT_EQ(rc, 1);
    EXPECT_NE(out.find("lastspot: the replay does not play over stored progress"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(player + "/prefs.json"), kStored);
}

TEST(Replay, ABadReplayFileIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    auto [rc, out] = RunLastSpot({"--headless", "--autoplay", "--levels", "1", "--data-dir", dir.File("rec"), "--report",
                          dir.File("r.json"), "--record", dir.File("good.replay")});
    ASSERT_EQ(rc, 0) << out;
    const std::string good = ReadFile(dir.File("good.replay"));
    // Parses the good replay anew for each case and changes one thing, so every other part of the
    // file stays valid and the expected error can only come from that change.
    const auto with = [&](auto change) {
        auto j = nlohmann::json::parse(good);
        change(j);
        return j.dump();
    };
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no file at all
        const char* error;
    };
    // An event begins with its frame and kind and has x at index 3; a step is a frame length and a
    // count. In "too many frames" each step's 900,000,000 is below the limit, and only their sum
    // of 1,800,000,000 passes it.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "no such file"},
        {"not JSON", "PK\x03\x04 not a replay", "not a replay (invalid JSON)"},
        {"not an object", "[1, 2, 3]", "does not hold a JSON object"},
        {"wrong version", with([](auto& j) { j["version"] = 2; }), "a replay of version 2, this game reads version 1"},
        {"truncated", good.substr(0, good.size() / 2), "not a replay (invalid JSON)"},
        {"a number past any", "{\"version\":1,\"seed\":1e999}", "not a replay (invalid JSON): number overflow"},
        {"negative frame", with([](auto& j) { j["events"][0][0] = -3; }), "event 0: the frame is out of range"},
        {"frame past the end", with([](auto& j) { j["events"][0][0] = 1'000'000; }), "event 0: the frame is out of range"},
        {"far outside the screen", with([](auto& j) { j["events"][0][3] = 1e9; }), "event 0: x is out of range"},
        {"unknown kind", with([](auto& j) { j["events"][0][1] = "tap"; }), "is not down, move, up or cancel"},
        {"out of order", with([](auto& j) { j["events"][1][0] = 0; j["events"][0][0] = 5; }),
         "event 1 comes before the event ahead of it"},
        {"negative frame length", with([](auto& j) { j["steps"][0][0] = -0.02; }), "the frame length is out of range"},
        {"too many frames", with([](auto& j) { j["steps"] = {{0.02, 900'000'000}, {0.02, 900'000'000}}; }),
         "more than 1000000000 frames"},
        {"no seed", with([](auto& j) { j.erase("seed"); }), "it has no \"seed\""},
        {"hostile nesting", std::string(100000, '['), "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("bad.replay"), data = dir.File("data");
        // All cases share one file name, so the last case's file is removed first; a case without
        // text must find no file.
        fs::remove(file);
        if (c.text) Testing::WriteFile(file, *c.text);
        std::tie(rc, out) = RunLastSpot({"--headless", "--replay", file, "--data-dir", data, "--report", dir.File("out.json")});
        // The command line itself is good, so the code is 1 and not the 2 of a refused line.
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(out.rfind("lastspot: ", 0), 0u) << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << out;
        // No case may make this directory, so the same path can serve them all.
        EXPECT_FALSE(fs::exists(data)) << "the data directory was made";
        EXPECT_FALSE(fs::exists(dir.File("out.json"))) << "the report was written";
    }
}

}  // namespace
