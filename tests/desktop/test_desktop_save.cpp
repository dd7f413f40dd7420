// What keeps the desktop save safe, without a window: the backup retention
// rule, online backups of a live store, the game's data reset backed up
// before it wipes, starting from the newest good backup when the save is
// damaged, the one-game-per-save lock across processes,
// and a folder that cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/desktop_save.h"
#include "app/game_app.h"
#include "app/save_backups.h"
#include "app/save_lock.h"
#include "game/data/game_layer.h"
#include "px/engine.h"
#include "px/platform.h"
#include "px/store.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, deleted with everything in it when the object goes. Tests declare
// it before any store that opens files inside, so the stores, destroyed in reverse order, close
// first.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "purrlux-save-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable string, and pattern holds
        // the real name only after the call. If the call fails, path_ stays empty.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, which a
        // destructor must not do.
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
};

// std::tm counts years from 1900 and months from 0, so 2026 and 12 are stored as 126 and 11. The
// weekday, day of the year and daylight saving fields stay 0.
std::tm localAt(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// One retention case: pruned holds indices into newestFirst, not stamps. Whole vectors are
// compared, so the indices must come in ascending order.
struct PruneCase {
    const char* what;
    std::vector<std::string> newestFirst;
    std::vector<std::size_t> pruned;
};

TEST(BackupRetention, KeepsTheNewestFiveAndTheNewestOfEachDayOfTheWeek) {
    // In the third case today is the 24th. Indices 0 to 4 are the newest five. Index 5 goes
    // because its day already has a newer one; 6 is the newest of the 23rd and stays, 7 goes; 8 is
    // six days old and stays, 9 is seven and goes. In the last case the later date stands at index
    // 5, outside the five, so only the week rule could keep it, and a day after today does not
    // count.
    const std::vector<PruneCase> cases = {
        {"five or fewer are all kept",
         {"20261224-120000", "20261224-110000", "20261210-090000", "20250101-000000", "20200101-000000"},
         {}},
        {"many on one day: the newest five",
         {"20261224-120000", "20261224-110000", "20261224-100000", "20261224-090000", "20261224-080000",
          "20261224-070000", "20261224-060000"},
         {5, 6}},
        {"older days keep their newest one while less than a week old",
         {"20261224-120000", "20261224-110000", "20261224-100000", "20261224-090000", "20261224-080000",
          "20261224-070000",                     // today, not among the newest five
          "20261223-230000", "20261223-220000",  // yesterday: its newest stays
          "20261218-100000",                     // six days ago: stays
          "20261217-100000"},                    // seven days ago: goes
         {5, 7, 9}},
        {"a backup from a clock set forward is not this week's",
         {"20261224-120000", "20261224-110000", "20261224-100000", "20261224-090000", "20261224-080000",
          "20270101-000000"},
         {5}},
    };
    for (const PruneCase& c : cases) {
        EXPECT_EQ(purrlux::backupsToPrune(c.newestFirst, "20261224"), c.pruned) << c.what;
    }
}

// A played save: a complete save with some watts.
void writePlayedSave(const std::string& path, double watts) {
    px::Log log;
    log.setEchoToStderr(false);
    auto store = px::SqliteStore::open(path, log);
    store->setString("Version", "001");
    store->setDouble("DAT0", watts);
    // ASSERT_TRUE returns from this helper only, so the calling test goes on after a failure here.
    // The store closes on return, leaving the file free to be damaged or opened again.
    ASSERT_TRUE(store->flush());
}

// Opening for both reading and writing does not truncate, so only the first 48 bytes change and
// the file keeps its length. That covers the 16-byte signature every SQLite file starts with. The
// file must already exist, since this mode does not create one.
void damage(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.write("this is not a database at all, not even a little", 48);
}

TEST(SaveBackups, ACopyOfTheLiveStoreHoldsWhatItCommittedAndTheFolderIsPruned) {
    TempDir dir;
    const std::string save = dir / "save.db";
    px::Log log;
    log.setEchoToStderr(false);
    auto live = px::SqliteStore::open(save, log);
    live->setString("Version", "001");
    live->setDouble("DAT0", 1234.5);
    ASSERT_TRUE(live->flush());  // in the WAL, not yet in the main file

    purrlux::SaveBackups backups(save);
    std::string error;
    for (int second = 0; second < 7; ++second) {
        // Integer division gives the seconds 0, 0, 1, 1, 2, 2, 3, so three stamps occur twice. The
        // newest five of the seven are one at 3, two at 2 and two at 1; both at 0 are pruned, as
        // the day's newest is already kept.
        ASSERT_TRUE(backups.take(localAt(2026, 12, 24, 21, 0, second / 2), error)) << error;
    }
    live->setDouble("DAT0", 99);  // after the copies: not in them
    ASSERT_TRUE(live->flush());

    const std::vector<purrlux::BackupFile> kept = backups.list();
    ASSERT_EQ(kept.size(), 5u);
    // Two in one second get a sequence number; newest first.
    EXPECT_EQ(kept[0].stamp, "20261224-210003");
    EXPECT_EQ(kept[1].stamp, "20261224-210002");
    EXPECT_EQ(kept[1].sequence, 2);
    EXPECT_GT(kept[0].bytes, 0u);
    // The copy is opened as a store of its own and must hold 1234.5, although the live save has
    // since committed 99.
    auto copy = px::SqliteStore::open(kept[0].path, log);
    EXPECT_EQ(copy->getString("Version"), "001");
    EXPECT_EQ(copy->getDouble("DAT0"), 1234.5);
}

TEST(SaveBackups, ADamagedSaveRestartsFromTheNewestBackupThatLoadsCleanly) {
    TempDir dir;
    const std::string save = dir / "save.db";
    writePlayedSave(save, 500);
    purrlux::SaveBackups backups(save);
    std::string error;
    ASSERT_TRUE(backups.take(localAt(2026, 12, 23, 10, 0, 0), error)) << error;
    writePlayedSave(save, 800);
    ASSERT_TRUE(backups.take(localAt(2026, 12, 24, 10, 0, 0), error)) << error;
    // list() is newest first, so index 0 is the backup of the 24th with 800 watts. With that one
    // and the save both damaged, openSave has to go on to the 23rd, which holds 500.
    damage(backups.list()[0].path);  // the newest backup is bad too
    damage(save);

    px::Log log;
    log.setEchoToStderr(false);
    std::vector<std::string> notices;
    auto store = purrlux::openSave(save, log, notices);
    EXPECT_TRUE(store->savingWorks());
    EXPECT_EQ(store->getDouble("DAT0"), 500);
    ASSERT_EQ(notices.size(), 1u);
    // The notice gives the time of the backup used in readable form, here from the stamp
    // 20261223-100000.
    EXPECT_NE(notices[0].find("2026-12-23 10:00:00"), std::string::npos) << notices[0];
    // The damaged file is kept for inspection, the backups are untouched.
    EXPECT_EQ(backups.list().size(), 2u);
    int setAside = 0;
    // Joining an empty name yields the folder itself, whose path is otherwise private. Each
    // comparison adds 0 or 1, so setAside counts the files put aside.
    for (const auto& entry : fs::directory_iterator(dir / ""))
        setAside += entry.path().filename().string().starts_with("save.db.corrupt-");
    EXPECT_EQ(setAside, 1);
}

TEST(SaveBackups, WithoutAGoodBackupADamagedSaveStartsANewGameAndSaysSo) {
    TempDir dir;
    const std::string save = dir / "save.db";
    writePlayedSave(save, 500);
    damage(save);
    px::Log log;
    log.setEchoToStderr(false);
    std::vector<std::string> notices;
    auto store = purrlux::openSave(save, log, notices);
    EXPECT_TRUE(store->savingWorks());
    // A missing "Version" is how an empty store is told from a played save, since writePlayedSave
    // sets it.
    EXPECT_FALSE(store->has("Version"));
    EXPECT_EQ(notices.size(), 1u);
}

// An engine on a scripted clock over the save of a fresh folder.
struct EngineOnSave {
    // Static because it runs while the engine member is being initialised, before the constructor
    // body.
    static px::EngineParts scriptedParts() {
        px::EngineParts parts;
        parts.platform = std::make_unique<px::ScriptedPlatform>();
        return parts;
    }
    EngineOnSave() { engine.log().setEchoToStderr(false); }
    // Kept out of the constructor so that a test can first put a played save on disk for the
    // engine to open.
    void openStore() { engine.setStore(px::SqliteStore::open(save, engine.log())); }
    // The watts in the one backup there is; a failure and NaN unless there is exactly one.
    double onlyBackupWatts() {
        const std::vector<purrlux::BackupFile> all = purrlux::SaveBackups(save).list();
        // ASSERT macros cannot be used in a function that returns a value, so the failure is added
        // by hand. NaN equals nothing, so the caller's comparison fails as well.
        if (all.size() != 1) {
            ADD_FAILURE() << all.size() << " backups where one was expected";
            return std::nan("");
        }
        return px::SqliteStore::open(all[0].path, engine.log())->getDouble("DAT0");
    }

    // The order of these members matters: save is built from dir, and engine, declared last, is
    // destroyed before the folder is removed.
    TempDir dir;
    const std::string save = dir / "save.db";
    px::Engine engine{scriptedParts()};
};

TEST(SaveBackups, TheDataResetsBackupRequestCopiesTheSaveAsItWasBeforeTheWipe) {
    EngineOnSave on;
    px::Engine& engine = on.engine;
    const std::string& save = on.save;
    on.openStore();
    EXPECT_FALSE(engine.backupSave("reset")) << "no hook yet: nothing to do";
    purrlux::installSaveBackupHook(engine, save);
    EXPECT_FALSE(engine.backupSave("reset")) << "a store without a complete save is not backed up";

    engine.store().setString("Version", "001");
    engine.store().setDouble("DAT0", 321);  // not flushed yet: the request flushes first
    ASSERT_TRUE(engine.backupSave("reset"));
    engine.store().setDouble("DAT0", 0);  // the wipe
    // The zero is committed to the live save before the backup is read, so finding 321 there shows
    // that the copy was complete when backupSave returned.
    ASSERT_TRUE(engine.store().flush());
    EXPECT_EQ(on.onlyBackupWatts(), 321);
}

TEST(BackgroundBackups, CopiesWhatWasWrittenBeforeTheRequestAndLogsOnlyOnTheCallersTurn) {
    EngineOnSave on;
    px::Engine& engine = on.engine;
    on.openStore();
    purrlux::BackgroundBackups backups(on.save);
    EXPECT_FALSE(backups.request(engine, "an hour of play")) << "no complete save: nothing to copy";

    engine.store().setString("Version", "001");
    engine.store().setDouble("DAT0", 100);  // not flushed: the request flushes on this thread
    ASSERT_TRUE(backups.request(engine, "an hour of play"));
    // The copy runs on a worker thread. Without this wait the checks below could run before it has
    // finished.
    backups.waitIdle();
    EXPECT_FALSE(engine.log().contains("backup (an hour of play)")) << "the worker never writes the log";
    // The worker's messages are held back until this call, which writes them to the log on the
    // calling thread.
    backups.passLog(engine.log());
    EXPECT_TRUE(engine.log().contains("backup (an hour of play)"));
    EXPECT_EQ(on.onlyBackupWatts(), 100);
}

TEST(BackgroundBackups, ACopyAskedForRightBeforeQuittingIsFinished) {
    EngineOnSave on;
    writePlayedSave(on.save, 250);
    on.openStore();
    {
        // Nothing calls waitIdle here. The object is destroyed at the end of this block, and its
        // destructor must let the requested copy finish.
        purrlux::BackgroundBackups backups(on.save);
        ASSERT_TRUE(backups.request(on.engine, "an hour of play"));
    }
    EXPECT_EQ(on.onlyBackupWatts(), 250);
}

TEST(SaveBackups, TheGamesDataResetIsBackedUpBeforeTheWipe) {
    EngineOnSave on;
    px::Engine& engine = on.engine;
    on.openStore();
    purrlux::installSaveBackupHook(engine, on.save);
    std::unique_ptr<purrlux::GameApp> app = purrlux::libraryMain();
    app->applicationDidFinishLaunching();
    auto* game = dynamic_cast<purrlux::GameLayer*>(engine.director().runningScene()->children()[0].get());
    ASSERT_NE(game, nullptr);
    // Up to 600 frames of 1/60 s give the game ten seconds of its own time to reach the title. The
    // assertion after the loop stops the test if that was not enough.
    for (int i = 0; i < 600 && purrlux::GameLayer::_gamestatus != purrlux::STATE_TITLE; ++i)
        engine.director().frame(1.0 / 60);
    ASSERT_EQ(purrlux::GameLayer::_gamestatus, purrlux::STATE_TITLE);
    // all_save works in steps, so the loop below repeats it until saveStep reaches 26 and the old
    // game is on disk. Ordinary saving must not create a backup, hence the check for an empty
    // list.
    purrlux::GameLayer::_watnow = 4321;
    while (game->saveStep < 26) game->all_save();
    ASSERT_TRUE(purrlux::SaveBackups(on.save).list().empty());

    game->debugAction4();
    for (int i = 0; i < 20; ++i) engine.director().frame(1.0 / 60);
    game->data_clear();

    // onlyBackupWatts fails for no backup as well as for two, so both a missing and a repeated
    // copy would show.
    EXPECT_EQ(on.onlyBackupWatts(), 4321) << "the reset takes one backup of the old game";
    EXPECT_EQ(engine.store().getDouble("DAT0"), 0) << "the save itself is the new game";
    EXPECT_TRUE(engine.log().contains("backup (reset)"));
    app.reset();
}

TEST(SaveLock, ASecondHolderIsRefusedUntilTheFirstProcessDiesEvenBySigkill) {
    TempDir dir;
    const std::string save = dir / "save.db";
    // The child sends one byte through this pipe once it has tried to take the lock. The parent's
    // read blocks until then, so it never tries the lock too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        purrlux::SaveLock lock;
        std::string problem;
        const char held = lock.acquire(save, problem) == purrlux::SaveLock::Result::Held ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        // The child holds the lock while it sleeps here. It leaves only by a signal or _exit,
        // never by returning, because a return would run TempDir's destructor and delete the
        // folder the parent still uses.
        pause();  // until killed
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    purrlux::SaveLock second;
    std::string problem;
    EXPECT_EQ(second.acquire(save, problem), purrlux::SaveLock::Result::Busy);
    EXPECT_NE(problem.find("already playing"), std::string::npos) << problem;

    // SIGKILL cannot be caught, so no destructor or handler runs in the child and the lock has to
    // be released by the system.
    kill(child, SIGKILL);
    int status = 0;
    // kill only sends the signal. Waiting for the child makes sure it is gone before the lock is
    // tried again, with the same object that was refused before.
    waitpid(child, &status, 0);
    EXPECT_EQ(second.acquire(save, problem), purrlux::SaveLock::Result::Held) << problem;
    close(ready[0]);
    close(ready[1]);
}

TEST(SaveLock, AFolderWithNoRoomForTheLockIsReportedNotBusy) {
    TempDir dir;
    // A regular file stands where the lock's folder should be, so nothing can be created below it.
    // The result must differ from Busy, which means that another game holds the save.
    std::ofstream(dir / "file") << "x";
    purrlux::SaveLock lock;
    std::string problem;
    EXPECT_EQ(lock.acquire(dir / "file/save.db", problem), purrlux::SaveLock::Result::Unavailable);
    EXPECT_FALSE(problem.empty());
}

// A save whose folder is a file: no user can create anything inside it
// until the file is removed.
struct BlockedFolder {
    // The members are initialised before this body runs, so folder already has its path. The
    // temporary stream closes at the end of its statement, leaving a file there.
    BlockedFolder() {
        std::ofstream(folder) << "in the way";
        log.setEchoToStderr(false);
    }
    TempDir dir;
    const std::string folder = dir / "data";
    const std::string save = folder + "/save.db";
    px::Log log;
};

TEST(UnwritableFolder, TheStorePlaysFromMemoryKeepsTryingAndLosesNothingOnceItCanWrite) {
    BlockedFolder blocked;
    const std::string& save = blocked.save;
    px::Log& log = blocked.log;
    auto store = px::SqliteStore::open(save, log);
    EXPECT_FALSE(store->savingWorks());
    EXPECT_FALSE(store->savingProblem().empty());
    std::vector<bool> changes;
    // The listener is added after open has already failed, and it hears changes only. The two
    // failed flushes add nothing, and the first one that works adds a single true.
    store->setSavingListener([&](bool working, const std::string&) { changes.push_back(working); });

    store->setString("Version", "001");
    store->setDouble("DAT0", 10);
    EXPECT_FALSE(store->flush());
    // Set after a failed flush, so DAT0 and DAT1 come from different attempts. Both must still be
    // waiting when a flush finally works.
    store->setDouble("DAT1", 2);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->getDouble("DAT0"), 10) << "the game plays on from memory";

    // This frees the name but creates no folder, so the store has to make it during the next
    // flush.
    fs::remove(blocked.folder);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->savingWorks());
    EXPECT_EQ(changes, (std::vector<bool>{true}));
    // Closing the store first means the values below are read from disk and not from its memory.
    store.reset();
    auto reopened = px::SqliteStore::open(save, log);
    EXPECT_EQ(reopened->getString("Version"), "001");
    EXPECT_EQ(reopened->getDouble("DAT0"), 10);
    EXPECT_EQ(reopened->getDouble("DAT1"), 2);
}

TEST(UnwritableFolder, AFileThatAppearsUnreadIsNeverWrittenOver) {
    BlockedFolder blocked;
    const std::string& save = blocked.save;
    px::Log& log = blocked.log;
    auto store = px::SqliteStore::open(save, log);
    store->setDouble("DAT0", 1);
    EXPECT_FALSE(store->flush());

    // Meanwhile another save shows up where ours was meant to go.
    fs::remove(blocked.folder);
    writePlayedSave(save, 777);
    // The path can be written now, but the file there was never read by this store. Flushing DAT0
    // = 1 would destroy the other game's 777, so the store refuses and still reports that saving
    // does not work.
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->savingWorks());
    // Closing the store with its value still unsaved must leave the other file alone too.
    store.reset();
    EXPECT_EQ(px::SqliteStore::open(save, log)->getDouble("DAT0"), 777);
}

}  // namespace
