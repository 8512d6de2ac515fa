#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// File operations that leave either the old or the new contents on disk, never a mix, even if
// the process dies or the power goes at any point. POSIX only (rename, link, fsync).
namespace Platform::DurableFile {

// Writes `contents` to `path` through a temporary file in the same directory (flushed and
// synced), then renames it over `path` and syncs the directory. When `backupPath` is not empty
// and `path` exists, the old file becomes `backupPath` first (a hard link, or a synced copy where
// links are not supported), so the backup is always a complete earlier file.
// Returns an error message, empty on success.
std::string Replace(const std::string& path, std::string_view contents, const std::string& backupPath);

// The names one Replace goes through, worked out once for a file written again and again, so
// that a write makes no new names (and no allocation when it succeeds).
struct ReplacePaths {
    ReplacePaths() = default;
    ReplacePaths(const std::string& path, const std::string& backupPath);
    std::string path;
    std::string temp;           // path + ".tmp"
    std::string backup;         // empty: no backup
    std::string backupStaging;  // backup + ".tmp"
    std::string directory;      // synced after the rename
};
std::string Replace(const ReplacePaths& paths, std::string_view contents);

// Renames `path` to `path` + ".damaged-<UTC time>" (with "-2", "-3"... if taken) without
// replacing anything. Returns an error message, empty on success; `movedTo` gets the new name.
std::string MoveAside(const std::string& path, std::string& movedTo);

// Opens `path` with `flags` without waiting (a FIFO or a device must never hold the game) and
// keeps it only if it is a regular file; a file made by O_CREAT gets mode 0644. Returns the
// descriptor, or -1 with `error` set and errno ENOENT when nothing is at `path`. `size` gets the
// file's size.
int OpenRegular(const std::string& path, int flags, std::string& error, std::size_t* size = nullptr);

// Far above anything the game writes; a bigger file is not one of ours.
inline constexpr std::size_t MaxReadBytes = std::size_t{16} << 20;

// Reads the whole file. Returns an error message, empty on success; `missing` tells a file
// that is not there from one that cannot be read. Only a regular file of at most `maxBytes` is
// read: anything else (a FIFO, a device, a directory) is refused at once, without waiting on it.
std::string ReadAll(const std::string& path, std::string& contents, bool& missing,
                    std::size_t maxBytes = MaxReadBytes);

// The system calls behind every write, so that tests can make them fail the way a full disk, an
// I/O error or a signal would.
struct SystemCalls {
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
};
SystemCalls DefaultSystemCalls();
// Puts `calls` in use and returns the ones used so far. Main thread only.
SystemCalls SetSystemCalls(SystemCalls calls);

}  // namespace Platform::DurableFile
