#pragma once
// The connection rule shared by every deliverable: the database file
// DBSARNELO.sqlite in the database folder DbDir.

#include "common/Database.h"

namespace sarnelo {

inline constexpr const char* kDatabaseFileName = "DBSARNELO.sqlite";

// The database file's path in dbDir (found without regard to case).
QString databasePath(const QString& dbDir);

// Connects to the database of dbDir under the given connection name. Throws
// DbError when the file is missing or cannot be opened.
Database connectDatabase(const QString& dbDir, const QString& connectionName);

// Opens the settings row, as every deliverable does first; throws DbError when
// the table cannot be read or has no row.
RecordSet openSettings(const Database& db);

} // namespace sarnelo
