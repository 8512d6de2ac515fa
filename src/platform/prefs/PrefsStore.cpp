/*
 * Keeps preferences in two sorted maps, one of typed values and one of raw JSON text for entries
 * it could not read, and saves both in one JSON file. Loading tries the main file, then the
 * backup, and moves damaged files aside. Setters and deletes update the maps and then call
 * Changed, which writes at once or leaves the work to the end of a batch, Save or WriteChanges. A
 * key is in at most one of the two maps, and both the setters and Write rely on that.
 */
#include "platform/prefs/PrefsStore.h"

#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/core/JsonNesting.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/prefs/DurableFile.h"

namespace Platform {
namespace {

using Json = nlohmann::json;

// These names are part of the file format, shared by ReadEntry and Write. Renaming one would turn
// entries in existing files into unknown kinds, kept but no longer readable by key.
constexpr const char* IntKind = "int";
constexpr const char* FloatKind = "float";
constexpr const char* StringKind = "string";

struct ParsedFile {
    std::map<std::string, std::variant<int, float, std::string>, std::less<>> values;
    std::map<std::string, std::string, std::less<>> keptRaw;
    std::vector<std::string> skipped;  // "key" (why), for the log
};


// Accepts whole numbers too, so {"float": 3} reads as 3. A number such as 1e39 fits a double but
// exceeds the float maximum of about 3.4e38, so it is refused before the cast.
std::optional<float> FloatFromJson(const Json& j) {
    if (j.is_number()) {
        // Beyond the float range is no float this game wrote.
        const double d = j.get<double>();
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
        return static_cast<float>(d);
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

// The library parses a non-negative integer as unsigned and a negative one as signed, so each gets
// its own range check before the cast: 2147483647 passes, 2147483648 is refused. Even 3.0 is
// refused, being a float to the library.
std::optional<int> IntFromJson(const Json& j) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
        return std::nullopt;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            return static_cast<int>(v);
        }
    }
    return std::nullopt;
}

// Indent -1 gives the compact one-line form. The replace handler puts U+FFFD in place of invalid
// UTF-8 instead of throwing.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Reads one entry of "values"; returns why it was skipped, empty when it was read.
std::string ReadEntry(const std::string& key, const Json& entry, ParsedFile& out) {
    if (!entry.is_object() || entry.size() != 1) return "not an object with one kind";
    // The element must outlive this line: items() makes a temporary proxy, and a binding to its
    // dereferenced iterator dangles once the statement ends.
    const auto first = entry.begin();
    const std::string& kind = first.key();
    const Json& value = first.value();
    if (kind == IntKind) {
        if (auto v = IntFromJson(value)) {
            out.values[key] = *v;
            return {};
        }
        return "int out of range or not an integer";
    }
    if (kind == FloatKind) {
        if (auto v = FloatFromJson(value)) {
            out.values[key] = *v;
            return {};
        }
        return "float out of range or not a number";
    }
    if (kind == StringKind) {
        if (value.is_string()) {
            out.values[key] = value.get<std::string>();
            return {};
        }
        return "string is not a string";
    }
    return "unknown kind \"" + kind + "\"";
}

// Drops the library's "[json.exception.parse_error.101] " tag; the rest says where and why.
std::string LibraryMessage(const Json::exception& e) {
    std::string what = e.what();
    if (const auto close = what.find("] "); what.starts_with("[json.") && close != std::string::npos) {
        what.erase(0, close + 2);
    }
    return what;
}

// Returns why the file cannot be used, empty on success.
std::string ParsePrefs(const std::string& text, ParsedFile& out) {
    if (text.empty()) return "empty file";
    // Checked before parsing: the entries kept as they are get written out again.
    if (std::string deep = CheckJsonNesting(text); !deep.empty()) return "invalid JSON: " + deep;
    // Whatever the library finds wrong (bad syntax, a number beyond the double range, ...) makes
    // the file damaged.
    try {
        const Json doc = Json::parse(text);
        if (!doc.is_object()) return std::string("top level is ") + doc.type_name() + ", not an object";
        const auto version = doc.find("version");
        if (version == doc.end() || !version->is_number_integer()) return "no integer \"version\"";
        // Compared at 64 bits in the number's own signedness, because narrowing to int first could
        // let 4294967297 pass as version 1.
        const bool supported = version->is_number_unsigned()
                                   ? version->get<std::uint64_t>() == static_cast<std::uint64_t>(PrefsStore::FormatVersion)
                                   : version->get<std::int64_t>() == PrefsStore::FormatVersion;
        if (!supported) {
            return "unsupported version " + version->dump();
        }
        const auto entries = doc.find("values");
        if (entries == doc.end() || !entries->is_object()) return "no \"values\" object";
        for (const auto& [key, entry] : entries->items()) {
            // One bad entry does not condemn the file: its JSON goes to keptRaw for Write to put
            // back. ReadEntry stores nothing when it returns a reason, so the key does not land in
            // both maps.
            if (std::string why = ReadEntry(key, entry, out); !why.empty()) {
                out.keptRaw[key] = Dump(entry);
                out.skipped.push_back("\"" + key + "\" (" + why + ")");
            }
        }
    } catch (const Json::exception& e) {
        out = {};
        return "invalid JSON: " + LibraryMessage(e);
    }
    return {};
}

// Returns why the file cannot be used, empty on success; `missing` for no file at all.
std::string LoadFile(const std::string& path, ParsedFile& out, bool& missing) {
    std::string text;
    if (std::string error = DurableFile::ReadAll(path, text, missing); !error.empty()) return error;
    return ParsePrefs(text, out);
}

// Dumping with the library's default strict handler throws a type_error on invalid UTF-8, so the
// dump serves as the check and its text is discarded.
bool IsValidUtf8(std::string_view s) {
    try {
        (void)Json(s).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

}  // namespace

// Leaves filePath empty, which makes IsPersistent false and lets Write succeed without touching
// the disk.
PrefsStore::PrefsStore(Logger logger) : logger(std::move(logger)) {}

PrefsStore::PrefsStore(std::string dataDir, Logger logger) : logger(std::move(logger)) {
    // An empty name means the current directory. Trailing slashes are dropped, so saves// gives
    // saves/prefs.json, while a lone / stays as it is.
    if (dataDir.empty()) dataDir = ".";
    while (dataDir.size() > 1 && dataDir.back() == '/') dataDir.pop_back();
    filePath = dataDir + "/" + std::string(FileName);
    backupPath = filePath + std::string(BackupSuffix);
    pathsWithBackup = DurableFile::ReplacePaths(filePath, backupPath);
    pathsWithoutBackup = DurableFile::ReplacePaths(filePath, {});
    Load();
}

PrefsStore::~PrefsStore() = default;

void PrefsStore::LogLine(std::string_view line) const {
    if (logger) {
        logger(line);
    } else {
        Log(line);
    }
}

// One log line tells the whole story of a load that did not go plainly.
void PrefsStore::Load() {
    ParsedFile parsed;
    bool mainMissing = false;
    const std::string mainError = LoadFile(filePath, parsed, mainMissing);
    if (mainError.empty()) {
        mainFileGood = true;
    } else {
        std::string line = "Prefs: ";
        if (mainMissing) {
            line += filePath + " is missing";
        } else {
            // Any failure but a missing file counts as damage, so bad JSON, an unsupported version
            // and a file that cannot be opened are treated alike.
            line += filePath + " is damaged (" + mainError + ")";
            std::string movedTo;
            if (std::string error = DurableFile::MoveAside(filePath, movedTo); error.empty()) {
                line += "; moved it aside to " + movedTo;
            } else {
                // Write checks this and gives up before touching the disk, so the damaged file
                // survives and later changes stay in memory only.
                writesBlocked = "damaged " + filePath + " could not be moved aside";
                line += "; could not move it aside (" + error + "), so changes will not be saved";
            }
        }

        parsed = {};
        bool backupMissing = false;
        const std::string backupError = LoadFile(backupPath, parsed, backupMissing);
        if (backupError.empty()) {
            line += "; loaded the backup " + backupPath;
        } else if (backupMissing) {
            if (mainMissing) return;  // first run: nothing to say
            line += "; no backup, starting with defaults";
        } else {
            parsed = {};
            line += "; the backup " + backupPath + (mainMissing ? " is damaged (" : " is damaged too (") +
                    backupError + ")";
            // Moved aside as well, or the next write would replace it with the new file.
            std::string movedTo;
            if (std::string error = DurableFile::MoveAside(backupPath, movedTo); error.empty()) {
                line += ", moved it aside to " + movedTo;
            } else {
                writesBlocked = "damaged " + backupPath + " could not be moved aside";
                line += ", could not move it aside (" + error + "), so changes will not be saved";
            }
            line += "; starting with defaults";
        }
        LogLine(line);
    }

    if (!parsed.skipped.empty()) {
        std::string line = "Prefs: " + filePath + ": kept " + std::to_string(parsed.skipped.size()) +
                           " unreadable value(s) as they are and skipped them:";
        constexpr size_t MaxListed = 5;
        for (size_t i = 0; i < parsed.skipped.size() && i < MaxListed; ++i) line += " " + parsed.skipped[i];
        if (parsed.skipped.size() > MaxListed) {
            line += " and " + std::to_string(parsed.skipped.size() - MaxListed) + " more";
        }
        LogLine(line);
    }
    // Loading does not set dirty, so values recovered from the backup reach the main file only
    // with the next change; until then Save has nothing to do.
    values = std::move(parsed.values);
    keptRaw = std::move(parsed.keptRaw);
}

// Looks at readable values only: a key held in keptRaw counts as absent although Write still saves
// it.
bool PrefsStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values.find(key);
    if (it == values.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        // Same kind and same value means no write. A key holding float 5 does not match here, so
        // setting int 5 replaces it and counts as a change.
        if (const int* old = std::get_if<int>(&it->second); old && *old == value) return;
        it->second = value;
    } else {
        values.emplace(std::string(key), value);
        // The new value takes over from an unreadable entry of the same name; otherwise Write
        // would put the key in the file twice. The branch above needs no erase, since its key
        // cannot be in keptRaw.
        keptRaw.erase(std::string(key));
    }
    Changed();
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        // Bitwise, so that 0 and -0 differ and NaN equals itself.
        const float* old = std::get_if<float>(&it->second);
        if (old && std::bit_cast<std::uint32_t>(*old) == std::bit_cast<std::uint32_t>(value)) return;
        it->second = value;
    } else {
        values.emplace(std::string(key), value);
        keptRaw.erase(std::string(key));
    }
    Changed();
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        // Checked before the UTF-8 test, so setting the same bad string again neither logs nor
        // writes.
        if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == value) return;
    }
    if (IsPersistent() && !IsValidUtf8(value)) {
        LogLine("Prefs: \"" + std::string(key) +
                "\" is not valid UTF-8; its bad bytes are saved as U+FFFD replacement characters");
    }
    if (it != values.end()) {
        it->second = std::string(value);
    } else {
        values.emplace(std::string(key), std::string(value));
        keptRaw.erase(std::string(key));
    }
    Changed();
}

void PrefsStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    // Looks in both maps, so an unreadable entry can be deleted even though HasKey reports it
    // absent.
    const auto raw = keptRaw.find(key);
    if (it == values.end() && raw == keptRaw.end()) return;
    if (it != values.end()) values.erase(it);
    if (raw != keptRaw.end()) keptRaw.erase(raw);
    Changed();
}

void PrefsStore::DeleteAll() {
    if (values.empty() && keptRaw.empty()) return;
    values.clear();
    keptRaw.clear();
    Changed();
}

bool PrefsStore::Save() {
    // A failed write leaves dirty set, so calling this again retries it. Deferral and open batches
    // do not hold it back: inside a batch it writes the changes made so far.
    if (!dirty) return true;
    return Write();
}

bool PrefsStore::WriteChanges() {
    // After a failed write changedSinceWrite is false while dirty is still true, so this returns
    // false without another try until a new change arrives.
    if (changedSinceWrite) return Write();
    return !dirty;
}

void PrefsStore::SetWritesDeferred(bool on) {
    if (deferred == on) return;
    deferred = on;
    if (!deferred && batchDepth == 0 && dirty) Write();
}

PrefsStore::Batch PrefsStore::BeginBatch() {
    // A count rather than a flag, so batches may nest: with two open, the first to end lowers it
    // from 2 to 1 and writes nothing.
    ++batchDepth;
    return Batch(this);
}

PrefsStore::Batch::~Batch() {
    if (!store) return;
    // The decrement stands first in the condition so that it happens whatever the other tests
    // give. Testing dirty also retries a write that failed before the batch.
    if (--store->batchDepth == 0 && store->dirty && !store->deferred) store->Write();
}

// Call this after the maps are updated, because Write may run right here and saves what they hold.
// A failed write leaves dirty set but not changedSinceWrite.
void PrefsStore::Changed() {
    dirty = true;
    changedSinceWrite = true;
    if (batchDepth == 0 && !deferred) Write();
}

bool PrefsStore::Write() {
    // Cleared before the outcome is known, so WriteChanges does not retry a failing disk every
    // frame.
    changedSinceWrite = false;
    if (!IsPersistent()) {
        dirty = false;
        return true;
    }
    // Here dirty stays set, so HasUnsavedChanges keeps reporting the changes. Nothing is logged,
    // as Load has already said they will not be saved.
    if (!writesBlocked.empty()) {
        lastError = writesBlocked;
        return false;
    }

    // The document as the library indents it, written by hand so that kept entries go out as
    // they came in: indenting them would add two spaces per level of nesting to every line.
    std::string& text = writeText;
    text.clear();
    text += "{\n  \"values\": {";
    // Merges two maps sorted by key into one sorted list: values a and c with kept b come out as
    // a, b, c. No key is in both maps, so ties need no rule.
    auto next = values.begin();
    auto kept = keptRaw.begin();
    bool first = true;
    while (next != values.end() || kept != keptRaw.end()) {
        const bool fromKept = next == values.end() || (kept != keptRaw.end() && kept->first < next->first);
        text += first ? "\n    " : ",\n    ";
        first = false;
        if (fromKept) {
            JsonText::AppendString(text, kept->first);
            text += ": ";
            text += kept->second;
            ++kept;
            continue;
        }
        const auto& [key, value] = *next;
        JsonText::AppendString(text, key);
        // An int 5 under coins becomes "coins": { "int": 5 }, spread over three lines; the kind
        // name lets ReadEntry restore the same type.
        text += ": {\n      \"";
        if (const int* i = std::get_if<int>(&value)) {
            text += IntKind;
            text += "\": ";
            JsonText::AppendInt(text, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            text += FloatKind;
            text += "\": ";
            // JSON has no NaN or infinity, so those floats are stored by name.
            if (std::isnan(*f)) JsonText::AppendString(text, "nan");
            else if (std::isinf(*f)) JsonText::AppendString(text, *f > 0 ? "inf" : "-inf");
            else JsonText::AppendDouble(text, static_cast<double>(*f));
        } else {
            text += StringKind;
            text += "\": ";
            JsonText::AppendString(text, std::get<std::string>(value));
        }
        text += "\n    }";
        ++next;
    }
    text += first ? "}" : "\n  }";
    text += ",\n  \"version\": ";
    JsonText::AppendInt(text, FormatVersion);
    text += "\n}\n";

    ++writeCount;
    // Replace makes the backup from the file now at filePath, so that is asked for only when this
    // store has loaded or written it. After a load from the backup, the first write thus leaves
    // that backup in place.
    const std::string error = DurableFile::Replace(mainFileGood ? pathsWithBackup : pathsWithoutBackup, text);
    if (!error.empty()) {
        // Log the first failure of a run of them; the change stays in memory for the next try.
        if (lastError.empty()) LogLine("Prefs: cannot save " + filePath + ": " + error);
        lastError = error;
        return false;
    }
    if (!lastError.empty()) LogLine("Prefs: saved " + filePath + " again");
    lastError.clear();
    dirty = false;
    mainFileGood = true;
    return true;
}

}  // namespace Platform
