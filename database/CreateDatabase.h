#pragma once
// The creation script of a fresh workshop database: every table, the one
// settings row with the dialog defaults, the default grid columns and the
// part card's keyboard route.

#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

namespace sarnelo {

class Database;

// Creates DBSARNELO.sqlite in dbDir (the folder is made when missing), or,
// for a connection text, the tables in that server database (the database
// is made when the server has none of that name). Throws DbError when a
// database file is already there or the server database holds tables: an
// existing workshop database is never overwritten.
void createDatabase(const QString& location);

// The statements alone, on an open empty database (tests use it in memory).
void createSchema(const Database& db);
// The tables and indexes without any row (a copy of another database fills them).
void createTables(const Database& db);

// Opens LOCATION to receive a copy of another database: a folder without the
// database file gets a new empty file (*madeFile tells), a server the named
// database when it has none. The tables are not made here.
Database openCopyTarget(const QString& location, const QString& connection, bool* madeFile);

// The secondary indexes (name, "TABLE (COLUMNS)") of the program's queries.
const QVector<std::pair<QString, QString>>& secondaryIndexes();
// Creates those that are missing: the creation script does, and so does the
// start-up on a database made before they existed. Settings columns added
// since (BestTime) are added to an older settings row here as well.
void ensureIndexes(const Database& db);

// Initial values of the settings row.
const QVector<std::pair<QString, QVariant>>& settingsDefaults();

// Colours are stored as the platform's colour values: 0x00BBGGRR.
constexpr int colourValue(int r, int g, int b) { return r | (g << 8) | (b << 16); }
// The system colour "window background", as a grid column colour.
inline constexpr int kSystemWindowColour = -16777211;

} // namespace sarnelo
