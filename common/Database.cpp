#include "Database.h"

#include "Schema.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSqlRecord>

#include <cmath>

namespace sarnelo {

DbError::DbError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {
void forgetStatements(const QString& connection);
} // namespace

struct Database::State {
    QString connection;
    QString path;
    SqlDialect dialect = SqlDialect::SQLite;
    int busyTimeoutMs = Database::kDefaultBusyTimeoutMs;
    int depth = 0;
    ~State()
    {
        if (connection.isEmpty())
            return;
        forgetStatements(connection);
        {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
};

namespace {

const QString kRowId = QString::fromLatin1(schema::kRowIdColumn);

const QString kServerPrefix = QStringLiteral("postgresql://");

// The one lock every writing transaction of a server database takes first:
// writers follow one another as they do on the SQLite file, so that a read
// followed by a write inside a transaction never works on rows another
// writer changes meanwhile. Advisory locks belong to their database.
constexpr qint64 kWriteLockKey = 0x5341524E454C4FLL;

bool isServer(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

// The program writes its statements once, in the SQL both databases know;
// what differs is adapted here. On the server, quoted names are folded to
// lower case as unquoted ones are (the tables were created unquoted), and
// SQLite's row id of tables without a key is the hidden column "__rowid".
QString adaptSql(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            const int end = sql.indexOf(QLatin1Char('\''), i + 1);
            const int stop = end < 0 ? n : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('"')) {
            const int end = sql.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? n : end + 1;
            out += QStringView(sql).mid(i, stop - i).toString().toLower();
            i = stop;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            if (word.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
                out += QString::fromLatin1(schema::kRowIdColumn);
            else
                out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The server has no yes/no literal that compares with the 0/1 columns.
QVariant adaptValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool() ? 1 : 0);
    return v;
}

// The server's prepared statements, kept per connection and used again: a
// statement the server prepares anew costs three round trips (prepare,
// execute, release), and an import of thousands of rows repeats a handful of
// statements thousands of times. Any other statement (one that creates,
// changes or drops a table or index) empties the connection's store, since
// the stored plans may no longer fit the tables.
constexpr int kMaxKeptStatements = 256;
thread_local QHash<QString, QHash<QString, QSqlQuery>> t_keptStatements;

void forgetStatements(const QString& connection)
{
    t_keptStatements.remove(connection);
}

enum class Reuse { Kept, Fresh };

// REUSE Kept: the caller reads the result at once (a later use of the same
// statement replaces it); Fresh for results walked while other statements run.
QSqlQuery prepare(const QSqlDatabase& db, const QString& sql, const QVariantList& params, Reuse reuse = Reuse::Kept)
{
    const bool server = isServer(db);
    const QString text = server ? adaptSql(sql) : sql;
    // The server prepares only queries and row changes, not the creation of
    // tables or indexes: a statement without values runs as it is.
    static const QRegularExpression rowStatement(QStringLiteral("^\\s*(select|insert|update|delete)\\s"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (server && params.isEmpty() && !rowStatement.match(text).hasMatch()) {
        forgetStatements(db.connectionName());
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(text))
            throw DbError(QStringLiteral("Ошибка запроса: %1 [%2]").arg(q.lastError().text(), sql));
        return q;
    }
    if (server && reuse == Reuse::Kept) {
        QHash<QString, QSqlQuery>& kept = t_keptStatements[db.connectionName()];
        auto it = kept.find(text);
        if (it == kept.end()) {
            if (kept.size() >= kMaxKeptStatements)
                kept.clear();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.prepare(text))
                throw DbError(QStringLiteral("Ошибка запроса: %1 [%2]").arg(q.lastError().text(), sql));
            it = kept.insert(text, q);
        }
        QSqlQuery& q = *it;
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, adaptValue(params[i]));
        if (!q.exec())
            throw DbError(QStringLiteral("Ошибка запроса: %1 [%2]").arg(q.lastError().text(), sql));
        return q;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(text))
        throw DbError(QStringLiteral("Ошибка запроса: %1 [%2]").arg(q.lastError().text(), sql));
    for (const QVariant& p : params)
        q.addBindValue(server ? adaptValue(p) : p);
    if (!q.exec())
        throw DbError(QStringLiteral("Ошибка запроса: %1 [%2]").arg(q.lastError().text(), sql));
    return q;
}

// A table or column name as the statements of this database spell it.
QString quotedName(const Database& db, const QString& name)
{
    return db.isServer() ? name.toLower() : QStringLiteral("\"%1\"").arg(name);
}

void setServerLockTimeout(const QSqlDatabase& db, int milliseconds)
{
    // 0 means "wait for ever" to the server; here it means "do not wait".
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET lock_timeout = %1").arg(qMax(1, milliseconds)));
}

void openImpl(const QString& filePath, const QString& name, bool mustExist)
{
    if (mustExist && !QFileInfo(filePath).isFile())
        throw DbError(QStringLiteral("Файл базы данных не найден: %1").arg(filePath));
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(filePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Database::kDefaultBusyTimeoutMs));
    if (!db.open()) {
        const QString err = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(QStringLiteral("Не удалось открыть базу данных %1: %2").arg(filePath, err));
    }
}

} // namespace

Database Database::open(const QString& filePath, const QString& connectionName)
{
    openImpl(filePath, connectionName, true);
    Database d;
    d.m_state = std::make_shared<State>();
    d.m_state->connection = connectionName;
    d.m_state->path = filePath;
    return d;
}

bool Database::isServerText(const QString& location)
{
    return location.trimmed().startsWith(kServerPrefix, Qt::CaseInsensitive);
}

Database Database::openServer(const QString& connectionText, const QString& connectionName)
{
    const QUrl url(connectionText.trimmed());
    const QString dbName = url.path().mid(1);
    if (!isServerText(connectionText) || !url.isValid() || dbName.isEmpty() || dbName.contains('/'))
        throw DbError(QStringLiteral("Неверная строка подключения к серверу базы данных: \"%1\" "
                                     "(ожидается postgresql://пользователь@сервер:порт/база)")
                          .arg(connectionText));
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(QStringLiteral("Нет драйвера базы данных PostgreSQL (пакет libqt6sql6-psql)"));
    }
    db.setHostName(url.host().isEmpty() ? QStringLiteral("localhost") : url.host());
    if (url.port() > 0)
        db.setPort(url.port());
    db.setDatabaseName(dbName);
    if (!url.userName().isEmpty())
        db.setUserName(url.userName());
    // A password written into the text is used, never kept; without one the
    // client library finds it in PGPASSWORD or the password file.
    if (!url.password().isEmpty())
        db.setPassword(url.password());
    QStringList options{QStringLiteral("connect_timeout=15"), QStringLiteral("application_name=sarnelo")};
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        if (key == QLatin1String("sslmode") || key == QLatin1String("connect_timeout"))
            options << key + QLatin1Char('=') + value;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        const QString err = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(QStringLiteral("Не удалось подключиться к базе данных %1: %2")
                          .arg(url.toString(QUrl::RemovePassword), err));
    }
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_min_messages = warning"));
        q.exec(QStringLiteral("SET datestyle = 'ISO, YMD'"));
    }
    setServerLockTimeout(db, kDefaultBusyTimeoutMs);
    Database d;
    d.m_state = std::make_shared<State>();
    d.m_state->connection = connectionName;
    d.m_state->path = url.toString(QUrl::RemovePassword);
    d.m_state->dialect = SqlDialect::PostgreSQL;
    return d;
}

SqlDialect Database::dialect() const { return m_state ? m_state->dialect : SqlDialect::SQLite; }
bool Database::isServer() const { return dialect() == SqlDialect::PostgreSQL; }

Database Database::openOrCreate(const QString& filePath, const QString& connectionName)
{
    openImpl(filePath, connectionName, false);
    Database d;
    d.m_state = std::make_shared<State>();
    d.m_state->connection = connectionName;
    d.m_state->path = filePath;
    return d;
}

bool Database::isOpen() const
{
    return m_state && QSqlDatabase::database(m_state->connection, false).isOpen();
}

QString Database::connectionName() const { return m_state ? m_state->connection : QString(); }
QString Database::filePath() const { return m_state ? m_state->path : QString(); }

QSqlDatabase Database::handle() const
{
    if (!m_state)
        throw DbError(QStringLiteral("База данных не открыта"));
    return QSqlDatabase::database(m_state->connection, false);
}

void Database::close()
{
    m_state.reset();
}

int Database::exec(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q = prepare(handle(), sql, params);
    return q.numRowsAffected();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q = prepare(handle(), sql, params);
    if (q.next())
        return q.value(0);
    return {};
}

void Database::forEachRow(const QString& sql, const QVariantList& params,
                          const std::function<void(const QVariantList&)>& row) const
{
    QSqlQuery q = prepare(handle(), sql, params, Reuse::Fresh);
    const int n = q.record().count();
    QVariantList values;
    while (q.next()) {
        values.clear();
        for (int c = 0; c < n; ++c)
            values << q.value(c);
        row(values);
    }
}

bool Database::hasTable(const QString& name) const
{
    if (isServer())
        return scalar(QStringLiteral("select count(*) from information_schema.tables "
                                     "where table_schema = current_schema() and table_name = ?"),
                      {name.toLower()}).toInt() > 0;
    return scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ? collate nocase"),
                  {name}).toInt() > 0;
}

void Database::keysWritten(const QString& table) const
{
    const TableDef* t = schema::table(table);
    if (!isServer() || !t || t->key.isEmpty())
        return;
    const QString name = t->name.toLower();
    const QString key = t->key.toLower();
    // setval with false: the next key is the value itself.
    scalar(QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), coalesce(max(%2), 0) + 1, false) from %1")
               .arg(name, key));
}

WaitCancelled::WaitCancelled()
    : DbError(QStringLiteral("Ожидание базы данных прервано: в нее пишет другая программа; ничего не записано"))
{
}

namespace {
thread_local WriteWaiter* g_waiter = nullptr;
} // namespace

QString WriteWaiter::text()
{
    return QStringLiteral("Ожидание базы данных: в нее пишет другая программа...");
}

ScopedWriteWaiter::ScopedWriteWaiter(WriteWaiter& waiter) : m_previous(g_waiter)
{
    g_waiter = &waiter;
}

ScopedWriteWaiter::~ScopedWriteWaiter()
{
    g_waiter = m_previous;
}

void Database::begin() const
{
    if (!m_state)
        throw DbError(QStringLiteral("База данных не открыта"));
    if (m_state->depth == 0 && g_waiter) {
        beginWaiting(*g_waiter);
        return;
    }
    if (m_state->depth++ != 0)
        return;
    // IMMEDIATE takes the write lock at once, so a second writer waits for it
    // in the busy handler. A deferred transaction that reads first and writes
    // later would instead be refused at its first write ("database is
    // locked") without waiting, and lose its work.
    QSqlQuery q(handle());
    if (isServer()) {
        // The server's BEGIN takes no lock; the write lock comes next and
        // waits as long as the busy time-out says.
        if (!q.exec(QStringLiteral("BEGIN"))
            || !q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriteLockKey))) {
            const QString error = q.lastError().text();
            QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
            m_state->depth = 0;
            throw DbError(QStringLiteral("Не удалось начать транзакцию: %1").arg(error));
        }
        return;
    }
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_state->depth = 0;
        throw DbError(QStringLiteral("Не удалось начать транзакцию: %1").arg(q.lastError().text()));
    }
}

void Database::commit() const
{
    if (!m_state || m_state->depth == 0)
        return;
    if (--m_state->depth != 0)
        return;
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString error = q.lastError().text();
        QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
        throw DbError(QStringLiteral("Не удалось завершить транзакцию: %1").arg(error));
    }
}

void Database::rollback() const
{
    if (!m_state || m_state->depth == 0)
        return;
    // An inner rollback abandons the whole transaction: the outer work cannot
    // be committed half-done.
    m_state->depth = 0;
    QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
}

void Database::setBusyTimeout(int milliseconds) const
{
    if (isServer()) {
        setServerLockTimeout(handle(), milliseconds);
        m_state->busyTimeoutMs = qMax(0, milliseconds);
        return;
    }
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, milliseconds)));
}

int Database::busyTimeout() const
{
    if (isServer())
        return m_state->busyTimeoutMs;
    return scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
}

bool Database::inTransaction() const { return m_state && m_state->depth > 0; }

bool Database::tryBegin(int waitMs) const
{
    if (!m_state)
        throw DbError(QStringLiteral("База данных не открыта"));
    if (m_state->depth > 0) {
        ++m_state->depth;
        return true;
    }
    QSqlQuery q(handle());
    if (isServer()) {
        // Asked without waiting, a little at a time until waitMs has passed.
        QDeadlineTimer deadline(qMax(0, waitMs));
        while (true) {
            if (!q.exec(QStringLiteral("BEGIN"))
                || !q.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(kWriteLockKey)) || !q.next()) {
                const QString error = q.lastError().text();
                QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
                throw DbError(QStringLiteral("Не удалось начать транзакцию: %1").arg(error));
            }
            if (q.value(0).toBool()) {
                m_state->depth = 1;
                return true;
            }
            QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
            if (deadline.hasExpired())
                return false;
            QThread::msleep(quint64(qMin<qint64>(20, deadline.remainingTime())));
        }
    }
    const int previous = busyTimeout();
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, waitMs)));
    const bool begun = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QSqlError error = q.lastError();
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(previous));
    if (begun) {
        m_state->depth = 1;
        return true;
    }
    // SQLITE_BUSY and SQLITE_LOCKED: another connection writes.
    if (error.nativeErrorCode() == QLatin1String("5") || error.nativeErrorCode() == QLatin1String("6"))
        return false;
    throw DbError(QStringLiteral("Не удалось начать транзакцию: %1").arg(error.text()));
}

// The write lock asked for a quarter second at a time; between the tries the
// waiter keeps its window painting and may end the wait. It is told once
// that the wait began and once that it ended.
void Database::beginWaiting(WriteWaiter& waiter) const
{
    if (tryBegin(0))
        return;
    QElapsedTimer waited;
    waited.start();
    struct Told {
        WriteWaiter& waiter;
        ~Told() { waiter.waiting(QString()); }
    } told{waiter};
    waiter.waiting(WriteWaiter::text());
    while (!tryBegin(WriteWaiter::kSliceMs)) {
        if (!waiter.keepWaiting())
            throw WaitCancelled();
        if (waited.elapsed() >= waiter.limitMs())
            throw DbError(QStringLiteral("Не удалось начать транзакцию: database is locked"));
    }
}

Transaction::Transaction(const Database& db) : m_db(db) { m_db.begin(); }

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_db.commit();
}

// ---------------------------------------------------------------- RowWriter

struct RowWriter::Impl {
    Database db;
    QString table;
    bool keyGiven = false;
    bool written = false;
    QSqlQuery query;
    bool returning = false;
    QVector<const ColumnDef*> defs;
    QStringList columns;
    QString sql;
};

RowWriter::RowWriter(const Database& db, const QString& table, const QStringList& columns) : d(new Impl)
{
    const TableDef* t = schema::table(table);
    if (!t)
        throw DbError(QStringLiteral("Нет таблицы %1").arg(table));
    QStringList names, marks;
    for (const QString& c : columns) {
        const ColumnDef* def = t->column(c);
        if (!def)
            throw DbError(QStringLiteral("Поле \"%1\" не найдено").arg(c));
        d->defs << def;
        d->columns << def->name;
        if (def->type == ColumnType::AutoInc)
            d->keyGiven = true;
        names << quotedName(db, def->name);
        marks << QStringLiteral("?");
    }
    d->db = db;
    d->table = t->name;
    d->sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedName(db, t->name), names.join(','), marks.join(','));
    // The server tells the new key only when asked for it.
    d->returning = db.isServer();
    if (d->returning)
        d->sql += QStringLiteral(" RETURNING %1").arg(t->key.isEmpty() ? QString::fromLatin1(schema::kRowIdColumn) : t->key.toLower());
    d->query = QSqlQuery(db.handle());
    if (!d->query.prepare(d->sql))
        throw DbError(QStringLiteral("Ошибка запроса: %1 [%2]").arg(d->query.lastError().text(), d->sql));
}

RowWriter::~RowWriter()
{
    if (!d->keyGiven || !d->written)
        return;
    d->query.finish();
    try {
        d->db.keysWritten(d->table);
    } catch (const DbError&) {
        // The transaction failed already; its rows and keys go with it.
    }
}

int RowWriter::columnIndex(const QString& column) const
{
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 RowWriter::insert(const QVariantList& values)
{
    Q_ASSERT(values.size() == d->defs.size());
    for (int i = 0; i < d->defs.size(); ++i)
        d->query.bindValue(i, storage::toStored(*d->defs[i], values[i]));
    if (!d->query.exec())
        throw DbError(QStringLiteral("Ошибка запроса: %1 [%2]").arg(d->query.lastError().text(), d->sql));
    d->written = true;
    if (d->returning) {
        const qint64 key = d->query.next() ? d->query.value(0).toLongLong() : 0;
        d->query.finish();
        return key;
    }
    return d->query.lastInsertId().toLongLong();
}

// ---------------------------------------------------------------- storage

namespace storage {

double roundMoney(double v)
{
    // From 2^52 / 10^4 on a double has no digit left below the fourth
    // decimal, so there is nothing to round; and multiplying such a value by
    // 10^4 could overflow to infinity. It is kept as it is: the value stored
    // is then the one written, and the readers that need a bound (a size, a
    // price) check it against their own range. Infinity and NaN stay what
    // they are.
    constexpr double kNothingToRound = 4503599627370496.0 / 10000.0;
    if (!(std::abs(v) < kNothingToRound))
        return v;
    return std::round(v * 10000.0) / 10000.0;
}

namespace {
double toNumber(const ColumnDef& c, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    bool ok = false;
    double d = 0.0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0.0;
        d = s.toDouble(&ok);
    } else {
        d = v.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d))
        throw DbError(QStringLiteral("Значение \"%1\" не является числом (поле %2)").arg(v.toString(), c.name));
    return d;
}
} // namespace

QVariant toStored(const ColumnDef& c, const QVariant& v)
{
    switch (c.type) {
    case ColumnType::AutoInc:
    case ColumnType::Int:
        return QVariant(static_cast<qlonglong>(std::llround(toNumber(c, v))));
    case ColumnType::Bool:
        return QVariant(toNumber(c, v) != 0.0 ? 1 : 0);
    case ColumnType::Real:
        return QVariant(toNumber(c, v));
    case ColumnType::Money:
        return QVariant(roundMoney(toNumber(c, v)));
    case ColumnType::Text: {
        // Never bind a null text: the columns are NOT NULL with '' for empty.
        QString s = v.isNull() ? QStringLiteral("") : v.toString();
        if (s.isNull())
            s = QStringLiteral("");
        if (s.size() > c.length)
            s.truncate(c.length);
        return QVariant(s);
    }
    case ColumnType::DateTime: {
        if (!v.isValid() || v.isNull())
            return QVariant(QMetaType(QMetaType::QString));
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), v.toTime());
        else if (v.typeId() == QMetaType::QString)
            dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        else
            dt = v.toDateTime();
        if (!dt.isValid())
            throw DbError(QStringLiteral("Значение \"%1\" не является датой (поле %2)").arg(v.toString(), c.name));
        return QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    }
    return v;
}

QVariant fromStored(const ColumnDef& c, const QVariant& v)
{
    switch (c.type) {
    case ColumnType::AutoInc:
    case ColumnType::Int:
        return QVariant(v.isNull() ? 0LL : v.toLongLong());
    case ColumnType::Bool:
        return QVariant(!v.isNull() && v.toLongLong() != 0);
    case ColumnType::Real:
    case ColumnType::Money:
        return QVariant(v.isNull() ? 0.0 : v.toDouble());
    case ColumnType::Text:
        return QVariant(v.isNull() ? QString() : v.toString());
    case ColumnType::DateTime:
        if (v.typeId() == QMetaType::QDateTime)
            return v.isNull() ? QVariant(QDateTime()) : QVariant(v.toDateTime());
        if (v.isNull() || v.toString().isEmpty())
            return QVariant(QDateTime());
        return QVariant(QDateTime::fromString(v.toString(), Qt::ISODate));
    }
    return v;
}

} // namespace storage

// -------------------------------------------------------------- RecordSet

RecordSet Database::select(const QString& sql, const QVariantList& params) const
{
    RecordSet rs;
    rs.m_db = *this;
    rs.m_params = params;

    static const QRegularExpression fromRe(
        QStringLiteral("\\bfrom\\s+\"?([A-Za-z_][A-Za-z0-9_]*)\"?\\s*([^\\s]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression starRe(QStringLiteral("^\\s*select\\s+\\*\\s+from\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression joinRe(QStringLiteral("\\bjoin\\b|\\bunion\\b|\\bgroup\\s+by\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString text = sql;
    const auto m = fromRe.match(sql);
    const bool singleTable = m.hasMatch() && !m.captured(2).startsWith(',') && !joinRe.match(sql).hasMatch();
    if (singleTable)
        rs.m_table = schema::table(m.captured(1));
    if (rs.m_table) {
        if (!rs.m_table->key.isEmpty()) {
            rs.m_keyColumn = rs.m_table->key;
            rs.m_keyWhere = rs.m_table->key;
        } else if (starRe.match(sql).hasMatch()) {
            // Tables without a key of their own (the settings row, scratch
            // lists) are edited through SQLite's row id; on the server they
            // have the hidden column of that name, which "*" brings.
            if (!isServer())
                text.replace(starRe, QStringLiteral("select rowid as \"%1\", * from").arg(kRowId));
            rs.m_keyColumn = kRowId;
            rs.m_keyWhere = isServer() ? kRowId : QStringLiteral("rowid");
            rs.m_hideKey = true;
        }
    }
    rs.m_sql = text;
    rs.load();
    rs.m_open = true;
    return rs;
}

void RecordSet::load()
{
    QSqlQuery q = prepare(m_db.handle(), m_sql, m_params);
    const QSqlRecord rec = q.record();
    m_names.clear();
    m_defs.clear();
    m_index.clear();
    for (int c = 0; c < rec.count(); ++c) {
        const QString name = rec.fieldName(c);
        const ColumnDef* def = m_table ? m_table->column(name) : nullptr;
        // The server gives names in lower case: they are shown as the schema
        // spells them.
        m_names << (def ? def->name : m_db.isServer() ? schema::columnSpelling(name) : name);
        m_defs << def;
        m_index.insert(name.toUpper(), c);
        if (name == kRowId)
            m_hideKey = true;
    }
    m_rows.clear();
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int c = 0; c < rec.count(); ++c)
            row[c] = m_defs[c] ? storage::fromStored(*m_defs[c], q.value(c)) : q.value(c);
        m_rows.append(std::move(row));
    }
    m_mode = Mode::Browse;
    first();
}

QString RecordSet::tableName() const { return m_table ? m_table->name : QString(); }

QStringList RecordSet::columns() const
{
    QStringList out = m_names;
    if (m_hideKey)
        out.removeAll(kRowId);
    return out;
}

bool RecordSet::hasColumn(const QString& column) const
{
    return m_index.contains(column.toUpper());
}

int RecordSet::col(const QString& column) const
{
    const auto it = m_index.constFind(column.toUpper());
    if (it == m_index.constEnd())
        throw DbError(QStringLiteral("Поле \"%1\" не найдено").arg(column));
    return *it;
}

void RecordSet::first()
{
    m_pos = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
    m_bof = true;
}

void RecordSet::last()
{
    m_pos = m_rows.size() - 1;
    m_eof = m_rows.isEmpty();
    m_bof = m_rows.isEmpty();
}

void RecordSet::next()
{
    if (m_pos + 1 < m_rows.size()) {
        ++m_pos;
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void RecordSet::prior()
{
    if (m_pos > 0) {
        --m_pos;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void RecordSet::moveTo(int index)
{
    if (m_rows.isEmpty()) {
        first();
        return;
    }
    m_pos = qBound(0, index, int(m_rows.size()) - 1);
    m_eof = false;
    m_bof = m_pos == 0;
}

const QVector<QVariant>& RecordSet::currentRow() const
{
    if (m_mode != Mode::Browse)
        return m_buffer;
    if (m_pos < 0 || m_pos >= m_rows.size())
        throw DbError(QStringLiteral("Нет текущей записи"));
    return m_rows[m_pos];
}

QVariant RecordSet::value(const QString& column) const { return currentRow()[col(column)]; }
QString RecordSet::str(const QString& column) const { return value(column).toString(); }
int RecordSet::i(const QString& column) const { return int(value(column).toLongLong()); }
qint64 RecordSet::i64(const QString& column) const { return value(column).toLongLong(); }
double RecordSet::d(const QString& column) const { return value(column).toDouble(); }
bool RecordSet::b(const QString& column) const { return value(column).toBool(); }
QDateTime RecordSet::dt(const QString& column) const { return value(column).toDateTime(); }

void RecordSet::requireTable(const char* operation) const
{
    if (!m_table || m_keyColumn.isEmpty() || !m_index.contains(m_keyColumn.toUpper()))
        throw DbError(QStringLiteral("Выборка только для чтения: %1 невозможно").arg(QString::fromLatin1(operation)));
}

void RecordSet::edit()
{
    requireTable("изменение");
    if (m_mode != Mode::Browse)
        return;
    m_buffer = currentRow();
    m_changed = QVector<bool>(m_buffer.size(), false);
    m_mode = Mode::Edit;
}

void RecordSet::append()
{
    requireTable("добавление");
    if (m_mode != Mode::Browse)
        post();
    m_buffer = QVector<QVariant>(m_names.size());
    for (int c = 0; c < m_names.size(); ++c)
        if (m_defs[c])
            m_buffer[c] = storage::fromStored(*m_defs[c], QVariant());
    m_changed = QVector<bool>(m_buffer.size(), false);
    m_mode = Mode::Insert;
}

void RecordSet::set(const QString& column, const QVariant& value)
{
    if (m_mode == Mode::Browse)
        edit();
    const int c = col(column);
    if (!m_defs[c] || m_names[c] == kRowId || m_defs[c]->type == ColumnType::AutoInc)
        throw DbError(QStringLiteral("Поле \"%1\" нельзя изменить").arg(column));
    // Convert now, so that a bad value is refused at once and the buffer
    // reads back what will be stored.
    m_buffer[c] = storage::fromStored(*m_defs[c], storage::toStored(*m_defs[c], value));
    m_changed[c] = true;
}

QString RecordSet::conflictMessage()
{
    return QStringLiteral("Запись изменена или удалена другим пользователем. Данные перечитаны, "
                          "повторите изменение.");
}

void RecordSet::postEdit(const QString& table, const QStringList& names, QVariantList values)
{
    const int keyCol = col(m_keyColumn);
    const QVariant key = m_rows[m_pos][keyCol];
    // Another workstation (or program) may have changed the row since it was
    // read: the row is read again under the write lock and compared, column
    // by column, with what this selection read. A changed row is not
    // overwritten: the selection takes the other's values and says so.
    Transaction t(m_db);
    QSqlQuery now = prepare(m_db.handle(),
                            QStringLiteral("SELECT * FROM %1 WHERE %2=?%3")
                                .arg(table, m_keyWhere, m_db.isServer() ? QStringLiteral(" FOR UPDATE") : QString()),
                            {key});
    const bool found = now.next();
    bool same = found;
    QVector<QVariant> fresh = m_rows[m_pos];
    if (found) {
        const QSqlRecord rec = now.record();
        for (int c = 0; c < m_names.size(); ++c) {
            if (!m_defs[c])
                continue;
            const int rc = rec.indexOf(m_names[c]);
            if (rc < 0)
                continue;
            fresh[c] = storage::fromStored(*m_defs[c], now.value(rc));
            if (fresh[c] != m_rows[m_pos][c])
                same = false;
        }
    }
    const bool gone = !found;
    now.finish();
    if (!same) {
        t.commit();
        m_mode = Mode::Browse;
        m_buffer.clear();
        m_changed.clear();
        if (gone) {
            m_rows.removeAt(m_pos);
            if (m_pos >= m_rows.size())
                m_pos = m_rows.size() - 1;
            m_eof = m_rows.isEmpty();
            m_bof = m_pos <= 0;
        } else {
            m_rows[m_pos] = fresh;
        }
        throw RowConflict(conflictMessage());
    }
    // A post that changes nothing (a usage flag set again) writes nothing.
    bool changes = false;
    for (int c = 0; c < m_names.size() && !changes; ++c)
        changes = m_changed[c] && m_buffer[c] != fresh[c];
    if (changes && !names.isEmpty()) {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral("=?");
        values << key;
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(','), m_keyWhere), values);
    }
    t.commit();
}

void RecordSet::post()
{
    if (m_mode == Mode::Browse)
        return;
    const QString table = quotedName(m_db, m_table->name);
    QStringList names;
    QVariantList values;
    for (int c = 0; c < m_names.size(); ++c) {
        if (!m_changed[c])
            continue;
        names << quotedName(m_db, m_names[c]);
        values << storage::toStored(*m_defs[c], m_buffer[c]);
    }
    if (m_mode == Mode::Edit) {
        postEdit(table, names, values);
        m_rows[m_pos] = m_buffer;
    } else {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int k = 0; k < names.size(); ++k)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(','));
        }
        // The stored row is read back, so that defaults and the new key are
        // in the result set exactly as a later query would see them: the
        // server returns it with the insert, SQLite is asked for it.
        QVariant key;
        QSqlQuery back;
        bool found = false;
        if (m_db.isServer()) {
            back = prepare(m_db.handle(), sql + QStringLiteral(" RETURNING *"), values);
            found = back.next();
            if (found)
                key = back.value(back.record().indexOf(m_keyWhere.toLower()));
        } else {
            key = prepare(m_db.handle(), sql, values).lastInsertId();
            back = prepare(m_db.handle(), QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(table, m_keyWhere), {key});
            found = back.next();
        }
        QVector<QVariant> row = m_buffer;
        if (found) {
            const QSqlRecord rec = back.record();
            for (int c = 0; c < m_names.size(); ++c) {
                if (m_names[c] == kRowId) {
                    row[c] = key;
                    continue;
                }
                const int rc = rec.indexOf(m_names[c]);
                if (rc >= 0 && m_defs[c])
                    row[c] = storage::fromStored(*m_defs[c], back.value(rc));
            }
        }
        m_rows.append(row);
        m_pos = m_rows.size() - 1;
        m_eof = false;
        m_bof = false;
    }
    m_mode = Mode::Browse;
    m_buffer.clear();
    m_changed.clear();
}

void RecordSet::cancel()
{
    m_mode = Mode::Browse;
    m_buffer.clear();
    m_changed.clear();
}

void RecordSet::remove()
{
    requireTable("удаление");
    cancel();
    if (m_pos < 0 || m_pos >= m_rows.size())
        throw DbError(QStringLiteral("Нет текущей записи"));
    const QVariant key = m_rows[m_pos][col(m_keyColumn)];
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(quotedName(m_db, m_table->name), m_keyWhere), {key});
    m_rows.removeAt(m_pos);
    if (m_pos >= m_rows.size())
        m_pos = m_rows.size() - 1;
    m_eof = m_rows.isEmpty();
    m_bof = m_pos <= 0;
}

bool RecordSet::locate(const QStringList& columns, const QVariantList& values, bool caseInsensitive,
                       bool partialKey)
{
    Q_ASSERT(columns.size() == values.size());
    QVector<int> cs;
    for (const QString& c : columns)
        cs << col(c);
    const Qt::CaseSensitivity cmpCase = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < m_rows.size(); ++r) {
        bool match = true;
        for (int k = 0; k < cs.size() && match; ++k) {
            const QVariant& have = m_rows[r][cs[k]];
            const QVariant& want = values[k];
            const ColumnDef* def = m_defs[cs[k]];
            const bool isText = def ? def->type == ColumnType::Text : have.typeId() == QMetaType::QString;
            if (isText) {
                const QString h = have.toString();
                const QString w = want.toString();
                const bool last = k == cs.size() - 1;
                match = (partialKey && last) ? h.startsWith(w, cmpCase) : h.compare(w, cmpCase) == 0;
            } else if (def && def->type == ColumnType::Bool) {
                match = have.toBool() == want.toBool();
            } else {
                bool ok = false;
                const double w = want.toDouble(&ok);
                match = ok && have.toDouble() == w;
            }
        }
        if (match) {
            cancel();
            moveTo(r);
            return true;
        }
    }
    return false;
}

void RecordSet::refresh()
{
    QVariant key;
    if (!m_keyColumn.isEmpty() && m_pos >= 0 && m_pos < m_rows.size() && m_index.contains(m_keyColumn.toUpper()))
        key = m_rows[m_pos][col(m_keyColumn)];
    const int oldPos = m_pos;
    load();
    if (key.isValid()) {
        if (!locate({m_keyColumn}, {key}))
            moveTo(oldPos);
    }
}

} // namespace sarnelo
