#include "platform/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/prefs/DurableFile.h"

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
    std::string error;
    const int file = DurableFile::OpenRegular(path, O_RDWR | O_CREAT | O_NOFOLLOW, error);
    if (file < 0) return "cannot use the lock file: " + error;
    int rc;
    do {
        rc = ::flock(file, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        error = errno == EWOULDBLOCK ? dir + " is in use by another game" + HolderText(file)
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
