// Moves a save store's write-ahead log into the database file on a worker
// thread, so the frame that commits never waits for it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace px {

class WalCheckpointer {
public:
    // The worker opens its own connection to `path` when first woken.
    explicit WalCheckpointer(std::string path);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Asks for one checkpoint soon; requests made before it starts merge.
    void request();
    // Checkpoints finished so far.
    std::uint64_t done() const;

private:
    void run();

    const std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    std::uint64_t done_ = 0;
    std::thread worker_;
};

}  // namespace px
