// The simulator's crash points: a counting SQLite file system, the commit log
// and the store file check. See crash_points.h.
#include "tools/sim/crash_points.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>
#include <variant>

#include "game/data/save_check.h"

namespace purrlux::sim {

namespace {

// ---- counters and the kill ---------------------------------------------------

struct CrashState {
    // Empty means count without killing.
    std::optional<KillPoint> kill;
    // Plain counters without a lock: the file hooks check the thread before they touch them, and
    // countFrame() and countCommit() rely on being called from the script's thread.
    CrashCounts counts;
    // Set by installCrashPoints(). Until then it equals no running thread's id, so writes and
    // syncs go uncounted.
    std::thread::id scriptThread;
};

CrashState& state() {
    static CrashState s;
    return s;
}

// Counts one event and dies when it is the chosen one. SIGKILL cannot be
// caught, so nothing of the process runs after it, as with a kill from
// outside.
void count(CrashEvent event, std::uint64_t& counter) {
    // Counting comes before the comparison, so kill points are numbered from 1: `write:3` dies on
    // the third write.
    ++counter;
    const std::optional<KillPoint>& kill = state().kill;
    if (kill && kill->event == event && kill->count == counter) std::raise(SIGKILL);
}

// Work on other threads is timed by the scheduler; counting it would let the same kill point fall
// at a different place from run to run.
bool onScriptThread() {
    return std::this_thread::get_id() == state().scriptThread;
}

// ---- the counting file system ------------------------------------------------
//
// Wraps the default VFS: every file it opens gets methods that count writes
// and syncs on the script's thread and forward everything to the real file,
// which lives right behind our header in the same allocation.

struct CountedFile {
    // Must stay the first member: SQLite passes a pointer to it, and real() casts that pointer
    // back to the whole struct.
    sqlite3_file base;
    sqlite3_file* real;
};

// The first call must come before our own file system is registered as the default. Otherwise the
// lookup would find the counting one, and each forwarded call would end up calling itself. The
// static then keeps that first answer.
sqlite3_vfs* realVfs() {
    static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<CountedFile*>(file)->real;
}

int fileClose(sqlite3_file* file) {
    sqlite3_file* r = real(file);
    // The real file has no methods if its open failed, and then there is nothing to close. The
    // memory belongs to SQLite and is not freed here.
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    file->pMethods = nullptr;
    return rc;
}
int fileRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    sqlite3_file* r = real(file);
    return r->pMethods->xRead(r, out, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    // Counted before the data is passed on, so a kill at `write:N` leaves the Nth write out of the
    // file, while the N - 1 before it have been handed over.
    if (onScriptThread()) count(CrashEvent::Write, state().counts.writes);
    sqlite3_file* r = real(file);
    return r->pMethods->xWrite(r, data, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    sqlite3_file* r = real(file);
    return r->pMethods->xTruncate(r, size);
}
int fileSync(sqlite3_file* file, int flags) {
    // Also counted first: a kill at `sync:N` comes after the earlier writes were handed over but
    // before this sync is requested.
    if (onScriptThread()) count(CrashEvent::Sync, state().counts.syncs);
    sqlite3_file* r = real(file);
    return r->pMethods->xSync(r, flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* r = real(file);
    return r->pMethods->xFileSize(r, size);
}
int fileLock(sqlite3_file* file, int level) {
    sqlite3_file* r = real(file);
    return r->pMethods->xLock(r, level);
}
int fileUnlock(sqlite3_file* file, int level) {
    sqlite3_file* r = real(file);
    return r->pMethods->xUnlock(r, level);
}
int fileCheckReservedLock(sqlite3_file* file, int* out) {
    sqlite3_file* r = real(file);
    return r->pMethods->xCheckReservedLock(r, out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    sqlite3_file* r = real(file);
    return r->pMethods->xFileControl(r, op, arg);
}
int fileSectorSize(sqlite3_file* file) {
    sqlite3_file* r = real(file);
    return r->pMethods->xSectorSize(r);
}
int fileDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* r = real(file);
    return r->pMethods->xDeviceCharacteristics(r);
}
// The shared-memory calls serve SQLite's write-ahead log index. Changes made through the mapped
// memory do not pass fileWrite() and so are not counted.
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    sqlite3_file* r = real(file);
    return r->pMethods->xShmMap(r, region, size, extend, out);
}
int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    sqlite3_file* r = real(file);
    return r->pMethods->xShmLock(r, offset, n, flags);
}
void fileShmBarrier(sqlite3_file* file) {
    sqlite3_file* r = real(file);
    r->pMethods->xShmBarrier(r);
}
int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    sqlite3_file* r = real(file);
    return r->pMethods->xShmUnmap(r, deleteFlag);
}
int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    sqlite3_file* r = real(file);
    return r->pMethods->xFetch(r, offset, amount, out);
}
int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    sqlite3_file* r = real(file);
    return r->pMethods->xUnfetch(r, offset, page);
}

// One table per method version the real file may offer: we must never
// claim a method the real file lacks.
sqlite3_io_methods methodsOfVersion(int version) {
    // Zeroed first, so methods beyond the given version stay null.
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = fileClose;
    m.xRead = fileRead;
    m.xWrite = fileWrite;
    m.xTruncate = fileTruncate;
    m.xSync = fileSync;
    m.xFileSize = fileSize;
    m.xLock = fileLock;
    m.xUnlock = fileUnlock;
    m.xCheckReservedLock = fileCheckReservedLock;
    m.xFileControl = fileControl;
    m.xSectorSize = fileSectorSize;
    m.xDeviceCharacteristics = fileDeviceCharacteristics;
    // SQLite looks at iVersion before it uses the later methods: shared memory comes with version
    // 2, memory-mapped fetches with version 3.
    if (version >= 2) {
        m.xShmMap = fileShmMap;
        m.xShmLock = fileShmLock;
        m.xShmBarrier = fileShmBarrier;
        m.xShmUnmap = fileShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = fileFetch;
        m.xUnfetch = fileUnfetch;
    }
    return m;
}

const sqlite3_io_methods* methodsFor(const sqlite3_io_methods* realMethods) {
    // Static because open files keep a pointer into this array for as long as they live.
    static const sqlite3_io_methods kByVersion[] = {methodsOfVersion(1), methodsOfVersion(2),
                                                    methodsOfVersion(3)};
    // A real version of 4 is served by table 3 and one of 0 by table 1, so the index below stays
    // within 0 to 2.
    const int version =
        realMethods->iVersion < 1 ? 1 : (realMethods->iVersion > 3 ? 3 : realMethods->iVersion);
    return &kByVersion[version - 1];
}

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* counted = reinterpret_cast<CountedFile*>(file);
    // The real file starts right after our header; countingVfs() reserves the room for it through
    // szOsFile.
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    // Cleared first, so that after xOpen a non-null value can be taken as set by the real file
    // system.
    counted->real->pMethods = nullptr;
    file->pMethods = nullptr;
    // The real file system gets itself as the first argument, not ours, since it may keep private
    // data in its own struct.
    const int rc = realVfs()->xOpen(realVfs(), name, counted->real, flags, outFlags);
    // SQLite closes a file whose pMethods is set even when the open returned an error. Following
    // the real file here, and not `rc`, lets such a half-opened file be closed as well.
    if (counted->real->pMethods) file->pMethods = methodsFor(counted->real->pMethods);
    return rc;
}
// Deletes are passed on uncounted, so removing a journal file is no kill point of its own.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return realVfs()->xDelete(realVfs(), name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs()->xAccess(realVfs(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs()->xFullPathname(realVfs(), name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return realVfs()->xDlOpen(realVfs(), name);
}
void vfsDlError(sqlite3_vfs*, int size, char* out) {
    realVfs()->xDlError(realVfs(), size, out);
}
// A function taking the file system, a handle and a symbol name, and returning a pointer to a
// function; the odd shape is the one SQLite's xDlSym field asks for.
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))() {
    return realVfs()->xDlSym(realVfs(), handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) {
    realVfs()->xDlClose(realVfs(), handle);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return realVfs()->xRandomness(realVfs(), size, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds) {
    return realVfs()->xSleep(realVfs(), microseconds);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return realVfs()->xCurrentTime(realVfs(), out);
}
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    // Answers 0, meaning no error code, when the real file system leaves this method out.
    return realVfs()->xGetLastError ? realVfs()->xGetLastError(realVfs(), size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return realVfs()->xCurrentTimeInt64(realVfs(), out);
}

sqlite3_vfs& countingVfs() {
    // SQLite keeps the pointer it is given and links the struct into its own list, so the object
    // must be static and writable.
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v{};
        // Version 2: the system-call overrides of version 3 are only for
        // SQLite's own tests.
        v.iVersion = 2;
        // SQLite allocates this many bytes per open file: our header first, then the space the
        // real file system asks for. Too small a value would let the real file write past the
        // block.
        v.szOsFile = static_cast<int>(sizeof(CountedFile)) + realVfs()->szOsFile;
        v.mxPathname = realVfs()->mxPathname;
        v.zName = "purrlux-counting";
        v.xOpen = vfsOpen;
        v.xDelete = vfsDelete;
        v.xAccess = vfsAccess;
        v.xFullPathname = vfsFullPathname;
        v.xDlOpen = vfsDlOpen;
        v.xDlError = vfsDlError;
        v.xDlSym = vfsDlSym;
        v.xDlClose = vfsDlClose;
        v.xRandomness = vfsRandomness;
        v.xSleep = vfsSleep;
        v.xCurrentTime = vfsCurrentTime;
        v.xGetLastError = vfsGetLastError;
        v.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        return v;
    }();
    return vfs;
}

// ---- values as JSON ---------------------------------------------------------

// ["int", 5]; a non-finite double as its text, so it stays apart from null.
nlohmann::ordered_json valueJson(const px::StoreValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            // The type tag keeps values apart that plain JSON could blur, such as the integer 1
            // and the double 1.0.
            if constexpr (std::is_same_v<T, bool>) {
                return {"bool", v};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return {"int", v};
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::isfinite(v)) return {"double", v};
                // JSON has no such numbers and the library would write null for them, so minus
                // infinity becomes ["double", "-inf"].
                return {"double", std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf")};
            } else {
                return {"string", v};
            }
        },
        value);
}

std::string jsonLine(const nlohmann::ordered_json& json) {
    // An indent of -1 puts the whole record on one line. Invalid UTF-8 in a stored string is
    // replaced instead of throwing, so an odd value cannot stop the log.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

// ---- kill points ------------------------------------------------------------

std::optional<KillPoint> parseKillPoint(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string kind = text.substr(0, colon);
    long long n = 0;
    // Counters are compared after their first increment, so a count below 1 could not match;
    // refusing it here also keeps the cast to unsigned sound.
    if (!parseInt(text.substr(colon + 1), n) || n < 1) return std::nullopt;
    static constexpr struct {
        const char* name;
        CrashEvent event;
    } kKinds[] = {{"frame", CrashEvent::Frame},
                  {"write", CrashEvent::Write},
                  {"sync", CrashEvent::Sync},
                  {"commit", CrashEvent::Commit}};
    for (const auto& k : kKinds) {
        if (kind == k.name) return KillPoint{k.event, static_cast<std::uint64_t>(n)};
    }
    return std::nullopt;
}

// Call this on the thread that will run the script, and before a store is opened: files opened
// earlier keep the methods of the former default file system and are not counted.
bool installCrashPoints(std::optional<KillPoint> kill, std::string& error) {
    state().kill = kill;
    state().scriptThread = std::this_thread::get_id();
    // This check is also what fixes realVfs() to the original default, so it has to stay ahead of
    // the registration.
    if (!realVfs()) {
        error = "SQLite has no default file system to wrap";
        return false;
    }
    // The 1 makes it the default, so connections that name no file system go through the counting
    // one.
    const int rc = sqlite3_vfs_register(&countingVfs(), 1);
    if (rc != SQLITE_OK) {
        error = std::string("could not register the counting file system: ") + sqlite3_errstr(rc);
        return false;
    }
    return true;
}

void countFrame() {
    count(CrashEvent::Frame, state().counts.frames);
}

void countCommit() {
    count(CrashEvent::Commit, state().counts.commits);
}

CrashCounts crashCounts() {
    return state().counts;
}

void CountingTarget::frame(double dt) {
    // Counted before the frame runs: `frame:N` dies with N - 1 frames done, and commits made
    // during the Nth frame are logged with frame N.
    countFrame();
    inner_.frame(dt);
}

// ---- the commit log ---------------------------------------------------------

// The game's store: the file's store behind it gets every change of a
// commit and flushes them as one transaction; once that is durable the
// commit is logged and counted.
class RecordingStore : public px::KeyValueStore {
public:
    // Takes over the file's store and copies its present values, so both start out equal. The log
    // is held by reference and must outlive this store.
    RecordingStore(std::unique_ptr<px::SqliteStore> file, CommitLog& log)
        : file_(std::move(file)), log_(log) {
        values_ = file_->all();
    }
    std::string keepCopy(const std::string& label) override { return file_->keepCopy(label); }

protected:
    // The order is flush, log, count. A kill during the flush leaves no line for the commit,
    // whether or not the file already holds it; a kill at `commit:N` comes after line N was
    // written.
    bool commit(const std::map<std::string, Change>& changes) override {
        for (const auto& [key, change] : changes) {
            if (change.erased) {
                file_->erase(key);
            } else {
                file_->setValue(key, change.value);
            }
        }
        // A failed flush is reported to the caller and is neither logged nor counted.
        if (!file_->flush()) return false;
        const CrashCounts counts = crashCounts();
        // The counter moves after the line is written, hence the + 1: the first commit is logged
        // as 1.
        nlohmann::ordered_json line = {{"commit", counts.commits + 1},
                                       {"frame", counts.frames},
                                       {"writes", counts.writes},
                                       {"syncs", counts.syncs}};
        // An erased key is logged as null and a set one as its type and value, so erasing differs
        // from storing an empty string. The reference holds while no further key is added to
        // `line`.
        nlohmann::ordered_json& logged = line["changes"] = nlohmann::ordered_json::object();
        for (const auto& [key, change] : changes)
            logged[key] = change.erased ? nlohmann::ordered_json(nullptr) : valueJson(change.value);
        log_.writeLine(jsonLine(line));
        countCommit();
        return true;
    }

private:
    std::unique_ptr<px::SqliteStore> file_;
    CommitLog& log_;
};

std::unique_ptr<CommitLog> CommitLog::open(const std::string& path, std::string& error) {
    // Append mode keeps the lines of earlier runs and puts new ones at the end. Close-on-exec
    // keeps the descriptor out of programs started from here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write the commit log " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<CommitLog>(new CommitLog(fd));
}

CommitLog::~CommitLog() {
    ::close(fd_);
}

// The returned store writes through this log, so the log must be destroyed after it.
std::unique_ptr<px::KeyValueStore> CommitLog::record(std::unique_ptr<px::SqliteStore> file) {
    return std::make_unique<RecordingStore>(std::move(file), *this);
}

// Marks a run that got to its end; a log whose last line is a commit was cut short. The totals
// also tell which kill points a repeat of the run can reach.
void CommitLog::writeEnd() {
    const CrashCounts counts = crashCounts();
    writeLine(jsonLine({{"end", true},
                        {"frames", counts.frames},
                        {"writes", counts.writes},
                        {"syncs", counts.syncs},
                        {"commits", counts.commits}}));
}

void CommitLog::writeLine(const std::string& line) {
    // One write(2) per line (a line is far below any pipe or file limit); a
    // short write is finished, so a line is never torn by the process itself.
    std::size_t done = 0;
    // The bytes go straight to the kernel without a buffer in the process, so a finished line
    // survives the SIGKILL that may follow in countCommit().
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        // An interrupted call wrote nothing, so the same rest is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// ---- the store file check ---------------------------------------------------

int checkStoreFile(const std::string& path) {
    px::Log log;
    // Opening and reading through SQLite lets it settle a transaction that a killed process left
    // unfinished, so the values below are those of the recovered file.
    const std::unique_ptr<px::SqliteStore> store = px::SqliteStore::open(path, log);
    nlohmann::ordered_json out;
    nlohmann::ordered_json& values = out["values"] = nlohmann::ordered_json::object();
    // Uses the same form as the commit log's changes, so the two can be compared value by value.
    for (const auto& [key, value] : store->all()) values[key] = valueJson(value);
    nlohmann::ordered_json& problems = out["problems"] = nlohmann::ordered_json::array();
    for (const SaveProblem& problem : checkSave(*store))
        problems.push_back(problem.key + ": " + problem.what);
    // Listed as a problem because the empty value list of an unopened file would otherwise look
    // like that of a new one.
    if (!store->savingWorks()) problems.push_back("the file cannot be opened: " + store->savingProblem());
    out["setAside"] = store->setAsidePath();
    std::cout << jsonLine(out) << std::flush;
    return problems.empty() && store->setAsidePath().empty() ? 0 : 1;
}

}  // namespace purrlux::sim
