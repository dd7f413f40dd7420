// Opening the desktop save (see desktop_save.h).
#include "app/desktop_save.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/save_backups.h"
#include "game/data/save_layout.h"
#include "px/engine.h"
#include "px/platform.h"

namespace purrlux {

bool holdsCompleteSave(const px::KeyValueStore& store) {
    return store.getString(saveKey(SaveId::Version)) == kSaveVersion;
}

bool takeBackup(px::Engine& engine, const std::string& storePath, const std::string& reason) {
    engine.store().flush();
    if (!holdsCompleteSave(engine.store())) return false;
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    px::Platform& platform = engine.platform();
    const std::optional<BackupFile> made =
        SaveBackups(storePath).take(platform.localTime(platform.now()), error);
    if (!made) {
        engine.log().warn("save", "backup (" + reason + ") failed: " + error);
        return false;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char figures[64];
    std::snprintf(figures, sizeof figures, "%ju bytes, %.1f ms", made->bytes, ms);
    engine.log().info("save", "backup (" + reason + "): " + made->path + " (" + figures + ")");
    return true;
}

void installSaveBackupHook(px::Engine& engine, const std::string& storePath) {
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
    const std::string aside = store->setAsidePath();
    SaveBackups backups(path);
    for (const BackupFile& backup : backups.list()) {
        store.reset();  // the empty store that replaced the damaged file
        std::string why;
        if (!backups.restore(backup, log, why)) {
            log.warn("save", "backup " + backup.path + " cannot be used: " + why);
            store = px::SqliteStore::open(path, log);
            continue;
        }
        store = px::SqliteStore::open(path, log);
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
