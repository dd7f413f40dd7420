// A passive checkpoint copies committed pages from the WAL into the database
// and never blocks the writer, so the game's next commit goes ahead while it
// runs. Durability does not depend on it: a commit is safe once it is in the
// WAL, and a checkpoint killed half-way is redone from the WAL on next open.
#include "wal_checkpointer.h"

#include <sqlite3.h>

#include <utility>

namespace px {

namespace {
// A checkpoint may meet the writer's lock for a moment; wait for it briefly.
constexpr int kBusyMilliseconds = 200;
}  // namespace

WalCheckpointer::WalCheckpointer(std::string path) : path_(std::move(path)), worker_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void WalCheckpointer::request() {
    {
        const std::lock_guard lock(mutex_);
        pending_ = true;
    }
    wake_.notify_one();
}

std::uint64_t WalCheckpointer::done() const {
    const std::lock_guard lock(mutex_);
    return done_;
}

void WalCheckpointer::run() {
    sqlite3* db = nullptr;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return pending_ || stopping_; });
            // Closing the game's own connection checkpoints what is left.
            if (stopping_) break;
            pending_ = false;
        }
        if (!db && sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            db = nullptr;
            continue;
        }
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        // A fresh connection is in WAL mode only once it has read the file.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        int logFrames = 0;
        int copiedFrames = 0;
        const int rc =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
        // Finished only when it moved something (busy or not in WAL mode: not).
        if (rc != SQLITE_OK || copiedFrames <= 0) continue;
        const std::lock_guard lock(mutex_);
        ++done_;
    }
    sqlite3_close_v2(db);
}

}  // namespace px
