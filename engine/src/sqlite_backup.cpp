// Online backups of SQLite files (see px/sqlite_backup.h).
#include "px/sqlite_backup.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace px {

namespace {

// Closes on every exit path.
class Connection {
public:
    Connection(const std::string& path, int flags)
        : rc_(sqlite3_open_v2(path.c_str(), &db_, flags, nullptr)) {
        // A writer in another connection holds its lock only for one short
        // commit; wait that out instead of failing the copy.
        if (db_) sqlite3_busy_timeout(db_, 2000);
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3* get() const { return db_; }
    std::string error() const { return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc_); }

private:
    sqlite3* db_ = nullptr;
    int rc_;
};

void removeQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + "-journal", ec);
}

bool copyInto(const std::string& from, const std::string& part, std::string& error) {
    // Read-write without create: a WAL file needs its shared-memory index,
    // and a missing source must not turn into an empty copy.
    Connection source(from, SQLITE_OPEN_READWRITE);
    if (!source.ok()) {
        error = "cannot open " + from + ": " + source.error();
        return false;
    }
    Connection target(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!target.ok()) {
        error = "cannot create " + part + ": " + target.error();
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup) {
        error = "cannot start the copy: " + target.error();
        return false;
    }
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finish != SQLITE_OK) {
        error = std::string("copy failed: ") + sqlite3_errstr(rc != SQLITE_DONE ? rc : finish);
        return false;
    }
    return true;
}

}  // namespace

bool backupDatabase(const std::string& from, const std::string& to, std::string& error) {
    const std::string part = to + ".part";
    removeQuietly(part);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(to).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (!copyInto(from, part, error)) {
        removeQuietly(part);
        return false;
    }
    if (std::rename(part.c_str(), to.c_str()) != 0) {
        error = "cannot move the copy to " + to + ": " + std::strerror(errno);
        removeQuietly(part);
        return false;
    }
    return true;
}

}  // namespace px
