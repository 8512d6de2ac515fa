#include "platform/prefs/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace Platform::DurableFile {
namespace {

std::string ErrnoText(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string WriteAll(int fd, std::string_view data, const std::string& path) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrnoText("cannot write", path);
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

// Creates (or truncates) `path` with `contents` and syncs it.
std::string WriteSynced(const std::string& path, std::string_view contents) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText("cannot create", path);
    std::string error = WriteAll(fd, contents, path);
    if (error.empty() && ::fsync(fd) != 0) error = ErrnoText("cannot sync", path);
    if (::close(fd) != 0 && error.empty()) error = ErrnoText("cannot close", path);
    if (!error.empty()) ::unlink(path.c_str());
    return error;
}

std::string SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoText("cannot open directory", dir);
    std::string error;
    if (::fsync(fd) != 0 && errno != EINVAL) error = ErrnoText("cannot sync directory", dir);
    ::close(fd);
    return error;
}

// Puts a complete copy of `path` at `backupPath`, replacing the old backup in one rename.
std::string MakeBackup(const std::string& path, const std::string& backupPath) {
    const std::string staging = backupPath + ".tmp";
    ::unlink(staging.c_str());
    if (::link(path.c_str(), staging.c_str()) != 0) {
        if (errno == ENOENT) return {};  // nothing to back up yet
        // Some file systems have no hard links: fall back to a synced copy.
        std::string contents;
        bool missing = false;
        if (std::string error = ReadAll(path, contents, missing); !error.empty()) {
            return missing ? std::string{} : error;
        }
        if (std::string error = WriteSynced(staging, contents); !error.empty()) return error;
    }
    if (::rename(staging.c_str(), backupPath.c_str()) != 0) {
        std::string error = ErrnoText("cannot rename backup to", backupPath);
        ::unlink(staging.c_str());
        return error;
    }
    return {};
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

}  // namespace

std::string Replace(const std::string& path, std::string_view contents, const std::string& backupPath) {
    const std::string temp = path + ".tmp";
    if (std::string error = WriteSynced(temp, contents); !error.empty()) return error;
    if (!backupPath.empty()) {
        // The backup must hold the old file before the old file goes away.
        if (std::string error = MakeBackup(path, backupPath); !error.empty()) {
            ::unlink(temp.c_str());
            return error;
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string error = ErrnoText("cannot rename temporary file to", path);
        ::unlink(temp.c_str());
        return error;
    }
    return SyncDirectory(DirectoryOf(path));
}

std::string MoveAside(const std::string& path, std::string& movedTo) {
    const std::string base = path + ".damaged-" + UtcStamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // link + unlink never replaces an existing file, unlike rename.
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                std::string error = ErrnoText("cannot remove", path);
                ::unlink(candidate.c_str());
                return error;
            }
            movedTo = candidate;
            SyncDirectory(DirectoryOf(path));
            return {};
        }
        if (errno == EEXIST) continue;
        // No hard links here: rename, after checking the name is free.
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), candidate.c_str()) != 0) return ErrnoText("cannot move aside", path);
        movedTo = candidate;
        SyncDirectory(DirectoryOf(path));
        return {};
    }
    return "cannot find a free name to move aside " + path;
}

std::string ReadAll(const std::string& path, std::string& contents, bool& missing) {
    missing = false;
    contents.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return ErrnoText("cannot open", path);
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string error = ErrnoText("cannot read", path);
            ::close(fd);
            return error;
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return {};
}

}  // namespace Platform::DurableFile
