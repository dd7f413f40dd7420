// The key-value store on an SQLite file: one row per key with a type tag.
//
// Durability: WAL mode with synchronous=NORMAL. A committed transaction has
// been written to the WAL through the OS before COMMIT returns, so a killed
// process never loses it; only a power cut or OS crash can drop the last few
// commits (never half of one). FULL would add an fsync to every purchase on
// the main thread for protection the game does not need.
#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

#include "px/platform.h"
#include "px/store.h"
#include "wal_checkpointer.h"

namespace px {

namespace {

sqlite3* handle(void* db) {
    return static_cast<sqlite3*>(db);
}

// Finalizes on every exit path; a null statement is a no-op for sqlite.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// How an open attempt went. Only damage to the file itself justifies moving
// it aside: a locked or unreadable file may be perfectly good.
enum class OpenResult { Ok, Damaged, Unavailable };

OpenResult classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return OpenResult::Damaged;
        default:
            return OpenResult::Unavailable;
    }
}

struct Failure {
    OpenResult result = OpenResult::Ok;
    std::string reason;
};

Failure fail(sqlite3* db, int rc) {
    return {classify(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}
Failure damaged(std::string reason) {
    return {OpenResult::Damaged, std::move(reason)};
}

// Runs a statement and hands back the first column of the first row as text
// ("" when there is no row).
int queryText(sqlite3* db, const char* sql, std::string& out) {
    Statement stmt(db, sql);
    if (!stmt.ok()) return stmt.prepareResult();
    const int rc = sqlite3_step(stmt.get());
    out.clear();
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt.get(), 0);
        if (text) out = reinterpret_cast<const char*>(text);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

constexpr int typeTag(ValueType t) {
    return static_cast<int>(t);
}

// The tag of a value is its alternative in StoreValue, which lists the types
// in ValueType order.
static_assert(
    std::is_same_v<std::variant_alternative_t<typeTag(ValueType::Bool), StoreValue>, bool> &&
    std::is_same_v<std::variant_alternative_t<typeTag(ValueType::Int), StoreValue>, std::int64_t> &&
    std::is_same_v<std::variant_alternative_t<typeTag(ValueType::Double), StoreValue>, double> &&
    std::is_same_v<std::variant_alternative_t<typeTag(ValueType::String), StoreValue>, std::string>);

// Non-finite doubles are kept as text under the Double tag: SQLite turns a
// bound NaN into NULL, and text reads back the same on every build.
const char* nonFiniteText(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    return v < 0 ? "-inf" : "inf";
}

std::optional<double> parseNonFinite(const std::string& text) {
    if (text == "inf") return std::numeric_limits<double>::infinity();
    if (text == "-inf") return -std::numeric_limits<double>::infinity();
    if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (text == "-nan") return -std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

int bindValue(sqlite3_stmt* stmt, int index, const StoreValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return sqlite3_bind_int64(stmt, index, *b ? 1 : 0);
    if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) return sqlite3_bind_int64(stmt, index, *i);
    if (const double* d = std::get_if<double>(&value)) {
        if (std::isfinite(*d)) return sqlite3_bind_double(stmt, index, *d);
        return sqlite3_bind_text(stmt, index, nonFiniteText(*d), -1, SQLITE_STATIC);
    }
    const std::string& s = std::get<std::string>(value);
    return sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
}

// Text as UTF-8 whatever the file's text encoding: a database created in
// UTF-16 keeps its text in UTF-16, and reading those bytes raw would match no
// key. (column_text converts; column_bytes after it counts the UTF-8 bytes.)
std::string columnString(sqlite3_stmt* stmt, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

// One stored row back into a value; nullopt when the tag and the stored
// column type do not fit together (an edited or foreign row).
std::optional<StoreValue> decodeRow(sqlite3_stmt* stmt) {
    const int tag = sqlite3_column_int(stmt, 1);
    const int columnType = sqlite3_column_type(stmt, 2);
    if (tag == typeTag(ValueType::Bool) && columnType == SQLITE_INTEGER)
        return StoreValue{sqlite3_column_int64(stmt, 2) != 0};
    if (tag == typeTag(ValueType::Int) && columnType == SQLITE_INTEGER)
        return StoreValue{std::int64_t{sqlite3_column_int64(stmt, 2)}};
    if (tag == typeTag(ValueType::Double)) {
        if (columnType == SQLITE_FLOAT) return StoreValue{sqlite3_column_double(stmt, 2)};
        if (columnType == SQLITE_INTEGER)
            return StoreValue{static_cast<double>(sqlite3_column_int64(stmt, 2))};
        if (columnType == SQLITE_TEXT) {
            if (const auto d = parseNonFinite(columnString(stmt, 2))) return StoreValue{*d};
        }
        return std::nullopt;
    }
    if (tag == typeTag(ValueType::String) && columnType == SQLITE_TEXT)
        return StoreValue{columnString(stmt, 2)};
    return std::nullopt;
}

// kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value), by column name and key.
bool hasExpectedColumns(sqlite3* db) {
    Statement stmt(db, "PRAGMA table_info(kv)");
    if (!stmt.ok()) return false;
    struct Column {
        const char* name;
        bool primaryKey;
    };
    static constexpr Column expected[] = {{"key", true}, {"type", false}, {"value", false}};
    std::size_t count = 0;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        if (count >= std::size(expected)) return false;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
        const bool primaryKey = sqlite3_column_int(stmt.get(), 5) != 0;
        if (!name || std::string(name) != expected[count].name || primaryKey != expected[count].primaryKey)
            return false;
        ++count;
    }
    return count == std::size(expected);
}

// Our table exactly, or an empty database that is about to become ours.
// Looks only: a file that turns out not to be a save is moved aside untouched.
Failure inspectSchema(sqlite3* db, bool& needsTable) {
    std::string check;
    int rc = queryText(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return fail(db, rc);
    if (check != "ok") return damaged("integrity check: " + check);
    std::string found;
    rc = queryText(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kv'", found);
    if (rc != SQLITE_OK) return fail(db, rc);
    needsTable = found != "kv";
    if (!needsTable) return hasExpectedColumns(db) ? Failure{} : damaged("table kv has unexpected columns");
    rc = queryText(db, "SELECT name FROM sqlite_master WHERE type = 'table' LIMIT 1", found);
    if (rc != SQLITE_OK) return fail(db, rc);
    if (!found.empty()) return damaged("not a save store (holds table " + found + ")");
    return {};
}

Failure configure(sqlite3* db) {
    bool needsTable = false;
    if (Failure failure = inspectSchema(db, needsTable); failure.result != OpenResult::Ok) return failure;
    std::string mode;
    int rc = queryText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return fail(db, rc);
    // Without WAL (a file system without shared memory) only FULL keeps a
    // committed transaction safe from a kill in the middle of the next one.
    rc = exec(db, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(db, rc);
    if (needsTable) rc = exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)");
    return rc == SQLITE_OK ? Failure{} : fail(db, rc);
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// "<path>.<label>-<time>", with a counter when two copies meet in one second.
std::string asidePath(const std::string& path, const std::string& label = "corrupt") {
    const std::string base = path + "." + label + "-" + timestamp();
    std::string candidate = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves the file and its WAL companions together, so the moved copy can
// still be opened and inspected as it was.
bool moveAside(const std::string& path, const std::string& aside, std::string& error) {
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        const std::string to = aside + suffix;
        if (std::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) std::remove(from.c_str());
    }
    return true;
}

// SQLite takes a file shorter than its header for an empty database and
// would write a new one over it, so the header is checked first: anything
// that is not empty and not an SQLite file is damage (a save cut short,
// random bytes), never a fresh start.
Failure inspectHeader(const std::string& path) {
    // A folder where the file should be can never hold the save; moved aside
    // (with everything in it), the game can save again.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return damaged("a folder, not a save file");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};  // missing: a new store; unreadable: the open reports it
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    char header[sizeof kMagic] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got == 0) return {};
    if (got < sizeof header || std::memcmp(header, kMagic, sizeof header) != 0)
        return damaged("not an SQLite database (" +
                       std::to_string(got < sizeof header ? got : sizeof header) +
                       (got < sizeof header ? " bytes in all)" : " header bytes do not match)"));
    return {};
}

// Opens the file, loads every row and reports how it went. On failure the
// connection is closed again and values_ is left empty.
Failure openAndLoad(const std::string& path, void*& dbOut, std::map<std::string, StoreValue>& values,
                    Log& log) {
    if (Failure header = inspectHeader(path); header.result != OpenResult::Ok) return header;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Failure failure = rc == SQLITE_OK ? configure(db) : fail(db, rc);
    if (failure.result == OpenResult::Ok) {
        Statement select(db, "SELECT key, type, value FROM kv");
        int step = select.ok() ? sqlite3_step(select.get()) : select.prepareResult();
        while (step == SQLITE_ROW) {
            std::string key = columnString(select.get(), 0);
            if (auto value = decodeRow(select.get())) {
                values[std::move(key)] = std::move(*value);
            } else {
                log.warn("px",
                         "save store " + path + ": key \"" + key + "\" has an unreadable value; ignored");
            }
            step = sqlite3_step(select.get());
        }
        if (step != SQLITE_DONE) failure = fail(db, step);
    }
    if (failure.result != OpenResult::Ok) {
        values.clear();
        sqlite3_close_v2(db);
        return failure;
    }
    dbOut = db;
    return {};
}

// "file:" address of a path for SQLite's URI names: the characters that
// would start a query or a fragment are escaped.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

// Loads a file that cannot be opened for writing (a read-only folder has no
// room for the WAL index): as an immutable file, never written.
bool loadReadOnly(const std::string& path, std::map<std::string, StoreValue>& values, Log& log) {
    sqlite3* db = nullptr;
    const std::string uri = fileUri(path) + "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    bool needsTable = false;
    bool ok = rc == SQLITE_OK && inspectSchema(db, needsTable).result == OpenResult::Ok && !needsTable;
    if (ok) {
        Statement select(db, "SELECT key, type, value FROM kv");
        rc = select.ok() ? sqlite3_step(select.get()) : select.prepareResult();
        while (rc == SQLITE_ROW) {
            if (auto value = decodeRow(select.get()))
                values[columnString(select.get(), 0)] = std::move(*value);
            rc = sqlite3_step(select.get());
        }
        ok = rc == SQLITE_DONE;
    }
    sqlite3_close_v2(db);
    if (!ok) {
        values.clear();
        return false;
    }
    log.warn("px", "save store " + path + " was loaded read-only");
    return true;
}

void makeParentFolder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Log& log) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->openFile(path, log);
    return store;
}

SqliteStore::~SqliteStore() {
    // Nothing is committed here: a store that goes away behaves like a killed
    // process, which is what the game's restart path relies on.
    checkpointer_.reset();
    sqlite3_close_v2(handle(db_));
}

namespace {
// The WAL's size in pages at which a checkpoint is asked for (SQLite's own
// automatic threshold, which would run it inside the commit).
constexpr int kCheckpointPages = 1000;

int requestCheckpoint(void* checkpointer, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) static_cast<WalCheckpointer*>(checkpointer)->request();
    return SQLITE_OK;
}
}  // namespace

void SqliteStore::checkpointOffTheFrameThread() {
    sqlite3* db = handle(db_);
    std::string mode;
    if (!db || queryText(db, "PRAGMA journal_mode", mode) != SQLITE_OK || mode != "wal") return;
    checkpointer_ = std::make_unique<WalCheckpointer>(path_);
    // The hook replaces SQLite's automatic checkpoint inside COMMIT.
    sqlite3_wal_hook(db, requestCheckpoint, checkpointer_.get());
}

std::uint64_t SqliteStore::checkpoints() const {
    return checkpointer_ ? checkpointer_->done() : 0;
}

bool SqliteStore::openFile(const std::string& path, Log& log) {
    path_ = path;
    log_ = &log;
    makeParentFolder(path);
    Failure failure = openAndLoad(path, db_, values_, log);
    if (failure.result == OpenResult::Damaged) {
        const std::string aside = asidePath(path);
        std::string moveError;
        if (moveAside(path, aside, moveError)) {
            log.warn("px", "save store " + path + " is damaged (" + failure.reason + "); moved aside to " +
                               aside + ", starting empty");
            setAside_ = aside;
            failure = openAndLoad(path, db_, values_, log);
        } else {
            failure.reason += "; could not move it aside: " + moveError;
            failure.result = OpenResult::Unavailable;
        }
    }
    if (failure.result != OpenResult::Ok) {
        // Keep playing from memory rather than stop the game; every flush
        // then reports failure so callers can see nothing is being saved,
        // and tries to reach the file again.
        problem_ = failure.reason;
        std::error_code ec;
        readFile_ = std::filesystem::exists(path, ec) && loadReadOnly(path, values_, log);
        log.error("px", "save store " + path + " cannot be opened (" + failure.reason +
                            "); progress will not be saved");
        return false;
    }
    checkpointOffTheFrameThread();
    readFile_ = true;
    saving_ = true;
    return true;
}

// VACUUM INTO writes a consistent copy of the committed state (the WAL
// included) as a standalone file; the name is bound, never spliced into SQL.
std::string SqliteStore::keepCopy(const std::string& label) {
    sqlite3* db = handle(db_);
    if (!db) return "";
    std::string copy = asidePath(path_, label);
    Statement vacuum(db, "VACUUM INTO ?1");
    int rc = vacuum.ok() ? sqlite3_bind_text(vacuum.get(), 1, copy.c_str(), -1, SQLITE_TRANSIENT)
                         : vacuum.prepareResult();
    if (rc == SQLITE_OK) rc = sqlite3_step(vacuum.get());
    if (rc != SQLITE_DONE) {
        log_->error("px",
                    "save store " + path_ + ": could not keep a copy as " + copy + ": " + sqlite3_errmsg(db));
        return "";
    }
    return copy;
}

bool SqliteStore::reconnect() {
    makeParentFolder(path_);
    std::map<std::string, StoreValue> onDisk;
    void* db = nullptr;
    const Failure failure = openAndLoad(path_, db, onDisk, *log_);
    if (failure.result != OpenResult::Ok) {
        problem_ = failure.reason;
        return false;
    }
    if (!readFile_ && !onDisk.empty()) {
        // Our values are not a change of that file: writing them into it
        // would mix two saves.
        sqlite3_close_v2(handle(db));
        problem_ = "a save this game never read is there now; it is left as it is";
        return false;
    }
    db_ = db;
    readFile_ = true;
    checkpointOffTheFrameThread();
    return true;
}

void SqliteStore::setSaving(bool working, const std::string& problem) {
    if (working == saving_) return;
    saving_ = working;
    problem_ = problem;
    if (working) log_->info("px", "save store " + path_ + " is saving again");
    if (savingListener_) savingListener_(working, problem);
}

bool SqliteStore::commit(const std::map<std::string, Change>& changes) {
    if (!db_ && !reconnect()) {
        setSaving(false, problem_);
        return false;
    }
    sqlite3* db = handle(db_);
    auto failWith = [&](const char* what) {
        const std::string message = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        log_->error("px", std::string("save store commit failed at ") + what + ": " + message);
        setSaving(false, message);
        return false;
    };
    if (exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) return failWith("BEGIN");
    {
        Statement upsert(db,
                         "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        Statement remove(db, "DELETE FROM kv WHERE key = ?1");
        if (!upsert.ok() || !remove.ok()) return failWith("prepare");
        for (const auto& [key, change] : changes) {
            sqlite3_stmt* stmt = change.erased ? remove.get() : upsert.get();
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            int rc = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (rc == SQLITE_OK && !change.erased) {
                rc = sqlite3_bind_int(stmt, 2, typeTag(static_cast<ValueType>(change.value.index())));
                if (rc == SQLITE_OK) rc = bindValue(stmt, 3, change.value);
            }
            if (rc != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) return failWith(key.c_str());
        }
    }
    if (exec(db, "COMMIT") != SQLITE_OK) return failWith("COMMIT");
    setSaving(true, "");
    return true;
}

}  // namespace px
