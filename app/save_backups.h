// Rolling backups of the desktop save, in "backups/" beside it.
//
// A backup is a consistent copy made with SQLite's online backup API (never
// a byte copy of the live file), named by the local time it was taken:
// "save-YYYYMMDD-HHMMSS[-N].db". The game takes one at every start, after
// each hour of play, right before a data reset and before an import; after
// each one the folder keeps the newest five plus the newest of each of the
// last seven days (`backupsToPrune`). A damaged save is set aside by the
// store; the game then restores the newest backup that opens and holds a
// complete save.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace px {
class Log;
}

namespace purrlux {

inline constexpr int kBackupsKeptNewest = 5;
inline constexpr int kBackupDaysKept = 7;
inline constexpr double kBackupPlaySeconds = 3600.0;

struct BackupFile {
    std::string path;
    std::string stamp;  // "YYYYMMDD-HHMMSS", local time of the copy
    int sequence = 1;   // two backups in one second: 1, 2, ...
    std::uintmax_t bytes = 0;
};

// Which backups go, given their stamps newest first and today's local date
// as "YYYYMMDD": everything but the newest `kBackupsKeptNewest` and the
// newest of each day from today back to kBackupDaysKept - 1 days ago.
// Indices into the list, ascending.
std::vector<std::size_t> backupsToPrune(const std::vector<std::string>& stampsNewestFirst,
                                        std::string_view today);

// "YYYYMMDD-HHMMSS" of a local time.
std::string backupStamp(const std::tm& local);

class SaveBackups {
public:
    explicit SaveBackups(const std::string& savePath);

    const std::string& folder() const { return folder_; }
    // Newest first.
    std::vector<BackupFile> list() const;

    // Copies the save now and prunes the folder. The new file, or nullopt
    // with `error`. Safe from any thread: copies are taken one at a time.
    std::optional<BackupFile> take(const std::tm& localNow, std::string& error);

    // Replaces the save (not open anywhere: the caller holds the save lock)
    // with `backup`, after checking that the backup opens and holds a
    // complete save. The save's own files are removed first; take a backup
    // of it before when it is worth keeping.
    bool restore(const BackupFile& backup, px::Log& log, std::string& error);

    // Whether a backup opens as a store with a complete save in it.
    static bool loadsCleanly(const std::string& path, px::Log& log, std::string& error);

private:
    std::string savePath_;
    std::string folder_;
};

// "2026-12-24 21:05:09" of a stamp, for messages.
std::string readableStamp(std::string_view stamp);

}  // namespace purrlux
