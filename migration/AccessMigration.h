#pragma once
// Moving a workshop's Access database (DBSARNELO.MDB, the tables and columns
// of our schema) into a new Sarnelo database made by the creation script.
//
// Every table is read by name and every column mapped by name to our types;
// the keys are kept, so that the links between tables stay right. The
// settings row and the grid columns replace the creation script's defaults;
// the editor's working tables and the scratch tables are left empty. The
// copy is one transaction on the target: a failure leaves nothing and names
// the table, the row (its key) and the column where it stopped. A missing
// optional table or column is reported and keeps the creation script's
// defaults; a column we do not know is ignored with a note; a text longer
// than our column is refused, never cut. After the copy the usage flags of
// the orders and material kinds are recomputed and the indexes made.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace sarnelo {
class Database;
namespace access {
class AccessFile;
}
} // namespace sarnelo

namespace sarnelo::migration {

struct TableCount {
    QString table;
    qint64 rows = -1;       // rows copied; -1 when the file has no such table
};

struct Summary {
    QString source;
    QVector<TableCount> counts;
    QStringList notes;
    // The report printed at the end: rows per table, then the notes.
    QString text() const;
};

// Told the table being copied and the rows copied of all (an empty table
// name before the first table and after the last, when the flags and
// indexes follow); returns false to stop (the copy is then undone).
using Progress = std::function<bool(const QString& table, qint64 done, qint64 total)>;

// The tables a workshop database always has; a file without one of them is
// refused before anything is written.
const QStringList& requiredTables();

// Copies the file into TARGET, an empty database the creation script made,
// in one transaction. Throws DbError (nothing of the copy kept).
Summary migrateInto(const access::AccessFile& file, const Database& target, const Progress& progress = {});

// The links between tables that the program relies on, checked on a
// database: one line per broken link with the number of rows that break it;
// empty when every link holds.
QStringList checkLinks(const Database& db);

// The whole move into a database folder: refused when the folder already
// holds a database; the new database is built in a temporary file of that
// folder and takes its name only when everything is copied, so a failure
// leaves the folder as it was.
Summary migrateToFolder(const QString& mdbPath, const QString& dbDir, const Progress& progress = {});

// The whole move into a PostgreSQL database named by a connection text (made
// on the server when it has none of that name): refused when the database
// already holds tables; the tables and the rows are made in one transaction,
// so a failure leaves the database empty.
Summary migrateToServer(const QString& mdbPath, const QString& location, const Progress& progress = {});

} // namespace sarnelo::migration
