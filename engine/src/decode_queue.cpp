// Prefetched picture decodes (see decode_queue.h).
#include "decode_queue.h"

namespace px::detail {

void PendingDecode::run() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Test and change to Running share one lock, so two callers can't both start the same
        // decode.
        if (state != State::Waiting) return;
        state = State::Running;
    }
    Image pixels;
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path);
    const bool ok = bytes && decodeImageAsStored(*bytes, pixels);
    countDecode();
    {
        // Pixels, result and state change together under the lock; a failed read or decode also
        // ends as Finished, with decoded false, so waiters still wake.
        const std::lock_guard<std::mutex> lock(mutex);
        image = std::move(pixels);
        decoded = ok;
        state = State::Finished;
    }
    finished.notify_all();
}

DecodeQueue::DecodeQueue(bool worker) {
    // thread_ is declared last, so the mutex, condition and queue that serve() uses already exist
    // when it starts.
    if (worker) thread_ = std::thread([this] { serve(); });
}

DecodeQueue::~DecodeQueue() {
    {
        // Without the lock, the worker could test stopping_, miss the notify and sleep forever,
        // hanging the join.
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // Decodes still queued stay Waiting: their textures decode them on first use.
}

void DecodeQueue::push(std::shared_ptr<PendingDecode> decode) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(decode));
    }
    wake_.notify_one();
}

bool DecodeQueue::runOne() {
    while (std::shared_ptr<PendingDecode> next = pop(false)) {
        // Pictures dropped or already drawn since their prefetch cost nothing.
        if (next.use_count() == 1) continue;
        next->run();
        return true;
    }
    return false;
}

std::shared_ptr<PendingDecode> DecodeQueue::pop(bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait) wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Stopping wins over a non-empty queue: nullptr ends serve() with entries left.
    if (stopping_ || queue_.empty()) return nullptr;
    std::shared_ptr<PendingDecode> next = std::move(queue_.front());
    queue_.pop_front();
    return next;
}

void DecodeQueue::serve() {
    while (std::shared_ptr<PendingDecode> next = pop(true)) {
        // A count of 1 means only next still holds the decode, so nobody wants its pixels.
        if (next.use_count() > 1) next->run();
    }
}

}  // namespace px::detail
