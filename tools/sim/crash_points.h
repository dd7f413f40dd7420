// Crash points of the simulator: where a run can be killed on purpose, and
// the record that says what was durable when it died.
//
// The kill campaign (tests/campaign) runs a scripted play once with a commit
// log to learn its frames, SQLite writes and syncs and commits, then again
// with one of them chosen as the moment of a SIGKILL. Nothing here is in the
// shipped game: only purrlux-sim links it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/script/session.h"
#include "px/platform.h"
#include "px/store.h"

namespace purrlux::sim {

// What a kill point counts. Frames, writes and syncs count from the start of
// the process, across `restart`; writes and syncs are those of the script's
// thread (the WAL checkpointer's worker is left out, so counts repeat from
// run to run).
enum class CrashEvent { Frame, Write, Sync, Commit };

struct KillPoint {
    CrashEvent event = CrashEvent::Frame;
    std::uint64_t count = 0;  // 1-based: the Nth event
};

// "frame:N", "write:N", "sync:N" or "commit:N" (N >= 1).
std::optional<KillPoint> parseKillPoint(const std::string& text);

// Installs the counting shim as SQLite's default file system (before any
// store opens) and arms the kill point, if any. A frame or a write or sync is
// killed before it happens; a commit after it is durable and logged.
bool installCrashPoints(std::optional<KillPoint> kill, std::string& error);

// Called by the frame loop and the commit log.
void countFrame();
void countCommit();

// Counts so far, for the commit log.
struct CrashCounts {
    std::uint64_t frames = 0;
    std::uint64_t writes = 0;
    std::uint64_t syncs = 0;
    std::uint64_t commits = 0;
};
CrashCounts crashCounts();

// Appends one JSON line per durable commit to a file:
//   {"commit":N,"frame":F,"writes":W,"syncs":S,"changes":{"KEY":["int",5],"GONE":null}}
// and, when the run ends normally, {"end":true,...} with the final counts.
// Lines are written with write(2), so a killed process leaves every line it
// finished.
class CommitLog {
public:
    static std::unique_ptr<CommitLog> open(const std::string& path, std::string& error);
    ~CommitLog();
    CommitLog(const CommitLog&) = delete;
    CommitLog& operator=(const CommitLog&) = delete;

    // The store the game gets: every commit goes to `file` and then here.
    // The log must outlive it.
    std::unique_ptr<px::KeyValueStore> record(std::unique_ptr<px::SqliteStore> file);
    void writeEnd();

private:
    explicit CommitLog(int fd) : fd_(fd) {}
    friend class RecordingStore;
    void writeLine(const std::string& line);
    int fd_;
};

// Forwards everything to a target and counts its frames, so a frame kill
// point can stop the run at the start of the chosen frame.
class CountingTarget : public SimTarget {
public:
    explicit CountingTarget(SimTarget& inner) : inner_(inner) {}
    px::Engine& engine() override { return inner_.engine(); }
    px::ScriptedPlatform& platform() override { return inner_.platform(); }
    SimHost& host() override { return inner_.host(); }
    void frame(double dt) override;
    void background() override { inner_.background(); }
    void foreground() override { inner_.foreground(); }
    bool restart(std::string& error) override { return inner_.restart(error); }
    bool screenshot(const std::string& path, std::string& error) override {
        return inner_.screenshot(path, error);
    }

private:
    SimTarget& inner_;
};

// --check-store: reads a store file as the game would (a damaged file is
// moved aside, as at a launch), prints one JSON line
//   {"values":{"KEY":["int",5],...},"problems":["KEY: what",...],"setAside":""}
// and returns 0 when the checker finds nothing, 1 otherwise.
int checkStoreFile(const std::string& path);

}  // namespace purrlux::sim
