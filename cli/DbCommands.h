#pragma once
// sarnelo-cli copy-db: a whole workshop database moved between a SQLite file
// and a PostgreSQL server (either way).

#include "CommandSupport.h"

namespace sarnelo::cli {

int cmdCopyDb(Context& c);

} // namespace sarnelo::cli
