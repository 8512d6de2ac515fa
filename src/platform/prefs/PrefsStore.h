#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/prefs/DurableFile.h"

namespace Platform {

// The player's stored preferences: string keys to int, float or string values, like PlayerPrefs.
// File-backed stores keep one JSON file, <dataDir>/prefs.json, written durably (temporary file,
// sync, atomic rename; the previous file kept as prefs.json.bak). On its own a store writes each
// change before the call returns; plugged into an engine (PrefsSystem) it defers them, and the
// engine writes once at the end of the frame. A damaged file is moved aside and reported, never
// overwritten. Main thread only.
class PrefsStore {
public:
    using Logger = std::function<void(std::string_view line)>;

    static constexpr std::string_view FileName = "prefs.json";
    static constexpr std::string_view BackupSuffix = ".bak";
    static constexpr int FormatVersion = 1;

    // An empty logger logs to the engine log.
    // In memory only, for tests and tools that must not touch the player's data.
    explicit PrefsStore(Logger logger = {});
    // Backed by <dataDir>/prefs.json, loaded now. The directory must exist (see ResolveDataDir).
    explicit PrefsStore(std::string dataDir, Logger logger = {});

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    PrefsStore(PrefsStore&&) = default;
    PrefsStore& operator=(PrefsStore&&) = default;
    ~PrefsStore();

    bool HasKey(std::string_view key) const;
    // A key that is absent, or holds another kind of value, reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each writes the file at once (or, with writes deferred, marks the store for the next Save),
    // and only if the stored value really changes.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes what is pending: deferred changes, or a write that failed earlier; a no-op when the
    // file is up to date. True when the file holds every change (always true in memory).
    bool Save();

    // While deferred, changes stay in memory until Save() or WriteChanges(): the engine's frame
    // end makes them one durable write however many changes a frame made. Turning it off writes
    // what is pending.
    void SetWritesDeferred(bool deferred);
    // Writes when a change came since the last write was tried; what the frame end calls. A write
    // that failed is tried again at the next change (as a store writing at once does), not every
    // frame; Save() tries it at once. True when the file holds every change.
    bool WriteChanges();
    bool WritesDeferred() const { return deferred; }
    // Durable writes tried so far (each a temporary file, sync and rename), failed ones included.
    long WriteCount() const { return writeCount; }

    // Groups several changes into one durable write, made when the last open batch ends (or, with
    // writes deferred, at the next Save), so a crash leaves all of them or none. The store must
    // not move while a batch is open.
    class [[nodiscard]] Batch {
    public:
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        Batch(Batch&& other) noexcept : store(other.store) { other.store = nullptr; }
        Batch& operator=(Batch&&) = delete;
        ~Batch();

    private:
        friend class PrefsStore;
        explicit Batch(PrefsStore* owner) : store(owner) {}
        PrefsStore* store;
    };
    Batch BeginBatch();

    bool IsPersistent() const { return !filePath.empty(); }
    const std::string& FilePath() const { return filePath; }
    const std::string& BackupPath() const { return backupPath; }
    bool HasUnsavedChanges() const { return dirty; }
    // Why the last write failed; empty once a write succeeds.
    const std::string& LastError() const { return lastError; }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    void Changed();
    bool Write();
    void LogLine(std::string_view line) const;

    std::map<std::string, Value, std::less<>> values;
    // Entries this build cannot read (another kind, a newer build's): written back untouched.
    std::map<std::string, std::string, std::less<>> keptRaw;
    std::string filePath;
    std::string backupPath;
    DurableFile::ReplacePaths pathsWithBackup;
    DurableFile::ReplacePaths pathsWithoutBackup;
    std::string writeText;  // the last write's text: its room is used again
    Logger logger;
    std::string lastError;
    // Set when a damaged file could not be moved aside: writing would destroy it.
    std::string writesBlocked;
    long writeCount = 0;
    int batchDepth = 0;
    bool deferred = false;
    bool dirty = false;
    bool changedSinceWrite = false;  // a change no write has tried yet
    bool mainFileGood = false;  // the file on disk is one we loaded or wrote: fit to back up
};

}  // namespace Platform
