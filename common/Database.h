#pragma once
// The one database access layer of Sarnelo: a connection, statements with
// bound parameters, transactions, and live result sets over single tables.
//
// Values never enter SQL text: every statement is written with "?"
// placeholders and its values are bound, so an order number such as A"1 or a
// material name with a quote is data, never SQL. Table and column names are
// compared without regard to case, as the workshop database always did.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <stdexcept>

class QSqlDatabase;

namespace sarnelo {

struct ColumnDef;
struct TableDef;

// An error of the layer: file missing, statement rejected, value not
// convertible. It ends the current command; rows posted before it stay.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message);
    QString message() const { return m_message; }
private:
    QString m_message;
};

// A post refused because another connection changed or deleted the row
// since it was read; the selection holds the row as it is now.
class RowConflict : public DbError {
public:
    using DbError::DbError;
};

// The start of a writing transaction ended by whoever waited for another
// program's write lock ("СТОП", Ctrl+C): nothing was written.
class WaitCancelled : public DbError {
public:
    WaitCancelled();
};

// Waiting for another program's write. A writing transaction takes the
// database's write lock at its start; while another program holds it, the
// start asks again every quarter second and calls the waiter of the thread
// between the tries, so that a window keeps painting, shows what it waits
// for, and can end the wait. Without a waiter the start waits silently as
// long as the busy time-out says.
class WriteWaiter {
public:
    // What every program shows while it waits.
    static QString text();
    // How long a program's writers wait for another program at most.
    static constexpr int kDefaultWaitSeconds = 15 * 60;
    static constexpr int kSliceMs = 250;

    virtual ~WriteWaiter() = default;
    // The wait began (TEXT is text()) or ended (TEXT is empty).
    virtual void waiting(const QString& text) = 0;
    // Between two tries: keeps the window painting; false ends the wait
    // (WaitCancelled).
    virtual bool keepWaiting() = 0;
    // The longest wait; past it the start fails as a busy database.
    virtual qint64 limitMs() const { return qint64(kDefaultWaitSeconds) * 1000; }
};

// Installs a waiter for the writers of this thread while it lives (the one
// before it comes back afterwards).
class ScopedWriteWaiter {
public:
    explicit ScopedWriteWaiter(WriteWaiter& waiter);
    ~ScopedWriteWaiter();
    ScopedWriteWaiter(const ScopedWriteWaiter&) = delete;
    ScopedWriteWaiter& operator=(const ScopedWriteWaiter&) = delete;

private:
    WriteWaiter* m_previous;
};

class RecordSet;
enum class SqlDialect;

class Database {
public:
    Database() = default;

    // Opens an existing SQLite database file under a connection name of its
    // own. A missing file is an error: the layer never creates an empty file
    // where the user expected the workshop's data.
    static Database open(const QString& filePath, const QString& connectionName);
    // Creates (or opens) the file; used only by the creation script.
    static Database openOrCreate(const QString& filePath, const QString& connectionName);
    // Connects to a database of a PostgreSQL server named by a connection
    // text "postgresql://user@host:port/dbname". The password is not part of
    // it: the server's client library reads PGPASSWORD or ~/.pgpass itself.
    static Database openServer(const QString& connectionText, const QString& connectionName);
    // True for a connection text of a server database (not a folder or file).
    static bool isServerText(const QString& location);

    SqlDialect dialect() const;
    bool isServer() const;

    bool isOpen() const;
    QString connectionName() const;
    QString filePath() const;          // the file, or the connection text of a server
    QSqlDatabase handle() const;
    void close();

    // Runs a statement; returns the number of rows it changed.
    int exec(const QString& sql, const QVariantList& params = {}) const;
    // First column of the first row; an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    // Opens a live result set on the selection.
    RecordSet select(const QString& sql, const QVariantList& params = {}) const;
    // Walks the rows of a selection one at a time without keeping them (for
    // copying whole tables); the values as the database gives them.
    void forEachRow(const QString& sql, const QVariantList& params,
                    const std::function<void(const QVariantList&)>& row) const;
    // True when the database has a table of that name (any case).
    bool hasTable(const QString& name) const;
    // After rows were written with their keys given: the next key a new row
    // gets lies past the largest key of the table (SQLite does so itself).
    void keysWritten(const QString& table) const;

    // Transactions nest: only the outermost begin/commit reaches the file.
    // The outermost waits for another program's write lock with the thread's
    // waiter (see WriteWaiter).
    void begin() const;
    // Begins like begin() when the write lock can be had within waitMs;
    // false, with nothing begun, while another connection holds it. Other
    // failures throw.
    bool tryBegin(int waitMs) const;
    void commit() const;
    void rollback() const;
    bool inTransaction() const;

    // How long a statement waits for another connection's write lock before
    // it fails with "database is locked" (on a server: a lock wait time-out).
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    void setBusyTimeout(int milliseconds) const;
    int busyTimeout() const;

    struct State;
private:
    void beginWaiting(WriteWaiter& waiter) const;
    std::shared_ptr<State> m_state;
};

// Commits on commit(), rolls back when left without it (an error thrown
// inside keeps the database as it was before the transaction began).
class Transaction {
public:
    explicit Transaction(const Database& db);
    // Takes over a transaction begun with tryBegin.
    struct Begun {};
    Transaction(const Database& db, Begun) : m_db(db) {}
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    Database m_db;
    bool m_done = false;
};

// Appends many rows of one table through one prepared statement: the fast
// road for storing a computed layout. Values are converted as the live
// result set converts them.
class RowWriter {
public:
    RowWriter(const Database& db, const QString& table, const QStringList& columns);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Values in the order of the columns; returns the new row's key. When the
    // key column is among the columns, the table's next key is moved past
    // the written keys when the writer is done.
    qint64 insert(const QVariantList& values);
    int columnIndex(const QString& column) const;   // -1 when not among the columns

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Conversions between the values the program works with and what is stored.
namespace storage {
// Money is kept with four decimals, texts within their length, yes/no as 0/1.
QVariant toStored(const ColumnDef& column, const QVariant& value);
// Texts read "" for null, numbers 0, yes/no false, dates a QDateTime.
QVariant fromStored(const ColumnDef& column, const QVariant& value);
double roundMoney(double value);
} // namespace storage

// A live result set: the rows of one selection, walked and edited in place.
// Edits and appends are written to the table when posted; an appended row's
// key is readable right after post().
class RecordSet {
public:
    enum class Mode { Browse, Edit, Insert };

    RecordSet() = default;

    bool isOpen() const { return m_open; }
    QString tableName() const;
    QStringList columns() const;
    bool hasColumn(const QString& column) const;

    int count() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return m_pos; }          // 0-based; -1 when empty
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int index);

    QVariant value(const QString& column) const;
    QString str(const QString& column) const;
    int i(const QString& column) const;
    qint64 i64(const QString& column) const;
    double d(const QString& column) const;
    bool b(const QString& column) const;
    QDateTime dt(const QString& column) const;

    Mode mode() const { return m_mode; }
    void edit();
    void append();
    void set(const QString& column, const QVariant& value);
    void post();
    void cancel();
    void remove();

    // Positions on the first row whose columns equal the values. With
    // partialKey the last text value need only begin the column's text.
    bool locate(const QStringList& columns, const QVariantList& values,
                bool caseInsensitive = false, bool partialKey = false);
    // Reopens the selection and returns to the row with the same key.
    void refresh();

    // The message of a post that found the row changed (or deleted) by
    // another connection since it was read.
    static QString conflictMessage();

private:
    friend class Database;
    int col(const QString& column) const;                 // throws when unknown
    const QVector<QVariant>& currentRow() const;
    void load();
    void requireTable(const char* operation) const;
    void postEdit(const QString& table, const QStringList& names, QVariantList values);

    Database m_db;
    QString m_sql;
    QVariantList m_params;
    const TableDef* m_table = nullptr;
    QString m_keyColumn;           // column holding the row key ("__rowid" for keyless tables)
    QString m_keyWhere;            // name used in WHERE
    bool m_hideKey = false;
    bool m_open = false;

    QStringList m_names;
    QVector<const ColumnDef*> m_defs;
    QHash<QString, int> m_index;   // upper-case name -> position
    QVector<QVector<QVariant>> m_rows;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;

    Mode m_mode = Mode::Browse;
    QVector<QVariant> m_buffer;
    QVector<bool> m_changed;
};

} // namespace sarnelo
