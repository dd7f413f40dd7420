// The persistent key-value store: typed values under text keys.
//
// get* of a missing key (or of a key stored with another type) returns the
// given default (false, 0, 0.0, "" unless stated). set* changes the store's
// view at once; flush() makes every change since the last commit durable in
// one transaction. Between beginBatch() and commitBatch() flushes are held
// back, so everything written in the batch becomes durable together or not
// at all (rollbackBatch() forgets it). A process killed at any instant leaves
// the last committed state readable.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace px {

class Log;

enum class ValueType { Bool, Int, Double, String };

using StoreValue = std::variant<bool, std::int64_t, double, std::string>;

// "bool", "int", "double" or "string": the value's type as save dumps and
// save files name it.
const char* storeTypeName(const StoreValue& value);

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    bool getBool(const std::string& key, bool fallback = false) const;
    int getInt(const std::string& key, int fallback = 0) const;
    // The whole stored integer: times in seconds since the epoch, which pass
    // the int range in 2038. getInt narrows the same value to the nearest int.
    std::int64_t getInt64(const std::string& key, std::int64_t fallback = 0) const;
    double getDouble(const std::string& key, double fallback = 0.0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setBool(const std::string& key, bool v) { put(key, StoreValue{v}); }
    void setInt(const std::string& key, int v) { put(key, StoreValue{std::int64_t{v}}); }
    void setInt64(const std::string& key, std::int64_t v) { put(key, StoreValue{v}); }
    void setDouble(const std::string& key, double v) { put(key, StoreValue{v}); }
    void setString(const std::string& key, const std::string& v) { put(key, StoreValue{v}); }
    // Any typed value (an import writes what the file says).
    void setValue(const std::string& key, StoreValue v) { put(key, std::move(v)); }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void erase(const std::string& key);

    // Commit pending changes (held back while a batch is open). False when the
    // backend failed to write (the changes stay pending and are retried).
    bool flush();
    void beginBatch();
    bool commitBatch();
    void rollbackBatch();
    bool inBatch() const { return batchDepth_ > 0; }

    // Keeps a copy of the store as last committed, under a name with `label`
    // in it, before the game replaces contents it cannot use. Returns where
    // the copy is; empty when none could be made (then nothing is kept).
    virtual std::string keepCopy(const std::string& label);

    // Every key with its value, sorted (the simulator's `store` dump).
    const std::map<std::string, StoreValue>& all() const { return values_; }

protected:
    // Backends: load everything at open, then write the changed keys.
    struct Change {
        bool erased = false;
        StoreValue value;
    };
    virtual bool commit(const std::map<std::string, Change>& changes) = 0;
    std::map<std::string, StoreValue> values_;

private:
    void put(const std::string& key, StoreValue v);
    std::map<std::string, Change> pending_;
    std::map<std::string, StoreValue> batchStart_;  // values before the batch, for rollback
    std::map<std::string, Change> pendingAtBatchStart_;
    int batchDepth_ = 0;
};

// Keeps everything in memory; "commits" are counted (tests).
class MemoryStore : public KeyValueStore {
public:
    int commits() const { return commits_; }
    std::string keepCopy(const std::string& label) override;
    // The copies keepCopy made, oldest first.
    const std::vector<std::map<std::string, StoreValue>>& copies() const { return copies_; }

protected:
    bool commit(const std::map<std::string, Change>& changes) override;

private:
    int commits_ = 0;
    std::vector<std::map<std::string, StoreValue>> copies_;
};

// An SQLite file in WAL mode; one transaction per commit. A file that cannot
// be opened or read, or is not empty and not an SQLite file at all, is moved
// aside as "<path>.corrupt-<timestamp>", logged, and replaced with an empty
// store.
//
// open() always hands back a store, and savingWorks() says whether it can
// write: a folder that cannot be written (or a file that can only be read)
// leaves a store that plays from memory, loaded read-only when the file is
// readable, and tries to connect again at every flush. Nothing pending is
// dropped meanwhile. A file that turns up later without having been read
// is never written over.
class WalCheckpointer;

class SqliteStore : public KeyValueStore {
public:
    static std::unique_ptr<SqliteStore> open(const std::string& path, Log& log);
    ~SqliteStore() override;
    const std::string& path() const { return path_; }
    // WAL checkpoints the worker has finished (tests).
    std::uint64_t checkpoints() const;
    // A standalone file "<path>.<label>-<time>" beside the store.
    std::string keepCopy(const std::string& label) override;

    // Whether the last open or commit reached the file.
    bool savingWorks() const { return saving_; }
    // Why not, when it does not.
    const std::string& savingProblem() const { return problem_; }
    // Where a damaged file was moved at open ("" when it was not).
    const std::string& setAsidePath() const { return setAside_; }
    // Called when saving stops or starts working again.
    void setSavingListener(std::function<void(bool working, const std::string& problem)> listener) {
        savingListener_ = std::move(listener);
    }

protected:
    bool commit(const std::map<std::string, Change>& changes) override;

private:
    SqliteStore() = default;
    bool openFile(const std::string& path, Log& log);
    void checkpointOffTheFrameThread();
    bool reconnect();
    void setSaving(bool working, const std::string& problem);
    std::string path_;
    void* db_ = nullptr;  // sqlite3*
    Log* log_ = nullptr;
    // Checkpoints the WAL off the frame thread (WAL mode only).
    std::unique_ptr<WalCheckpointer> checkpointer_;
    bool saving_ = false;
    bool readFile_ = false;  // values_ came from the file (so it may be written)
    std::string problem_;
    std::string setAside_;
    std::function<void(bool, const std::string&)> savingListener_;
};

}  // namespace px
