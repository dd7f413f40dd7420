// The key-value store: typed reads, pending changes and batches over a
// scripted backend, then the SQLite file: round trips, damaged files, lock
// failures and a writer killed at random instants.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include "px/platform.h"
#include "px/store.h"

namespace {

namespace fs = std::filesystem;

// A private directory per test, so ctest can run tests in parallel.
class TempDir {
public:
    // mkdtemp replaces the six X characters in place and creates the directory, so it needs the
    // writable buffer that data() gives on a non-const string. Each call gets a name of its own,
    // so two tests running at once don't meet.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "px-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overload reports a failed removal through ec instead of throwing, since
        // an exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A store whose backend records every commit and fails on request, so the
// pending/batch bookkeeping can be checked change by change.
class ScriptedStore : public px::KeyValueStore {
public:
    using Commit = std::map<std::string, Change>;
    // Accepted commits in order, each a full copy of the change map passed to commit(). Failed
    // attempts leave no entry here, so the size counts successful commits.
    std::vector<Commit> commits;
    // Tests flip this between flushes: while it is set, commit() refuses the change map and the
    // base class has to hold on to it.
    bool failCommits = false;

    // Keys and whether each change was an erase, for compact assertions.
    static std::map<std::string, bool> keysOf(const Commit& commit) {
        std::map<std::string, bool> keys;
        for (const auto& [key, change] : commit) keys[key] = change.erased;
        return keys;
    }

protected:
    bool commit(const Commit& changes) override {
        if (failCommits) return false;
        commits.push_back(changes);
        return true;
    }
};

// Tests provoke failures on purpose; turning off the echo keeps those messages out of the test
// output, while the log object can still be searched with contains() or recent().
px::Log quietLog() {
    px::Log log;
    log.setEchoToStderr(false);
    return log;
}

// Comparing doubles with == would take -0.0 and 0.0 as equal. Copying the bytes into an integer
// exposes the sign bit, and memcpy does it without breaking the aliasing rules.
std::uint64_t bitsOf(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

TEST(KeyValueStore, ReadsOnlyThroughTheTypeThatWroteTheKey) {
    px::MemoryStore store;
    store.setBool("b", true);
    store.setInt("i", 42);
    store.setDouble("d", 2.5);
    store.setString("s", "452");

    // Every key read through every getter: the writer's type gives the value,
    // any other gives the fallback (no int from a double, no number from text).
    EXPECT_TRUE(store.getBool("b"));
    // Fallbacks here differ from the type's default and from the stored value, so the result shows
    // that the getter refused the key. For instance, a bool converted to int would read 1, not -1.
    EXPECT_EQ(store.getInt("b", -1), -1);
    EXPECT_EQ(store.getDouble("b", -1.0), -1.0);
    EXPECT_EQ(store.getString("b", "x"), "x");

    EXPECT_EQ(store.getInt("i"), 42);
    EXPECT_FALSE(store.getBool("i"));
    EXPECT_EQ(store.getDouble("i", -1.0), -1.0);
    EXPECT_EQ(store.getString("i", "x"), "x");

    EXPECT_EQ(store.getDouble("d"), 2.5);
    EXPECT_EQ(store.getInt("d", -1), -1);
    EXPECT_FALSE(store.getBool("d"));
    EXPECT_EQ(store.getString("d", "x"), "x");

    // The text "452" would parse as a number, which makes it the case where a lenient getter would
    // give itself away by returning 452 instead of -1.
    EXPECT_EQ(store.getString("s"), "452");
    EXPECT_EQ(store.getInt("s", -1), -1);
    EXPECT_EQ(store.getDouble("s", -1.0), -1.0);
    EXPECT_FALSE(store.getBool("s"));
}

TEST(KeyValueStore, MissingKeysReadAsDefaultsOrTheGivenFallback) {
    px::MemoryStore store;
    EXPECT_FALSE(store.getBool("none"));
    EXPECT_EQ(store.getInt("none"), 0);
    EXPECT_EQ(store.getDouble("none"), 0.0);
    EXPECT_EQ(store.getString("none"), "");
    EXPECT_TRUE(store.getBool("none", true));
    EXPECT_EQ(store.getInt("none", 7), 7);
    EXPECT_EQ(store.getDouble("none", 0.7), 0.7);
    EXPECT_EQ(store.getString("none", "001"), "001");
    EXPECT_FALSE(store.has("none"));
}

// No flush happens in this test: reads must see sets and erases as soon as they are made. The int
// getter falls back after the second set because the new value replaces the type along with the
// content.
TEST(KeyValueStore, OverwriteWithAnotherTypeAndEraseChangeTheViewAtOnce) {
    px::MemoryStore store;
    store.setInt("k", 5);
    store.setString("k", "five");
    EXPECT_EQ(store.getInt("k", -1), -1);
    EXPECT_EQ(store.getString("k"), "five");
    store.erase("k");
    EXPECT_FALSE(store.has("k"));
    EXPECT_EQ(store.getString("k", "gone"), "gone");
    EXPECT_EQ(store.all().size(), 0u);
}

TEST(KeyValueStore, FlushCommitsPendingChangesOnceAndSkipsWhenNothingChanged) {
    ScriptedStore store;
    // A flush with nothing pending succeeds without calling the backend at all, which is why
    // commits stays empty.
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.commits.empty());

    store.setInt("a", 1);
    store.setInt("b", 2);
    // The second write to "a" replaces the first in the pending map. Three sets therefore reach
    // the backend as two changes, and "a" carries 3, not 1.
    store.setInt("a", 3);
    EXPECT_TRUE(store.flush());
    ASSERT_EQ(store.commits.size(), 1u);
    EXPECT_EQ(ScriptedStore::keysOf(store.commits[0]),
              (std::map<std::string, bool>{{"a", false}, {"b", false}}));
    // Ints are held as 64-bit integers inside the variant. std::get throws if another alternative
    // is stored, so this checks the type as well as the number.
    EXPECT_EQ(std::get<std::int64_t>(store.commits[0].at("a").value), 3);

    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.commits.size(), 1u);

    // Erasing a key that was never there has nothing to commit.
    store.erase("never");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.commits.size(), 1u);

    // Unlike "never", key "b" was committed earlier, so its removal has to reach the backend, as a
    // change with the erased flag set.
    store.erase("b");
    EXPECT_TRUE(store.flush());
    ASSERT_EQ(store.commits.size(), 2u);
    EXPECT_EQ(ScriptedStore::keysOf(store.commits[1]), (std::map<std::string, bool>{{"b", true}}));
}

TEST(KeyValueStore, FailedFlushKeepsChangesPendingAndRetriesThemWithLaterOnes) {
    ScriptedStore store;
    store.setDouble("DAT0", 10.0);
    store.failCommits = true;
    EXPECT_FALSE(store.flush());
    // A failed flush must not roll the view back: the caller keeps reading the value it set, and
    // the change waits for the next flush.
    EXPECT_EQ(store.getDouble("DAT0"), 10.0);

    store.setDouble("DAT1", 1.0);
    store.failCommits = false;
    EXPECT_TRUE(store.flush());
    ASSERT_EQ(store.commits.size(), 1u);
    // One commit carries both keys, so the change left over from the failed attempt is merged with
    // the newer one rather than sent separately.
    EXPECT_EQ(ScriptedStore::keysOf(store.commits[0]),
              (std::map<std::string, bool>{{"DAT0", false}, {"DAT1", false}}));
}

TEST(KeyValueStore, BatchHoldsFlushesBackAndCommitsEverythingTogether) {
    ScriptedStore store;
    store.setInt("before", 1);  // pending before the batch opens
    store.beginBatch();
    EXPECT_TRUE(store.inBatch());
    for (int step = 0; step < 26; ++step) {
        store.setInt("step" + std::to_string(step), step);
        // Inside a batch flush() answers true although nothing is written. Code that flushes after
        // each step can run unchanged within a batch, but true does not mean the data is on disk
        // there.
        EXPECT_TRUE(store.flush());
    }
    store.beginBatch();  // nested: the inner commit is not the end
    store.setString("Version", "001");
    EXPECT_TRUE(store.commitBatch());
    // Two beginBatch calls need two commitBatch calls. The first one merely lowers the nesting
    // level, so the batch is still open and the backend has seen nothing.
    EXPECT_TRUE(store.inBatch());
    EXPECT_TRUE(store.commits.empty());

    EXPECT_TRUE(store.commitBatch());
    EXPECT_FALSE(store.inBatch());
    ASSERT_EQ(store.commits.size(), 1u);
    // 28 is the one change pending before the batch, plus 26 step keys, plus "Version".
    EXPECT_EQ(store.commits[0].size(), 28u);
    EXPECT_TRUE(store.commits[0].count("before"));
    EXPECT_TRUE(store.commits[0].count("Version"));
}

TEST(KeyValueStore, RollbackRestoresTheViewAndKeepsOnlyWhatWasPendingBefore) {
    ScriptedStore store;
    // Setup for the cases a rollback must tell apart: "Version" will be overwritten,
    // "erasedInBatch" removed, and "pendingBefore" is set after the flush, so it is still
    // uncommitted when the batch opens.
    store.setInt("kept", 1);
    store.setString("Version", "000");
    store.setInt("erasedInBatch", 9);
    ASSERT_TRUE(store.flush());
    store.setInt("pendingBefore", 2);

    store.beginBatch();
    store.setString("Version", "001");
    store.setInt("newInBatch", 3);
    store.erase("erasedInBatch");
    store.setInt("pendingBefore", 20);
    store.beginBatch();
    store.setInt("inner", 4);
    store.rollbackBatch();  // abandons the whole batch, inner level included

    EXPECT_FALSE(store.inBatch());
    EXPECT_EQ(store.getString("Version"), "000");
    EXPECT_FALSE(store.has("newInBatch"));
    EXPECT_FALSE(store.has("inner"));
    EXPECT_EQ(store.getInt("erasedInBatch"), 9);
    // The batch had raised this to 20. Rolling back returns it to 2, the value it had when the
    // outer batch opened, not to an absent key, although 2 had not been committed either.
    EXPECT_EQ(store.getInt("pendingBefore"), 2);

    ASSERT_TRUE(store.flush());
    ASSERT_EQ(store.commits.size(), 2u);
    // Keys touched only inside the batch must have left the pending set too. If they stayed, this
    // flush would write "newInBatch" or repeat the erase even though the view looks restored.
    EXPECT_EQ(ScriptedStore::keysOf(store.commits[1]),
              (std::map<std::string, bool>{{"pendingBefore", false}}));
    EXPECT_EQ(std::get<std::int64_t>(store.commits[1].at("pendingBefore").value), 2);

    // A rollback with no batch open changes nothing.
    store.setInt("later", 5);
    store.rollbackBatch();
    EXPECT_EQ(store.getInt("later"), 5);
}

TEST(KeyValueStore, FailedBatchCommitClosesTheBatchAndRetriesItWhole) {
    ScriptedStore store;
    store.beginBatch();
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.failCommits = true;
    // The batch ends even when the backend refuses it. Its changes become ordinary pending ones,
    // so a plain flush() afterwards sends both keys in a single commit, with no need to reopen a
    // batch.
    EXPECT_FALSE(store.commitBatch());
    EXPECT_FALSE(store.inBatch());
    EXPECT_EQ(store.getInt("a"), 1);
    store.failCommits = false;
    EXPECT_TRUE(store.flush());
    ASSERT_EQ(store.commits.size(), 1u);
    EXPECT_EQ(store.commits[0].size(), 2u);
}

TEST(MemoryStore, CountsOneCommitPerEffectiveFlush) {
    px::MemoryStore store;
    store.setInt("a", 1);
    store.flush();
    // Nothing changed since the previous flush, so this one must not raise the counter. The flush
    // inside the batch must not either, which leaves the count at 1 until commitBatch.
    store.flush();
    store.beginBatch();
    store.setInt("b", 2);
    store.flush();
    EXPECT_EQ(store.commits(), 1);
    store.commitBatch();
    EXPECT_EQ(store.commits(), 2);
}

// ---- SqliteStore ----

struct SqliteFixture : ::testing::Test {
    // Declaration order matters: path is built from dir, so dir has to be initialised first.
    // Members are destroyed in reverse, so the directory is removed last.
    TempDir dir;
    px::Log log = quietLog();
    std::string path = dir.file("save.db");

    // Reads path at the time of the call, so a test may assign another path before its first
    // open(). The caller owns the store; resetting it or leaving its scope closes it before a
    // reopen.
    std::unique_ptr<px::SqliteStore> open() { return px::SqliteStore::open(path, log); }
};

using SqliteStoreTest = SqliteFixture;

TEST_F(SqliteStoreTest, EveryTypeRoundTripsExactlyAcrossReopen) {
    // Values that a detour through decimal text or a narrower type would spoil: a negative zero,
    // the smallest denormal, the largest finite value and both infinities. They are compared bit
    // by bit after the reopen.
    const double doubles[] = {0.1,
                              -0.0,
                              1e17,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max(),
                              -123456789.123456789,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    // The explicit length of 3 is needed for the string with a NUL in the middle; built from the
    // bare literal it would end after "a". The last entry would break any SQL put together by
    // pasting values into the statement.
    const std::string strings[] = {"", "001", "ボルねこ＋", std::string("a\0b", 3), "x'); DROP TABLE kv; --"};
    {
        auto store = open();
        store->setBool("t", true);
        store->setBool("f", false);
        store->setInt("max", INT_MAX);
        store->setInt("min", INT_MIN);
        store->setInt("saveTime", 1767225600);
        // 2195000000 is above INT_MAX (2147483647), so it needs the 64-bit setter. Reading it back
        // through getInt has to clamp to INT_MAX; a wrapped value would come out negative.
        store->setInt64("in2039", 2195000000);
        store->setInt64("int64min", INT64_MIN);
        for (std::size_t i = 0; i < std::size(doubles); ++i)
            store->setDouble("d" + std::to_string(i), doubles[i]);
        // NaN is kept out of the array because SQLite stores a bound NaN as NULL, so its bits
        // can't be expected back. The check after reopening asks just for isnan.
        store->setDouble("nan", std::nan(""));
        for (std::size_t i = 0; i < std::size(strings); ++i)
            store->setString("s" + std::to_string(i), strings[i]);
        store->setString("key with 'quotes' and ; ", "v");
        store->setInt("retyped", 1);
        store->setString("retyped", "now text");
        store->setInt("erased", 1);
        // Flushing before the erase puts the row for "erased" into the file first. The second
        // flush then has to delete a real row instead of dropping a change that was still pending.
        ASSERT_TRUE(store->flush());
        store->erase("erased");
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_TRUE(store->getBool("t"));
    EXPECT_TRUE(store->has("f"));
    // The fallback is true on purpose: false can come only from the stored value, not from a
    // missing key.
    EXPECT_FALSE(store->getBool("f", true));
    EXPECT_EQ(store->getInt("max"), INT_MAX);
    EXPECT_EQ(store->getInt("min"), INT_MIN);
    EXPECT_EQ(store->getInt("saveTime"), 1767225600);
    EXPECT_EQ(store->getInt64("saveTime"), 1767225600) << "a time an older build wrote as an int";
    EXPECT_EQ(store->getInt64("in2039"), 2195000000);
    EXPECT_EQ(store->getInt("in2039"), INT_MAX) << "narrowed to the nearest int, never wrapped";
    EXPECT_EQ(store->getInt64("int64min"), INT64_MIN);
    EXPECT_EQ(store->getInt64("t", -7), -7) << "types stay strict";
    for (std::size_t i = 0; i < std::size(doubles); ++i) {
        EXPECT_EQ(bitsOf(store->getDouble("d" + std::to_string(i), 99.0)), bitsOf(doubles[i])) << doubles[i];
    }
    EXPECT_TRUE(std::isnan(store->getDouble("nan")));
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(store->getString("s" + std::to_string(i), "missing"), strings[i]);
    }
    EXPECT_EQ(store->getString("key with 'quotes' and ; "), "v");
    EXPECT_EQ(store->getString("retyped"), "now text");
    EXPECT_EQ(store->getInt("retyped", -1), -1);
    EXPECT_FALSE(store->has("erased"));
    // 7 is t, f, max, min, saveTime, in2039 and int64min; then 8 doubles, 1 NaN, 5 strings, and 2
    // for the quoted key and "retyped", 23 in all. A leftover "erased" row or a duplicate would
    // raise it.
    EXPECT_EQ(store->all().size(), 7u + std::size(doubles) + 1 + std::size(strings) + 2);
    // An ordinary save and load must log nothing, so any skipped row or failed commit in this test
    // would show up here.
    EXPECT_TRUE(log.recent().empty());
}

TEST_F(SqliteStoreTest, CreatesMissingDirectoriesAndUsesWal) {
    path = dir.file("a/b/c/save.db");
    {
        auto store = open();
        store->setInt("k", 1);
        ASSERT_TRUE(store->flush());
    }
    ASSERT_TRUE(fs::exists(path));
    // A second, plain connection asks for the mode. WAL mode is recorded in the database file
    // itself, so it is still reported after the store has closed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    // The statement has to be finalized first: sqlite3_close refuses with SQLITE_BUSY while a
    // prepared statement is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(SqliteStoreTest, TheWalIsCheckpointedByTheWorkerAndLaterCommitsStillLand) {
    auto store = open();
    // Enough changed pages to pass the checkpoint threshold of the WAL.
    for (int i = 0; i < 700; ++i) {
        // Fifty keys are rewritten in turn, and the letter differs on each return to a key: blob0
        // gets 'a' at i = 0 and 'y' at i = 50. Each flush therefore brings about 8000 new bytes,
        // some 5.6 MB over the loop.
        store->setString("blob" + std::to_string(i % 50), std::string(8000, static_cast<char>('a' + i % 26)));
        store->setInt("n", i);
        ASSERT_TRUE(store->flush());
    }
    // The checkpoint runs on another thread, so its end has to be polled for. The loop gives up
    // after 1000 waits of 10 ms, about ten seconds, and the assertion below then fails instead of
    // hanging.
    for (int wait = 0; wait < 1000 && store->checkpoints() == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(store->checkpoints(), 1u);
    store->setInt("n", 1000);
    ASSERT_TRUE(store->flush());

    // The database file itself, without its WAL, now holds the early commits.
    const std::string copy = dir.file("copy.db");
    // Copying save.db alone leaves its -wal file behind, so whatever the copy contains must have
    // been moved there by a checkpoint.
    fs::copy_file(path, copy);
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing copy is an error here; plain sqlite3_open would make a
    // new, empty database.
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM kv WHERE key LIKE 'blob%'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 50);
    sqlite3_finalize(stmt);
    sqlite3_close(db);

    // The store is closed first so that 1000, committed after the checkpoint was seen, has to come
    // from the files and not from this store's memory.
    store.reset();
    EXPECT_EQ(open()->getInt("n"), 1000);
}

TEST_F(SqliteStoreTest, OnlyCommittedChangesSurviveTheStoreGoingAway) {
    {
        auto store = open();
        store->setString("Version", "001");
        store->setInt("SHI0lev", 1);
        ASSERT_TRUE(store->flush());
        store->setInt("SHI0lev", 2);  // never flushed

        // An unfinished batch, as when the process dies during the full save.
        store->beginBatch();
        store->setString("Version", "002");
        store->setInt("CAT0", 1);
        // Held back by the open batch, so true is returned with nothing written. Leaving the scope
        // then destroys the store, which must not commit the open batch or the earlier unflushed
        // change as a last act.
        EXPECT_TRUE(store->flush());
    }
    {
        auto store = open();
        // Both halves of the batch must be missing together: an old "Version" beside a new "CAT0"
        // would be a mix of two saves.
        EXPECT_EQ(store->getString("Version"), "001");
        EXPECT_EQ(store->getInt("SHI0lev"), 1);
        EXPECT_FALSE(store->has("CAT0"));

        store->beginBatch();
        store->setString("Version", "002");
        store->setInt("CAT0", 1);
        store->flush();
        ASSERT_TRUE(store->commitBatch());
    }
    auto store = open();
    EXPECT_EQ(store->getString("Version"), "002");
    EXPECT_EQ(store->getInt("CAT0"), 1);
}

// Writes `bytes` as the whole file.
void writeFile(const std::string& path, const std::string& bytes) {
    // The stream closes when the function returns, so the bytes are out of its buffer before a
    // caller opens the same path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Binary mode and raw stream iterators keep each byte, NULs and line ends included. A file that
// can't be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// gtest's ASSERT macros use a bare return, so this helper has to be void. A failure is recorded
// and leaves the helper, but the calling test carries on.
void makeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test. Subdirectories are listed as entries but not searched.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

TEST_F(SqliteStoreTest, DamagedOrForeignFilesAreMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    std::string garbage(4096, '\0');
    // A fixed formula gives the same bytes in every run: 7, 138, then 13 (269 cut to eight bits).
    // They don't begin with the text that opens each SQLite file.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) & 0xff);
    const Case cases[] = {
        {"garbage bytes", [&](const std::string& p) { writeFile(p, garbage); }},
        // SQLite alone would take both for an empty database and write over them.
        {"cut to one byte", [](const std::string& p) { writeFile(p, "S"); }},
        {"a save cut inside its header",
         [&](const std::string& p) {
             makeDatabase(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);");
             // Ten bytes are fewer than the 16-byte signature at the start of a SQLite file, so
             // what is left looks like the beginning of a real save.
             writeFile(p, readFile(p).substr(0, 10));
         }},
        {"header-only damage",
         [&](const std::string& p) {
             makeDatabase(
                 p,
                 "PRAGMA journal_mode=DELETE; CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT "
                 "NULL, value); INSERT INTO kv VALUES('Version', 3, '001');");
             std::string bytes = readFile(p);
             // The replacement is also 16 characters long, so nothing after it shifts: just the
             // signature is destroyed, and the pages with the table and its row stay intact.
             bytes.replace(0, 16, "definitely not!!");
             writeFile(p, bytes);
         }},
        {"wrong kv columns", [](const std::string& p) { makeDatabase(p, "CREATE TABLE kv(a, b);"); }},
        {"someone else's database", [](const std::string& p) { makeDatabase(p, "CREATE TABLE scores(x);"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case, so the count of moved files below can't include one
        // from an earlier case. Being declared before the stores, it is also destroyed after them.
        TempDir caseDir;
        const std::string casePath = caseDir.file("save.db");
        c.make(casePath);
        // Taken before the store opens the path, because afterwards a new file stands there.
        const std::string original = readFile(casePath);

        {
            auto store = px::SqliteStore::open(casePath, log);
            EXPECT_TRUE(store->all().empty());
            store->setString("Version", "001");
            EXPECT_TRUE(store->flush());
        }
        const auto aside = filesStartingWith(caseDir.path(), "save.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps gtest from printing thousands of raw bytes when the
        // contents differ.
        EXPECT_TRUE(readFile(aside[0]) == original) << "the moved file must be left as it was";
        const auto lines = log.takeRecent();
        // The log is shared by all cases, but the searched text includes the full path of this
        // case's moved file, so a line from an earlier case can't satisfy it.
        const bool logged = std::any_of(lines.begin(), lines.end(), [&](const px::Log::Line& line) {
            return line.tag == "px" &&
                   line.text.find("moved aside to " + aside[0].string()) != std::string::npos;
        });
        EXPECT_TRUE(logged);

        // The fresh file is a working store from then on.
        auto reopened = px::SqliteStore::open(casePath, log);
        EXPECT_EQ(reopened->getString("Version"), "001");
        // Still one moved file: the reopen accepted the fresh database and didn't set it aside as
        // well.
        EXPECT_EQ(filesStartingWith(caseDir.path(), "save.db.corrupt-").size(), 1u);
    }
}

TEST_F(SqliteStoreTest, AFolderInPlaceOfTheSaveIsMovedAsideWithWhatItHolds) {
    TempDir dir;
    const std::string save = dir.file("save.db");
    fs::create_directory(save);
    writeFile(save + "/notes.txt", "mine");
    {
        auto store = px::SqliteStore::open(save, log);
        // Moving the folder away must free the name for a real database; a store running from
        // memory alone would also pass the reads that follow.
        EXPECT_TRUE(store->savingWorks()) << store->savingProblem();
        store->setString("Version", "001");
        EXPECT_TRUE(store->flush());
    }
    const auto aside = filesStartingWith(dir.path(), "save.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0] / "notes.txt"), "mine");
    EXPECT_TRUE(log.contains("a folder, not a save file"));
    EXPECT_EQ(px::SqliteStore::open(save, log)->getString("Version"), "001");
}

TEST_F(SqliteStoreTest, AUtf16DatabaseReadsItsTextAsUtf8) {
    makeDatabase(path,
                 "PRAGMA encoding='UTF-16le';"
                 "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                 "INSERT INTO kv VALUES('Version', 3, '001');"
                 "INSERT INTO kv VALUES('名前', 3, 'ボルねこ');"
                 "INSERT INTO kv VALUES('DAT0', 2, 12.5);");
    {
        auto store = open();
        EXPECT_EQ(store->getString("Version"), "001");
        EXPECT_EQ(store->getString("名前"), "ボルねこ");
        EXPECT_EQ(store->getDouble("DAT0"), 12.5);
        store->setString("TUT1", "7");
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(open()->getString("TUT1"), "7");
    // Another encoding is not damage: the file must be used where it is, for reading and for the
    // write above.
    EXPECT_TRUE(filesStartingWith(dir.path(), "save.db.corrupt-").empty());
}

TEST_F(SqliteStoreTest, KeepCopyWritesTheCommittedStateAsAStandaloneFile) {
    auto store = open();
    store->setString("Version", "002");
    store->setDouble("DAT0", 7.0);
    ASSERT_TRUE(store->flush());
    store->setDouble("DAT0", 8.0);  // not committed: not part of the copy
    const std::string copy = store->keepCopy("replaced");
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(fs::path(copy).parent_path(), dir.path());
    // The copy sits next to the save, named after it with the caller's label and a dash, so here
    // it starts with "save.db.replaced-".
    EXPECT_EQ(fs::path(copy).filename().string().rfind("save.db.replaced-", 0), 0u) << copy;
    store.reset();
    fs::remove(path);  // the copy needs nothing of the original, its WAL included
    fs::remove(path + "-wal");
    auto kept = px::SqliteStore::open(copy, log);
    EXPECT_EQ(kept->getString("Version"), "002");
    EXPECT_EQ(kept->getDouble("DAT0"), 7.0);
    EXPECT_NE(store.get(), kept.get());
}

TEST_F(SqliteStoreTest, UnreadableRowsAreSkippedAndLoggedWhileTheRestLoads) {
    makeDatabase(path,
                 "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                 "INSERT INTO kv VALUES('Version', 3, '001');"
                 "INSERT INTO kv VALUES('badTag', 9, 1);"
                 "INSERT INTO kv VALUES('boolAsText', 0, 'yes');"
                 "INSERT INTO kv VALUES('nullString', 3, NULL);"
                 "INSERT INTO kv VALUES('DAT0', 2, 'not a number');");
    // One good row sits among four bad ones: an unknown type tag, text where a bool or a double is
    // expected, and a NULL string. The value column is declared without a type, so SQLite keeps
    // the text as text instead of converting it.
    auto store = open();
    EXPECT_EQ(store->getString("Version"), "001");
    EXPECT_EQ(store->all().size(), 1u);
    for (const char* key : {"badTag", "boolAsText", "nullString", "DAT0"}) {
        // Searching for the key within its quotes makes sure the log names each dropped row, and
        // not just that something was skipped.
        EXPECT_TRUE(log.contains(std::string("\"") + key + "\"")) << key;
    }
    EXPECT_TRUE(filesStartingWith(dir.path(), "save.db.corrupt-").empty());
}

TEST_F(SqliteStoreTest, CommitBlockedByAnotherWriterFailsCleanlyAndIsRetried) {
    auto store = open();
    store->setInt("SHI0lev", 1);
    ASSERT_TRUE(store->flush());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without any write. Only one connection
    // can hold it, so the store's commit is refused until the other one ends its transaction.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("SHI0lev", 2);
    store->setDouble("DAT0", 5.0);
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(log.contains("commit failed"));
    // The failed commit leaves the new value in the view and still pending, so the flush after the
    // lock is released writes both keys.
    EXPECT_EQ(store->getInt("SHI0lev"), 2);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_TRUE(store->flush());
    store.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("SHI0lev"), 2);
    EXPECT_EQ(reopened->getDouble("DAT0"), 5.0);
}

TEST_F(SqliteStoreTest, UnopenablePathKeepsTheGameRunningFromMemory) {
    const std::string blocker = path + ".blocker";
    writeFile(blocker, "mine");
    // A file where the save's folder should be: nothing can be created there.
    auto store = px::SqliteStore::open(blocker + "/save.db", log);
    // open() returns a usable store even when no file can be made. Sets and gets work from memory,
    // and flush() returning false is how the caller learns that nothing is saved.
    ASSERT_NE(store, nullptr);
    store->setInt("k", 1);
    EXPECT_EQ(store->getInt("k"), 1);
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(log.contains("cannot be opened"));
    EXPECT_EQ(readFile(blocker), "mine");  // not mistaken for a damaged save
}

// ---- A writer killed at random instants ----

constexpr int kKeysPerGeneration = 60;

std::string generationKey(int i) {
    return "ACH" + std::to_string(i) + "buy";
}

// The child: every generation sets all keys to the generation number inside
// one batch, commits, then reports the number. It never returns.
[[noreturn]] void writeGenerationsForever(const std::string& path, int reportFd) {
    // Asks the kernel to kill this process when its parent dies. Otherwise a test run that stops
    // early would leave the endless loop below writing on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    px::Log log;
    log.setEchoToStderr(false);
    auto store = px::SqliteStore::open(path, log);
    // Carries on from what the file holds: a missing key reads as 0, so the first round starts at
    // 1, and later rounds start one above the generation that survived the kill.
    for (std::int64_t generation = store->getInt(generationKey(0)) + 1;; ++generation) {
        store->beginBatch();
        for (int i = 0; i < kKeysPerGeneration; ++i) {
            store->setInt(generationKey(i), static_cast<int>(generation));
            store->flush();  // held back by the batch, as in the full save
        }
        // _exit skips the exit handlers and the stdio buffers copied from the parent by fork, so
        // the child can't print or tear down the parent's test state. The parent sees a normal
        // exit and fails the round.
        if (!store->commitBatch()) _exit(3);
        // Non-blocking: a full pipe only means a report is skipped, the
        // writer must keep committing until the kill lands.
        const ssize_t written = ::write(reportFd, &generation, sizeof generation);
        (void)written;
    }
}

TEST_F(SqliteStoreTest, KillAtAnyInstantLeavesTheLastCommittedGenerationWhole) {
    // The fixed seed gives the same waits and spin counts in each run, though where a kill lands
    // still depends on scheduling.
    std::mt19937 random(20260101);
    std::int64_t lastSeen = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
        // No store is open in the parent at this point, since each round's store is closed at the
        // end of the loop body. A SQLite connection must not be carried across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeGenerationsForever(path, fds[1]);
        }
        // With the parent's write end closed, read() returns 0 once the child is dead. If it
        // stayed open, the loop that drains the pipe after the kill would block forever.
        close(fds[1]);

        // Wait for a few commits, then let the child run on for a random
        // stretch so the kill falls at a different point of a commit each round.
        const int wantedReports = 3 + static_cast<int>(random() % 30);
        std::int64_t reported = 0;
        for (int got = 0; got < wantedReports;) {
            const ssize_t n = ::read(fds[0], &reported, sizeof reported);
            ASSERT_EQ(n, static_cast<ssize_t>(sizeof reported)) << "the writer stopped early";
            ++got;
        }
        const unsigned spins = random() % 200000;
        // volatile obliges the compiler to keep the stores, and with them the loop that uses up
        // the time.
        volatile unsigned sink = 0;
        for (unsigned spin = 0; spin < spins; ++spin) sink = spin;
        (void)sink;
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // kill() also succeeds on a child that has exited but not been waited for, so the wait
        // status is what proves that the signal ended it and not the failure exit in the writer.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
        // Every report still in the pipe was written after its commit.
        std::int64_t value = 0;
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) reported = value;
        close(fds[0]);

        auto store = open();
        const int generation = store->getInt(generationKey(0), -1);
        // The file may be ahead of the reports: if the kill lands after generation 41 commits but
        // before it is reported, the last report is 40 and the file holds 41. A lower number would
        // mean a finished commit was lost.
        EXPECT_GE(generation, reported);
        EXPECT_GT(generation, lastSeen);
        for (int i = 1; i < kKeysPerGeneration; ++i) {
            // Each generation writes its number to all 60 keys in one batch, so a single key with
            // another number would reveal a commit applied in part.
            ASSERT_EQ(store->getInt(generationKey(i), -1), generation) << generationKey(i);
        }
        EXPECT_EQ(store->all().size(), static_cast<std::size_t>(kKeysPerGeneration));
        lastSeen = generation;
    }
    EXPECT_TRUE(filesStartingWith(dir.path(), "save.db.corrupt-").empty());
}

}  // namespace
