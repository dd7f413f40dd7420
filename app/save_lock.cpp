// The save lock (see save_lock.h).
#include "app/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace purrlux {

// Keeps one flock alive through a single owned descriptor, fd_, where -1 means nothing is held.
// acquire stores the descriptor only once the lock is won; a move hands it over and leaves -1
// behind, and release, which the destructor also calls, closes it.
SaveLock::~SaveLock() {
    release();
}

SaveLock::SaveLock(SaveLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

SaveLock::Result SaveLock::acquire(const std::string& savePath, std::string& problem) {
    // A lock already held is dropped first, so a failed call leaves this object holding nothing.
    release();
    const std::string path = lockPath(savePath);
    // O_CLOEXEC: a browser started for sharing must not inherit the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = "cannot create " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, and both the Busy test and the message need the value flock
        // left.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            problem = "another Purrlux is already playing the save " + savePath;
            return Result::Busy;
        }
        problem = "cannot lock " + path + ": " + std::strerror(error);
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Held;
}

void SaveLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the flock
    fd_ = -1;
}

}  // namespace purrlux
