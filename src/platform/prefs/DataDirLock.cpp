#include "platform/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace Platform {
namespace {

std::string ErrnoText(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The holder writes its process id into the file, so that the refusal can name it.
std::string HolderText(int fd) {
    char buffer[24];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    long pid = 0;
    const auto [end, ec] = std::from_chars(buffer, buffer + n, pid);
    if (ec != std::errc{} || pid <= 0) return {};
    return " (process " + std::to_string(pid) + ")";
}

// Only a hint for that message: the lock holds whether or not the note lands.
bool NoteHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
}

}  // namespace

DataDirLock::~DataDirLock() { Release(); }

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

std::string DataDirLock::Acquire(const std::string& dir) {
    Release();
    const std::string path = dir + "/" + std::string(FileName);
    // O_NONBLOCK: a FIFO put there must not hold the game at its start.
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (file < 0) return ErrnoText("cannot open the lock file", path);
    struct stat st {};
    if (::fstat(file, &st) != 0) {
        std::string error = ErrnoText("cannot inspect the lock file", path);
        ::close(file);
        return error;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(file);
        return "the lock file " + path + " is not a regular file";
    }
    int rc;
    do {
        rc = ::flock(file, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        std::string error = errno == EWOULDBLOCK ? dir + " is in use by another game" + HolderText(file)
                                                 : ErrnoText("cannot lock", path);
        ::close(file);
        return error;
    }
    NoteHolder(file);
    fd = file;
    return {};
}

void DataDirLock::Release() {
    if (fd < 0) return;
    ::close(fd);  // closing the only descriptor of the open file drops the flock
    fd = -1;
}

}  // namespace Platform
