#pragma once
// sarnelo-cli migrate-mdb: moving a workshop's Access database into a new
// Sarnelo database.

#include "CommandSupport.h"

namespace sarnelo::cli {

// migrate-mdb FILE.MDB TARGET [--demo-check]: TARGET is a database folder
// (refused when it holds a database). With --demo-check the migrated
// database is checked on a copy: the links between its tables and a trial
// express cutting run; the copy is then thrown away.
int migrateMdbCommand(Context& c);

} // namespace sarnelo::cli
