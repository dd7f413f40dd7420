// The desktop save as the player's game opens it: a damaged file is set
// aside by the store and the newest backup that loads cleanly takes its
// place; what the player should be told comes back as notices (toasts).
#pragma once

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "px/store.h"

namespace px {
class Engine;
class Log;
}  // namespace px

namespace purrlux {

std::unique_ptr<px::SqliteStore> openSave(const std::string& path, px::Log& log,
                                          std::vector<std::string>& notices);

// The toast when saving does not work: what and where.
std::string cannotSaveNotice(const std::string& path);

// Whether the store holds a complete save worth a backup.
bool holdsCompleteSave(const px::KeyValueStore& store);

// Flushes the engine's store and backs the save at `storePath` up now (a
// store without a complete save is not worth one), logging the file, its
// size and the time it took. False when no backup was made.
bool takeBackup(px::Engine& engine, const std::string& storePath, const std::string& reason);

// Backups taken on a thread of their own, for the one after each hour of
// play: copying the save takes tens of milliseconds, too long for a frame.
// A request flushes the store on the caller's (frame) thread first, exactly
// as takeBackup does, so the copy, read through its own SQLite connection,
// holds at least everything the game had written; then the worker copies
// and prunes. The engine's log belongs to the frame thread: the worker's
// lines wait until passLog writes them. Destroying it finishes a copy
// already asked for, so quitting right after a request loses nothing.
class BackgroundBackups {
public:
    explicit BackgroundBackups(std::string storePath);
    ~BackgroundBackups();
    BackgroundBackups(const BackgroundBackups&) = delete;
    BackgroundBackups& operator=(const BackgroundBackups&) = delete;

    // False when nothing was queued: no complete save, or the previous copy
    // is still waiting to start. Dropping that second request loses nothing:
    // this call has already flushed the store, and the waiting copy reads
    // the file when it starts, so it holds everything the second one would
    // have (a second copy would be the same save under a later name, taking
    // a place among the backups kept).
    bool request(px::Engine& engine, const std::string& reason);
    // Writes the lines of finished copies to `log`; one atomic read when
    // there are none, so it is called every frame.
    void passLog(px::Log& log);
    // Until every requested copy is finished.
    void waitIdle();

private:
    struct Job {
        std::tm localNow{};
        std::string reason;
    };
    struct Line {
        bool ok = false;
        std::string text;
    };
    void run();

    const std::string storePath_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> queued_;
    bool copying_ = false;
    bool stopping_ = false;
    std::vector<Line> finished_;
    std::atomic<bool> hasFinished_{false};
    std::thread worker_;  // last: it starts once everything above exists
};

// Answers the engine's backupSave(reason) (the data reset asks before it
// wipes the save) with takeBackup.
void installSaveBackupHook(px::Engine& engine, const std::string& storePath);

}  // namespace purrlux
