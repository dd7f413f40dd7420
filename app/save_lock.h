// One game per save: an exclusive lock on "<save>.lock", held for as long as
// the process lives. The kernel drops a flock when its process ends, however
// it ends (SIGKILL too), so a crash never leaves a stale lock behind and the
// lock file itself is never deleted (deleting it would race a new holder).
#pragma once

#include <string>

namespace purrlux {

class SaveLock {
public:
    enum class Result {
        Held,         // this process owns the save
        Busy,         // another process holds it
        Unavailable,  // no lock file can be made there (an unwritable folder)
    };

    SaveLock() = default;
    ~SaveLock();
    SaveLock(SaveLock&& other) noexcept;
    SaveLock& operator=(SaveLock&& other) noexcept;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Tries once, never waits. `problem` says why on Busy and Unavailable.
    Result acquire(const std::string& savePath, std::string& problem);
    bool held() const { return fd_ >= 0; }
    void release();

    static std::string lockPath(const std::string& savePath) { return savePath + ".lock"; }

private:
    int fd_ = -1;
};

}  // namespace purrlux
