// Opening the desktop save (see desktop_save.h).
#include "app/desktop_save.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "app/save_backups.h"
#include "game/data/save_layout.h"
#include "px/engine.h"
#include "px/platform.h"

namespace purrlux {

// Opens the save, takes copies of it, and falls back on those copies when the file is damaged.
// takeBackup and BackgroundBackups::request start alike: flush the store on the calling thread and
// go on only with a complete save. The first then runs copySave at once, the second leaves a job
// for a worker thread that runs it. The worker puts its log lines in a list under the mutex, and
// passLog writes them out on the caller's thread. openSave tries the backups in list order and
// keeps the first that restores and holds a complete save.
bool holdsCompleteSave(const px::KeyValueStore& store) {
    // Any stored version other than kSaveVersion counts as incomplete, so such a save is neither
    // backed up nor accepted after a restore.
    return store.getString(saveKey(SaveId::Version)) == kSaveVersion;
}

namespace {

// One backup and the log line that tells of it; any thread.
bool copySave(const std::string& storePath, const std::tm& localNow, const std::string& reason,
              std::string& line) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    const std::optional<BackupFile> made = SaveBackups(storePath).take(localNow, error);
    if (!made) {
        line = "backup (" + reason + ") failed: " + error;
        return false;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char figures[64];
    std::snprintf(figures, sizeof figures, "%ju bytes, %.1f ms", made->bytes, ms);
    line = "backup (" + reason + "): " + made->path + " (" + figures + ")";
    return true;
}

// What is durable is what a copy reads: flush first, on the store's thread.
bool flushedCompleteSave(px::Engine& engine) {
    engine.store().flush();
    return holdsCompleteSave(engine.store());
}

std::tm localNow(px::Engine& engine) {
    px::Platform& platform = engine.platform();
    return platform.localTime(platform.now());
}

}  // namespace

bool takeBackup(px::Engine& engine, const std::string& storePath, const std::string& reason) {
    if (!flushedCompleteSave(engine)) return false;
    std::string line;
    const bool ok = copySave(storePath, localNow(engine), reason, line);
    if (ok) {
        engine.log().info("save", line);
    } else {
        engine.log().warn("save", line);
    }
    return ok;
}

BackgroundBackups::BackgroundBackups(std::string storePath)
    : storePath_(std::move(storePath)), worker_([this] { run(); }) {}

BackgroundBackups::~BackgroundBackups() {
    {
        // Set under the mutex, or the worker could test its condition, miss this wake-up and sleep
        // on while join waits.
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool BackgroundBackups::request(px::Engine& engine, const std::string& reason) {
    if (!flushedCompleteSave(engine)) return false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The waiting copy has not opened the save yet: it copies what the
        // flush above made durable, so it stands for this request too.
        if (queued_) return false;
        // The time is read here, on the caller's thread, so the backup carries the time of the
        // request and the worker stays off the engine.
        queued_ = Job{localNow(engine), reason};
    }
    wake_.notify_all();
    return true;
}

void BackgroundBackups::passLog(px::Log& log) {
    if (!hasFinished_.load(std::memory_order_acquire)) return;
    std::vector<Line> lines;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The swap keeps the lock short. Clearing the flag under the same lock means a line added
        // later sets it again.
        lines.swap(finished_);
        hasFinished_.store(false, std::memory_order_release);
    }
    for (const Line& line : lines) {
        if (line.ok) {
            log.info("save", line.text);
        } else {
            log.warn("save", line.text);
        }
    }
}

void BackgroundBackups::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !queued_ && !copying_; });
}

void BackgroundBackups::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || queued_; });
        // A queued job wins over stopping_, so the destructor's join waits for that copy too.
        if (!queued_) return;  // stopping, and nothing left to copy
        const Job job = std::move(*queued_);
        queued_.reset();
        // Set in the same locked step that empties queued_, so waitIdle cannot see both clear
        // while a job is in hand. From here the next request can queue.
        copying_ = true;
        lock.unlock();
        Line line;
        line.ok = copySave(storePath_, job.localNow, job.reason, line.text);
        lock.lock();
        copying_ = false;
        // Stored before idle_ is notified, so a passLog after waitIdle finds the line.
        finished_.push_back(std::move(line));
        hasFinished_.store(true, std::memory_order_release);
        idle_.notify_all();
    }
}

void installSaveBackupHook(px::Engine& engine, const std::string& storePath) {
    // The engine is captured by reference and must outlive the hook; the path is a copy.
    engine.setSaveBackupHook(
        [&engine, storePath](const std::string& reason) { return takeBackup(engine, storePath, reason); });
}

std::string cannotSaveNotice(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return "進行状況を保存できません\n" + folder + "\n保存できるまで試し続けます";
}

std::unique_ptr<px::SqliteStore> openSave(const std::string& path, px::Log& log,
                                          std::vector<std::string>& notices) {
    std::unique_ptr<px::SqliteStore> store = px::SqliteStore::open(path, log);
    if (store->setAsidePath().empty()) return store;
    // Copied because the store that holds it is destroyed in the loop.
    const std::string aside = store->setAsidePath();
    SaveBackups backups(path);
    for (const BackupFile& backup : backups.list()) {
        // Closed first, since restore replaces the file this store has open.
        store.reset();  // the empty store that replaced the damaged file
        std::string why;
        if (!backups.restore(backup, log, why)) {
            log.warn("save", "backup " + backup.path + " cannot be used: " + why);
            store = px::SqliteStore::open(path, log);
            continue;
        }
        store = px::SqliteStore::open(path, log);
        // A backup can restore well and still lack a complete save; the next one is tried then.
        if (!holdsCompleteSave(*store)) continue;
        log.warn("save",
                 "the damaged save was kept as " + aside + "; playing on from the backup " + backup.path);
        notices.push_back("セーブデータが壊れていたため\n" + readableStamp(backup.stamp) +
                          " のバックアップから再開します");
        return store;
    }
    if (!store) store = px::SqliteStore::open(path, log);
    log.warn("save",
             "the damaged save was kept as " + aside + "; no backup loads cleanly, starting a new game");
    notices.push_back("セーブデータが壊れていたため\n新しいゲームを始めます");
    return store;
}

}  // namespace purrlux
