// Rolling backups of the desktop save (see save_backups.h).
#include "app/save_backups.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "game/data/save_layout.h"
#include "px/platform.h"
#include "px/sqlite_backup.h"
#include "px/store.h"

namespace purrlux {

namespace fs = std::filesystem;

namespace {

// Keeps time-stamped copies of the save database in a "backups" folder beside it, thins them out
// after each new copy and puts a chosen one back. The file names are the only index: take() builds
// them, and list() parses them back and sorts them newest first. backupsToPrune() depends on that
// order and answers with positions in the same list. restore() first has loadsCleanly() try the
// backup, then finishes a full copy next to the save before it touches the save's own files.
constexpr std::string_view kPrefix = "save-";
constexpr std::string_view kSuffix = ".db";
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "save-20261224-210509.db" or "save-20261224-210509-2.db".
std::optional<BackupFile> parseName(const std::string& name) {
    // The minimum length, 5 + 15 + 3 = 23 characters, keeps prefix, stamp and suffix from
    // overlapping, so the cuts below stay in range.
    if (name.size() < kPrefix.size() + kStampLength + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return std::nullopt;
    BackupFile file;
    file.stamp = name.substr(kPrefix.size(), kStampLength);
    // Only the shape is checked here, so a stamp such as 20269999-000000 passes; dayOf() is what
    // rejects impossible dates.
    if (!allDigits(std::string_view(file.stamp).substr(0, 8)) || file.stamp[8] != '-' ||
        !allDigits(std::string_view(file.stamp).substr(9)))
        return std::nullopt;
    const std::string rest = name.substr(kPrefix.size() + kStampLength,
                                         name.size() - kPrefix.size() - kStampLength - kSuffix.size());
    if (!rest.empty()) {
        // At most six characters means a dash and up to five digits, which std::stoi can hold. A
        // bare "-" fails because allDigits() refuses empty text.
        if (rest[0] != '-' || !allDigits(std::string_view(rest).substr(1)) || rest.size() > 6)
            return std::nullopt;
        file.sequence = std::stoi(rest.substr(1));
    }
    return file;
}

std::string fileName(const std::string& stamp, int sequence) {
    std::string name = std::string(kPrefix) + stamp;
    // The first copy of a second carries no number, so the next one is "-2".
    if (sequence > 1) name += "-" + std::to_string(sequence);
    return name + std::string(kSuffix);
}

std::optional<std::chrono::sys_days> dayOf(std::string_view yyyymmdd) {
    if (yyyymmdd.size() < 8 || !allDigits(yyyymmdd.substr(0, 8))) return std::nullopt;
    const int y = std::stoi(std::string(yyyymmdd.substr(0, 4)));
    const unsigned m = static_cast<unsigned>(std::stoi(std::string(yyyymmdd.substr(4, 2))));
    const unsigned d = static_cast<unsigned>(std::stoi(std::string(yyyymmdd.substr(6, 2))));
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    // Converting a date like 20260230 without this check would quietly give a different, real day.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days{date};
}

void removeDatabaseFiles(const std::string& path) {
    std::error_code ec;
    // The empty suffix is the database itself. Removal is best effort: a file that isn't there is
    // no error, and other failures are ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

}  // namespace

// Returns ascending indexes into the given list. Say 2 newest and 7 days are kept and today is the
// 24th: for days 24, 24, 24, 23, 23, 10 the first two stay, the third goes because the 24th is
// covered, the first 23 stays, and the rest go, giving {2, 4, 5}.
std::vector<std::size_t> backupsToPrune(const std::vector<std::string>& stampsNewestFirst,
                                        std::string_view today) {
    const std::optional<std::chrono::sys_days> todayDay = dayOf(today);
    std::set<std::string> daysKept;
    std::vector<std::size_t> prune;
    for (std::size_t i = 0; i < stampsNewestFirst.size(); ++i) {
        if (i < static_cast<std::size_t>(kBackupsKeptNewest)) {
            // Recorded so that an older copy from the same day isn't kept as that day's copy as
            // well.
            daysKept.insert(stampsNewestFirst[i].substr(0, 8));
            continue;
        }
        const std::string day = stampsNewestFirst[i].substr(0, 8);
        const std::optional<std::chrono::sys_days> when = dayOf(day);
        // A stamp in the future or with an impossible date doesn't count as this week, so it
        // survives only among the newest. If today itself can't be read, just the newest are kept.
        const bool thisWeek =
            todayDay && when && *when <= *todayDay && (*todayDay - *when).count() < kBackupDaysKept;
        // Newest first, so the first one met of a day is that day's newest.
        if (thisWeek && daysKept.insert(day).second) continue;
        prune.push_back(i);
    }
    return prune;
}

std::string backupStamp(const std::tm& local) {
    char text[32];
    // Zero-padded fields of fixed width make text order equal time order, which the sort in list()
    // needs.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string readableStamp(std::string_view stamp) {
    if (stamp.size() != kStampLength) return std::string(stamp);
    const std::string s(stamp);
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(9, 2) + ":" +
           s.substr(11, 2) + ":" + s.substr(13, 2);
}

SaveBackups::SaveBackups(const std::string& savePath)
    : savePath_(savePath), folder_((fs::path(savePath).parent_path() / "backups").string()) {}

std::vector<BackupFile> SaveBackups::list() const {
    std::vector<BackupFile> found;
    std::error_code ec;
    // A folder that doesn't exist sets ec, so the loop never runs and the list is empty.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Names that don't parse are skipped and so never pruned, including a leftover scratch
        // file ending in ".db.check".
        std::optional<BackupFile> file = parseName(it->path().filename().string());
        if (!file) continue;
        file->path = it->path().string();
        file->bytes = it->file_size(ec);
        found.push_back(std::move(*file));
    }
    std::sort(found.begin(), found.end(), [](const BackupFile& a, const BackupFile& b) {
        // The sequence is compared as a number, so copy 10 of a second ranks above copy 9.
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.sequence > b.sequence;
    });
    return found;
}

std::optional<BackupFile> SaveBackups::take(const std::tm& localNow, std::string& error) {
    // The hourly copy runs on a worker thread, the others on the frame
    // thread: one at a time, so two never pick the same free name or prune
    // under each other.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> lock(oneAtATime);
    BackupFile file;
    file.stamp = backupStamp(localNow);
    std::error_code ec;
    while (fs::exists(fs::path(folder_) / fileName(file.stamp, file.sequence), ec)) ++file.sequence;
    file.path = (fs::path(folder_) / fileName(file.stamp, file.sequence)).string();
    // Pruning comes after a successful copy, so a failed one costs no older backup.
    if (!px::backupDatabase(savePath_, file.path, error)) return std::nullopt;
    file.bytes = fs::file_size(file.path, ec);

    // Read again after the copy so that the new file counts among the newest.
    const std::vector<BackupFile> all = list();
    std::vector<std::string> stamps;
    stamps.reserve(all.size());
    for (const BackupFile& b : all) stamps.push_back(b.stamp);
    for (const std::size_t i : backupsToPrune(stamps, file.stamp.substr(0, 8)))
        removeDatabaseFiles(all[i].path);
    return file;
}

bool SaveBackups::loadsCleanly(const std::string& path, px::Log& log, std::string& error) {
    // Looked at through a scratch copy: opening a damaged file as a store
    // would move it aside, and a backup is never changed.
    const std::string scratch = path + ".check";
    removeDatabaseFiles(scratch);
    if (!px::backupDatabase(path, scratch, error)) return false;
    bool clean = false;
    {
        // The inner block closes the store before its scratch files are removed.
        const std::unique_ptr<px::SqliteStore> store = px::SqliteStore::open(scratch, log);
        std::error_code ec;
        if (!fs::exists(scratch, ec) || !store->savingWorks()) {
            error = "it does not open as a save";
        } else if (store->getString(saveKey(SaveId::Version)) != kSaveVersion) {
            error = "it holds no complete save";
        } else {
            clean = true;
        }
    }
    removeDatabaseFiles(scratch);
    // A damaged scratch copy was moved aside by the store: remove that too.
    std::error_code ec;
    const fs::path folder = fs::path(scratch).parent_path();
    const std::string asidePrefix = fs::path(scratch).filename().string() + ".corrupt-";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(asidePrefix)) fs::remove(it->path(), ec);
    }
    return clean;
}

// Nothing may have the save open during this call, since its log files are deleted and the
// database file is replaced.
bool SaveBackups::restore(const BackupFile& backup, px::Log& log, std::string& error) {
    if (!loadsCleanly(backup.path, log, error)) {
        error = backup.path + ": " + error;
        return false;
    }
    // Being in the save's own folder lets the rename below replace the file in one step instead of
    // copying across file systems.
    const std::string part = savePath_ + ".restoring";
    removeDatabaseFiles(part);
    if (!px::backupDatabase(backup.path, part, error)) return false;
    // The old save's write-ahead log must not be replayed onto the restored file.
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(savePath_ + suffix, ec);
    fs::rename(part, savePath_, ec);
    if (ec) {
        error = "cannot put the backup in place of " + savePath_ + ": " + ec.message();
        removeDatabaseFiles(part);
        return false;
    }
    return true;
}

}  // namespace purrlux
