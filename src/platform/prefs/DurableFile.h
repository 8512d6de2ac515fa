#pragma once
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

// Renames `path` to `path` + ".damaged-<UTC time>" (with "-2", "-3"... if taken) without
// replacing anything. Returns an error message, empty on success; `movedTo` gets the new name.
std::string MoveAside(const std::string& path, std::string& movedTo);

// Reads the whole file. Returns an error message, empty on success; `missing` tells a file
// that is not there from one that cannot be read.
std::string ReadAll(const std::string& path, std::string& contents, bool& missing);

}  // namespace Platform::DurableFile
