#pragma once
// Reading Microsoft Access files (.MDB) through libmdb: the tables by name,
// their columns with their types, and the rows as typed values. The design
// program's hand-over file and a workshop's whole database are both read
// through it.
//
// Texts come out as Unicode: Access 2000 files keep them as UCS-2, Access 97
// files in the single-byte code page the file names (1251 for a Russian
// Windows); libmdb converts both. Money comes out rounded to its four
// decimals, yes/no as a bool (Access stores -1/0), dates as QDateTime, an
// empty cell as a null QVariant.
//
// Every failure (not an Access file, a missing table, a damaged page) is a
// DbError with a Russian message naming the file.
//
// libmdb trusts the file: a damaged catalogue can send it round a loop that
// never ends, printing a warning each time. So a file is first read whole in a
// child process (the program sarnelo-mdb-check beside the programs) that is
// ended after a time limit or when it prints too much, and only a file that
// passed is read in the program itself. libmdb's own messages never reach the
// user's output: in the program they go to the null device while libmdb runs.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace sarnelo::access {

enum class ColumnKind { Bool, Integer, Money, Real, DateTime, Text, Binary, Other };

struct Column {
    QString name;
    ColumnKind kind = ColumnKind::Other;
    int accessType = 0;          // the type code in the file (libmdb's MDB_* numbers)
    int size = 0;                // bytes in the file (a text's characters for text columns)
    bool autoIncrement = false;
};

class AccessFile;

// The rows of one table, read one after another.
class Table {
public:
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;
    ~Table();

    QString name() const;
    const QVector<Column>& columns() const;
    int columnIndex(const QString& name) const;   // case-insensitive; -1 when absent
    // The number of rows the table's definition records.
    qint64 declaredRows() const;

    // Moves to the next row; false after the last. Throws DbError when a row
    // cannot be read, or when the rows end before the recorded count (a
    // damaged file must not pass for a shorter table).
    bool next();
    // The current row's value of the column, typed (a null QVariant for an
    // empty cell).
    QVariant value(int column) const;
    // The value as libmdb's text (what mdb-export prints); "" for an empty cell.
    QString text(int column) const;

private:
    friend class AccessFile;
    struct Impl;
    explicit Table(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

class AccessFile {
public:
    // Whether this build can read Access files at all (libmdb found).
    static bool available();

    // Opens the file after the check in a child process; throws DbError when
    // it cannot be read as an Access file or the check refused it.
    explicit AccessFile(const QString& path);
    ~AccessFile();
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    QString path() const;
    // The user tables, as the file names them.
    QStringList tables() const;
    // The file's own spelling of the table, compared without regard to case;
    // empty when the file has no such table.
    QString tableName(const QString& name) const;
    bool hasTable(const QString& name) const { return !tableName(name).isEmpty(); }
    // Opens a table for reading; throws DbError when it is missing or its
    // definition cannot be read. Tables of one file are read one at a time.
    Table table(const QString& name) const;

    // Reads the whole file in this process as libmdb reads it, its catalogue's
    // object properties and every value of every table included; throws
    // DbError when it is damaged. The check program runs this; a loop of
    // libmdb hangs here, which is why it runs in a child process.
    static void readWhole(const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Whether files are checked in a child process before they are read (true).
// The fuzz targets read in-process: a child process per input would be all
// they measure.
void setCheckedInChildProcess(bool checked);

} // namespace sarnelo::access
