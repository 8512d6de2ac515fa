#pragma once
#include <string>
#include <string_view>

namespace Platform {

// One game at a time per data directory: two writers of the same prefs.json would each write
// back what they loaded and undo the other's progress. The lock is an flock on <dir>/lastspot.lock,
// held until Release or destruction; the kernel drops it when the process ends, however it ends.
// flock belongs to the open file, not the process, so a second DataDirLock on the same directory
// conflicts even within one process. The file stays behind: removing it would let a game that
// opened it just before take a lock nobody else sees.
class DataDirLock {
public:
    static constexpr std::string_view FileName = "lastspot.lock";

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(DataDirLock&& other) noexcept : fd(other.fd) { other.fd = -1; }
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock of the existing directory `dir` without waiting. Returns an error message,
    // empty on success; a directory held by another game says "<dir> is in use by another game".
    std::string Acquire(const std::string& dir);
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

}  // namespace Platform
