// The desktop save as the player's game opens it: a damaged file is set
// aside by the store and the newest backup that loads cleanly takes its
// place; what the player should be told comes back as notices (toasts).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "px/store.h"

namespace px {
class Engine;
class Log;
}  // namespace px

namespace purrlux {

std::unique_ptr<px::SqliteStore> openSave(const std::string& path, px::Log& log,
                                          std::vector<std::string>& notices);

// The toast when saving does not work: what and where.
std::string cannotSaveNotice(const std::string& path);

// Whether the store holds a complete save worth a backup.
bool holdsCompleteSave(const px::KeyValueStore& store);

// Flushes the engine's store and backs the save at `storePath` up now (a
// store without a complete save is not worth one), logging the file, its
// size and the time it took. False when no backup was made.
bool takeBackup(px::Engine& engine, const std::string& storePath, const std::string& reason);

// Answers the engine's backupSave(reason) (the data reset asks before it
// wipes the save) with takeBackup.
void installSaveBackupHook(px::Engine& engine, const std::string& storePath);

}  // namespace purrlux
