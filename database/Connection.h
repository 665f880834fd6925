#pragma once
// The connection rule shared by every deliverable. A database is named by
// its location: a database folder, whose file DBSARNELO.sqlite is the
// workstation's own database, or a connection text
// "postgresql://user@host:port/dbname" naming the database on a PostgreSQL
// server that several workstations share.

#include "common/Database.h"

namespace sarnelo {

inline constexpr const char* kDatabaseFileName = "DBSARNELO.sqlite";

// True when LOCATION is a connection text of a server database.
bool isServerLocation(const QString& location);

// The database file's path in dbDir (found without regard to case); a
// connection text is returned as it is.
QString databasePath(const QString& dbDir);
// The database as a message names it: a file in the platform's own separators
// (a folder typed with backslashes joined to the file's name with "/" would
// show both on Windows), a server's connection text as it is.
QString shownDatabasePath(const QString& location);

// A location as given on a command line or in a setting: a folder gets its
// separator, a connection text stays as it is.
QString normalizedLocation(const QString& location);

// The folder of the files that belong with the database (the pictures of
// LIBMAT): the folder itself, or for a server database the data folder of
// the running program (its DbDir).
QString databaseFolder(const QString& location);

// Connects to the database of LOCATION under the given connection name.
// Throws DbError when the file is missing, the server cannot be reached or
// the database cannot be opened.
Database connectDatabase(const QString& location, const QString& connectionName);

// Opens the settings row, as every deliverable does first; throws DbError when
// the table cannot be read or has no row.
RecordSet openSettings(const Database& db);

} // namespace sarnelo
