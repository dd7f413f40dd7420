// Pictures decoded ahead of their first draw (TextureCache::prefetch): a
// queue of pending decodes served by one worker thread, or by the frame
// thread one picture at a time where there are no threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "px/texture.h"

namespace px::detail {

// Counts one decode for Texture::decodeCount, from any thread.
void countDecode();
// The whole file, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& fullPath);

// One picture's decode, shared by the texture that wants it and whoever
// decodes it. The texture takes it over itself if nobody has started.
struct PendingDecode {
    enum class State { Waiting, Running, Finished, TakenOver };

    explicit PendingDecode(std::string fullPath) : path(std::move(fullPath)) {}

    // Reads and decodes on the calling thread unless the texture took it over first.
    void run();

    const std::string path;
    std::mutex mutex;
    std::condition_variable finished;
    State state = State::Waiting;
    Image image;
    bool decoded = false;
};

class DecodeQueue {
public:
    // Worker: a thread serves the queue. Otherwise runOne() does.
    explicit DecodeQueue(bool worker);
    ~DecodeQueue();
    DecodeQueue(const DecodeQueue&) = delete;
    DecodeQueue& operator=(const DecodeQueue&) = delete;

    void push(std::shared_ptr<PendingDecode> decode);
    // Decodes the oldest waiting picture on this thread; false when none waited.
    bool runOne();

private:
    std::shared_ptr<PendingDecode> pop(bool wait);
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<PendingDecode>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace px::detail
