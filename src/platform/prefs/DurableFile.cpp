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

// Constant-initialised, so a write made by another static initialiser already sees the real calls.
SystemCalls calls{&::write, &::fsync};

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
        const ssize_t n = calls.write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrnoText("cannot write", path);
        }
        // No progress and no error: retrying would spin forever.
        if (n == 0) return "cannot write " + path + ": no bytes were written";
        data.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

// fsync interrupted by a signal has not synced: do it again.
int SyncRetrying(int fd) {
    int rc;
    do {
        rc = calls.fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Creates `path` afresh with `contents` and syncs it. Whatever was at `path` goes first: it is a
// name of our own, and opening a FIFO or a device left there would wait or write elsewhere.
std::string WriteSynced(const std::string& path, std::string_view contents) {
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText("cannot create", path);
    std::string error = WriteAll(fd, contents, path);
    if (error.empty() && SyncRetrying(fd) != 0) error = ErrnoText("cannot sync", path);
    if (::close(fd) != 0 && error.empty()) error = ErrnoText("cannot close", path);
    if (!error.empty()) ::unlink(path.c_str());
    return error;
}

std::string SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoText("cannot open directory", dir);
    std::string error;
    if (SyncRetrying(fd) != 0 && errno != EINVAL) error = ErrnoText("cannot sync directory", dir);
    ::close(fd);
    return error;
}

// Puts a complete copy of `path` at `backupPath` (through `staging`), replacing the old backup in
// one rename.
std::string MakeBackup(const std::string& path, const std::string& backupPath, const std::string& staging) {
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

ReplacePaths::ReplacePaths(const std::string& path, const std::string& backupPath)
    : path(path),
      temp(path + ".tmp"),
      backup(backupPath),
      backupStaging(backupPath.empty() ? std::string{} : backupPath + ".tmp"),
      directory(DirectoryOf(path)) {}

std::string Replace(const std::string& path, std::string_view contents, const std::string& backupPath) {
    return Replace(ReplacePaths(path, backupPath), contents);
}

std::string Replace(const ReplacePaths& paths, std::string_view contents) {
    if (std::string error = WriteSynced(paths.temp, contents); !error.empty()) return error;
    if (!paths.backup.empty()) {
        // The backup must hold the old file before the old file goes away.
        if (std::string error = MakeBackup(paths.path, paths.backup, paths.backupStaging); !error.empty()) {
            ::unlink(paths.temp.c_str());
            return error;
        }
    }
    if (::rename(paths.temp.c_str(), paths.path.c_str()) != 0) {
        std::string error = ErrnoText("cannot rename temporary file to", paths.path);
        ::unlink(paths.temp.c_str());
        return error;
    }
    return SyncDirectory(paths.directory);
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

int OpenRegular(const std::string& path, int flags, std::string& error, std::size_t* size) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot open", path);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = ErrnoText("cannot inspect", path);
    } else if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
    } else {
        if (size) *size = static_cast<std::size_t>(st.st_size);
        return fd;
    }
    ::close(fd);
    errno = EINVAL;
    return -1;
}

std::string ReadAll(const std::string& path, std::string& contents, bool& missing, std::size_t maxBytes) {
    missing = false;
    contents.clear();
    std::string error;
    std::size_t size = 0;
    const int fd = OpenRegular(path, O_RDONLY, error, &size);
    if (fd < 0) {
        missing = errno == ENOENT;
        return error;
    }
    const std::string tooBig = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    if (size > maxBytes) {
        ::close(fd);
        return tooBig;
    }
    contents.reserve(size);
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("cannot read", path);
            ::close(fd);
            contents.clear();
            return error;
        }
        // The file may grow while it is read.
        if (contents.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            contents.clear();
            return tooBig;
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return {};
}

SystemCalls DefaultSystemCalls() { return {&::write, &::fsync}; }

SystemCalls SetSystemCalls(SystemCalls replacement) {
    const SystemCalls previous = calls;
    calls = replacement;
    return previous;
}

}  // namespace Platform::DurableFile
