/*
 * Turns a run of the game into one line of JSON and back, and plays it again. A recorder stamps
 * each pointer event with the number of frames stepped so far and stores the frame lengths; a
 * player hands the events back at the same frame counts, so in both cases Stepped() must follow
 * each frame exactly once. The stored progress a run began with travels inside the replay:
 * TakeReplayState() has to read it before the game starts and PutReplayState() lays it down before
 * the replayed game starts. Functions that can fail return the reason as text, empty on success.
 */
#include "boot/Replay.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/JsonNesting.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Screen.h"

namespace Zo::Boot {
namespace {

using Json = nlohmann::json;
using Kind = Platform::UISystem::PointerKind;

// These words are part of the file format: ToJson() writes them and KindFromName() reads them
// back, so changing one makes replays already on disk unreadable.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Down: return "down";
        case Kind::Move: return "move";
        case Kind::Up: return "up";
        case Kind::Cancel: return "cancel";
    }
    // Reached only by a value outside the four kinds; ParseReplay() refuses this name.
    return "?";
}

// Searches through KindName(), so writing and reading share one table. A new kind must be added to
// this list as well, or it could be written but not read. `kind` keeps its value when nothing
// matches.
bool KindFromName(const std::string& name, Kind& kind) {
    for (Kind k : {Kind::Down, Kind::Move, Kind::Up, Kind::Cancel})
        if (name == KindName(k)) {
            kind = k;
            return true;
        }
    return false;
}

// Reads the replay's values one by one; the first fault is kept, and names where it is.
struct Reader {
    // Empty as long as nothing has failed.
    std::string error;

    // Returns false so that a check can report and leave in one statement. A later fault does not
    // replace the first, which lets a caller look up several fields and then report the one that
    // failed earliest.
    bool Fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }
    // A whole number from min to max.
    bool Whole(const Json& j, const std::string& what, long long min, long long max, long long& out) {
        // The parser stores whole numbers of 0 or more as unsigned 64-bit. They are compared with
        // `max` before the cast, since a value above the signed range would turn negative in
        // `out`. This test must come first: is_number_integer() is true for unsigned numbers too.
        // `max` itself must not be negative.
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(max)) return Fail(what + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
            out = static_cast<long long>(v);
        } else if (j.is_number_integer()) {
            out = j.get<long long>();
        } else {
            return Fail(what + " is not a whole number");
        }
        // Catches values below `min` from both branches, and negative or signed ones above `max`.
        // `out` has been overwritten by then, so it means nothing after a failure.
        if (out < min || out > max)
            return Fail(what + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
        return true;
    }
    // The range is checked on the double, before narrowing to float, and both ends are allowed.
    // `out` is written only on success.
    bool Number(const Json& j, const std::string& what, double min, double max, float& out) {
        if (!j.is_number()) return Fail(what + " is not a number");
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < min || v > max) {
            std::ostringstream range;
            range << what << " is out of range (" << min << " to " << max << ")";
            return Fail(range.str());
        }
        out = static_cast<float>(v);
        return true;
    }
    // The pointer leads into `object` and is good only while that JSON value lives. A missing name
    // is recorded as a fault, so this is not for optional fields.
    const Json* Field(const Json& object, const char* name) {
        const auto it = object.find(name);
        if (it == object.end()) {
            Fail(std::string("it has no \"") + name + "\"");
            return nullptr;
        }
        return &*it;
    }
    // Null stands for a file that did not exist, which differs from "" for one that was empty. The
    // name itself must be present either way.
    bool Text(const Json& object, const char* name, std::optional<std::string>& out) {
        const Json* j = Field(object, name);
        if (!j) return false;
        if (j->is_null()) out.reset();
        else if (j->is_string()) out = j->get<std::string>();
        else return Fail(std::string("\"") + name + "\" is neither text nor null");
        return true;
    }
};

// A missing file is no error: it returns an empty message with `out` reset, so callers that need
// the file must test `out` as well.
std::string ReadText(const std::string& path, std::optional<std::string>& out) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        out.reset();
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the file's stream, which has failed if the file could not be opened. An empty file
    // sets the fail bit on `text` instead, and so still gives an empty string.
    if (!in && !in.eof()) return "cannot read " + path;
    out = text.str();
    return {};
}

std::string WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing first brings out errors of buffered writes, which the destructor would swallow.
    if (!out.flush()) return "cannot write " + path;
    return {};
}

}  // namespace

// Entries are runs of equal frames: counts of 100 and 5 give 105, though there are only two
// entries.
long Replay::Frames() const {
    long frames = 0;
    for (const ReplaySteps& s : steps) frames += s.count;
    return frames;
}

// The ordered JSON type keeps the keys in the order they are set here. The three batch fields are
// written only for autoplay runs, and ParseReplay() asks for them only then. "steps" and "events"
// are made arrays up front, because an untouched value would be written as null and refused on
// reading.
std::string Replay::ToJson() const {
    nlohmann::ordered_json j;
    j["version"] = Version;
    j["mode"] = autoplay ? "autoplay" : "game";
    j["seed"] = seed;
    if (autoplay) {
        j["levels"] = levels;
        j["only_level"] = onlyLevel;
        j["max_frames"] = maxFrames;
    }
    j["screen"] = {{"width", screenWidth}, {"height", screenHeight}, {"dpi", dpi}};
    j["prefs"] = prefs ? Json(*prefs) : Json(nullptr);
    j["prefs_backup"] = prefsBackup ? Json(*prefsBackup) : Json(nullptr);
    // [seconds, frames]: a fixed frame length takes one entry.
    j["steps"] = nlohmann::ordered_json::array();
    // The float widens to a double without loss and is written with enough digits to come back as
    // the same float, so replayed frames have exactly the recorded length.
    for (const ReplaySteps& s : steps) j["steps"].push_back({s.seconds, s.count});
    // [frame, kind, pointer, x, y, screen width, screen height]
    j["events"] = nlohmann::ordered_json::array();
    for (const ReplayEvent& e : events)
        j["events"].push_back({e.frame, KindName(e.kind), e.pointerId, e.x, e.y, e.screenWidth, e.screenHeight});
    return j.dump() + "\n";
}

// Everything is read into a local replay that is moved to `out` at the very end, so a refused text
// leaves `out` as it was. The messages are worded to follow "<path> is ", which ReadReplay() puts
// in front.
std::string ParseReplay(const std::string& text, Replay& out) {
    if (std::string deep = Platform::CheckJsonNesting(text); !deep.empty()) return "not a replay: " + deep;
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {  // a syntax fault, or a number no double holds
        std::string what = e.what();
        // The library's messages open with a bracketed tag such as
        // "[json.exception.parse_error.101] "; only the words after it are kept.
        if (const auto tag = what.find("] "); tag != std::string::npos) what = what.substr(tag + 2);
        return "not a replay (invalid JSON): " + what;
    }
    if (!j.is_object()) return "not a replay: the file does not hold a JSON object";
    Reader r;
    Replay replay;
    long long n = 0;
    const Json* version = r.Field(j, "version");
    if (!version) return "not a replay: " + r.error;
    // Checked before the other fields, so that a replay of another format is reported by its
    // version and not as damaged.
    if (!version->is_number_integer() || version->get<long long>() != Replay::Version) {
        return "a replay of version " + version->dump() + ", this game reads version " +
               std::to_string(Replay::Version);
    }
    const auto fail = [&] { return "a damaged replay: " + r.error; };
    const Json* mode = r.Field(j, "mode");
    if (!mode) return fail();
    if (*mode == "autoplay") replay.autoplay = true;
    else if (*mode != "game") return "a damaged replay: \"mode\" is " + mode->dump() + ", not \"game\" or \"autoplay\"";
    const Json* seed = r.Field(j, "seed");
    if (!seed) return fail();
    // Whole() is not used here because its result is a signed 64-bit number, while a seed may take
    // the full unsigned range.
    if (!seed->is_number_unsigned()) return "a damaged replay: \"seed\" is not a whole number of 0 or more";
    replay.seed = seed->get<std::uint64_t>();
    if (replay.autoplay) {
        const Json* levels = r.Field(j, "levels");
        const Json* only = r.Field(j, "only_level");
        const Json* max = r.Field(j, "max_frames");
        // All three are looked up before this test; the message names the first one missing.
        if (!levels || !only || !max) return fail();
        if (!r.Whole(*levels, "\"levels\"", 0, INT32_MAX, n)) return fail();
        replay.levels = static_cast<int>(n);
        if (!r.Whole(*only, "\"only_level\"", -1, INT32_MAX, n)) return fail();
        replay.onlyLevel = static_cast<int>(n);
        if (!r.Whole(*max, "\"max_frames\"", -1, Replay::MaxFrames, n)) return fail();
        replay.maxFrames = static_cast<long>(n);
    }
    const Json* screen = r.Field(j, "screen");
    if (!screen) return fail();
    if (!screen->is_object()) return "a damaged replay: \"screen\" is not an object";
    {
        const Json* w = r.Field(*screen, "width");
        const Json* h = r.Field(*screen, "height");
        const Json* dpi = r.Field(*screen, "dpi");
        if (!w || !h || !dpi) return fail();
        if (!r.Whole(*w, "the screen's width", 1, Replay::MaxScreenSide, n)) return fail();
        replay.screenWidth = static_cast<int>(n);
        if (!r.Whole(*h, "the screen's height", 1, Replay::MaxScreenSide, n)) return fail();
        replay.screenHeight = static_cast<int>(n);
        if (!r.Number(*dpi, "the screen's dpi", 1, 10000, replay.dpi)) return fail();
    }
    if (!r.Text(j, "prefs", replay.prefs) || !r.Text(j, "prefs_backup", replay.prefsBackup)) return fail();

    const Json* steps = r.Field(j, "steps");
    if (!steps) return fail();
    if (!steps->is_array()) return "a damaged replay: \"steps\" is not a list";
    long total = 0;
    for (std::size_t i = 0; i < steps->size(); ++i) {
        const Json& s = (*steps)[i];
        const std::string at = "step entry " + std::to_string(i);
        if (!s.is_array() || s.size() != 2) return "a damaged replay: " + at + " is not [seconds, frames]";
        ReplaySteps entry;
        if (!r.Number(s[0], at + ": the frame length", 0, Replay::MaxFrameSeconds, entry.seconds)) return fail();
        if (!r.Whole(s[1], at + ": the frame count", 1, Replay::MaxFrames, n)) return fail();
        entry.count = static_cast<long>(n);
        // Compares by subtraction so that the sum can never overflow. With a limit of 100 and 70
        // frames so far, an entry of 40 is refused because 70 > 60. The right side cannot be
        // negative, as the count was already held to the limit.
        if (total > Replay::MaxFrames - entry.count)
            return "a damaged replay: more than " + std::to_string(Replay::MaxFrames) + " frames";
        total += entry.count;
        replay.steps.push_back(entry);
    }

    const Json* events = r.Field(j, "events");
    if (!events) return fail();
    if (!events->is_array()) return "a damaged replay: \"events\" is not a list";
    long lastFrame = 0;
    for (std::size_t i = 0; i < events->size(); ++i) {
        const Json& e = (*events)[i];
        const std::string at = "event " + std::to_string(i);
        if (!e.is_array() || e.size() != 7)
            return "a damaged replay: " + at + " is not [frame, kind, pointer, x, y, width, height]";
        ReplayEvent event;
        // An event may come after the last step (a release as the window closed); it is not delivered.
        if (!r.Whole(e[0], at + ": the frame", 0, total, n)) return fail();
        event.frame = static_cast<long>(n);
        // Deliver() stops at the first event that is not yet due, so one out of order would hold
        // up those behind it. Equal frames are fine and keep their order in the list.
        if (event.frame < lastFrame) return "a damaged replay: " + at + " comes before the event ahead of it";
        lastFrame = event.frame;
        if (!e[1].is_string() || !KindFromName(e[1].get<std::string>(), event.kind))
            return "a damaged replay: " + at + ": the kind " + e[1].dump() + " is not down, move, up or cancel";
        if (!r.Whole(e[2], at + ": the pointer", 0, Replay::MaxPointerId, n)) return fail();
        event.pointerId = static_cast<int>(n);
        // The screen size is read ahead of x and y because their limits depend on it: at a width
        // of 800, x may run from -800 to 1600.
        if (!r.Whole(e[5], at + ": the screen's width", 1, Replay::MaxScreenSide, n)) return fail();
        event.screenWidth = static_cast<int>(n);
        if (!r.Whole(e[6], at + ": the screen's height", 1, Replay::MaxScreenSide, n)) return fail();
        event.screenHeight = static_cast<int>(n);
        // A finger dragged off the window is still heard a little way out; a screen away is not a finger.
        const double w = event.screenWidth, h = event.screenHeight;
        if (!r.Number(e[3], at + ": x", -w, 2 * w, event.x) || !r.Number(e[4], at + ": y", -h, 2 * h, event.y))
            return fail();
        replay.events.push_back(event);
    }
    out = std::move(replay);
    return {};
}

std::string ReadReplay(const std::string& path, Replay& out) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "cannot read the replay " + path + ": no such file";
    if (std::filesystem::is_directory(status)) return "cannot read the replay " + path + ": it is a directory";
    const auto size = std::filesystem::file_size(path, ec);
    // Spares reading a huge file. If the size cannot be told, this check is passed over and the
    // one on the text read decides.
    if (!ec && size > Replay::MaxFileBytes)
        return "cannot read the replay " + path + ": " + std::to_string(size) + " bytes is more than a replay holds";
    std::optional<std::string> text;
    if (std::string error = ReadText(path, text); !error.empty() || !text) return "cannot read the replay " + path;
    if (text->size() > Replay::MaxFileBytes) return "cannot read the replay " + path + ": more than a replay holds";
    if (std::string error = ParseReplay(*text, out); !error.empty()) return path + " is " + error;
    return {};
}

// Either file counts as stored progress, so both are checked before anything is written. A file
// the recorded run did not have is left absent, so that the game starts from the same state.
std::string PutReplayState(const Replay& replay, const std::string& dataDir) {
    const std::string file = dataDir + "/" + std::string(Platform::PrefsStore::FileName);
    const std::string backup = file + std::string(Platform::PrefsStore::BackupSuffix);
    std::error_code ec;
    if (std::filesystem::exists(file, ec) || std::filesystem::exists(backup, ec))
        return "the replay does not play over stored progress: " + dataDir +
               " already holds some (leave out --data-dir for a scratch one, or name an empty directory)";
    if (replay.prefs)
        if (std::string error = WriteText(file, *replay.prefs); !error.empty()) return error;
    if (replay.prefsBackup)
        if (std::string error = WriteText(backup, *replay.prefsBackup); !error.empty()) return error;
    return {};
}

void TakeReplayState(const std::string& dataDir, Replay& replay) {
    const std::string file = dataDir + "/" + std::string(Platform::PrefsStore::FileName);
    // Unreadable files count as none: the game reads them the same way.
    if (!ReadText(file, replay.prefs).empty()) replay.prefs.reset();
    if (!ReadText(file + std::string(Platform::PrefsStore::BackupSuffix), replay.prefsBackup).empty())
        replay.prefsBackup.reset();
    // The screen is taken as it is at the call, so a size meant for the run must be set
    // beforehand, as RunGame() does when it plays a replay.
    replay.screenWidth = Platform::Screen::Width();
    replay.screenHeight = Platform::Screen::Height();
    replay.dpi = Platform::Screen::Dpi();
}

// The observer holds a pointer to this recorder, so it is taken off here. The UI system must
// therefore outlive the recorder.
ReplayRecorder::~ReplayRecorder() {
    if (ui) ui->SetPointerObserver({});
}

void ReplayRecorder::Listen(Platform::UISystem& system) {
    ui = &system;
    // Capturing `this` means the recorder must stay at one address once it listens.
    ui->SetPointerObserver([this](const Platform::UISystem::PendingPointer& p) {
        replay.events.push_back({frame, p.kind, p.id, p.position.x, p.position.y, Platform::Screen::Width(),
                                 Platform::Screen::Height()});
    });
}

void ReplayRecorder::Stepped(float seconds) {
    ++frame;
    if (!replay.steps.empty() && replay.steps.back().seconds == seconds) ++replay.steps.back().count;
    else replay.steps.push_back({seconds, 1});
}

// Hands over every event due by the current frame, in recorded order, and leaves `nextEvent` at
// the first later one. Call it before the frame runs.
void ReplayPlayer::Deliver(Platform::UISystem& ui) {
    for (; nextEvent < replay.events.size() && replay.events[nextEvent].frame <= frame; ++nextEvent) {
        const ReplayEvent& e = replay.events[nextEvent];
        // The UI gets the size the event was recorded under before the pointer goes in, since x
        // and y were measured against it.
        if (e.screenWidth != Platform::Screen::Width() || e.screenHeight != Platform::Screen::Height())
            ui.SetScreenSize(e.screenWidth, e.screenHeight);
        const Platform::Vector2 at{e.x, e.y};
        switch (e.kind) {
            case Kind::Down: ui.InjectPointerDown(e.pointerId, at); break;
            case Kind::Move: ui.InjectPointerMove(e.pointerId, at); break;
            case Kind::Up: ui.InjectPointerUp(e.pointerId, at); break;
            case Kind::Cancel: ui.InjectPointerCancel(e.pointerId); break;
        }
    }
}

// `run` is the entry being played and `inRun` the frames of it already done: with counts 2 and 3,
// the second call moves on to entry 1 at frame 0 of it. The entry is read without a bounds check,
// so this may be called only while steps remain; RunGame() tests Done() before each frame.
void ReplayPlayer::Stepped() {
    ++frame;
    if (++inRun >= replay.steps[run].count) {
        ++run;
        inRun = 0;
    }
}

}  // namespace Zo::Boot
