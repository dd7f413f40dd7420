// Consistent copies of SQLite files, for save backups and restores.
#pragma once

#include <string>

namespace px {

// Copies the database at `from` into `to` with SQLite's online backup API:
// a consistent snapshot of what is committed, even while another connection
// (the running game) keeps writing; never a byte copy of a live file. The
// copy is written to "<to>.part" and renamed into place, so `to` is either
// left as it was or is the whole copy. False with `error` on failure.
bool backupDatabase(const std::string& from, const std::string& to, std::string& error);

}  // namespace px
