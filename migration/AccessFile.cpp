/*
 * Reads Microsoft Access files through libmdb, with guards around the library. Before libmdb walks
 * the pages of any table, including the catalogue, the table's page map is checked against the
 * file size. The catalogue is read for table names, pages and flags only. Standard error is
 * silenced while library calls run. The constructor can first send the file to a child-process
 * check. A Table holds one table definition with a value buffer bound to each column: next fetches
 * rows and checks them against the declared row count, and value converts each value's raw page
 * bytes by its Access type. Without libmdb, every open throws.
 */
#include "AccessFile.h"

#include "AccessCheck.h"

#include "common/Database.h"

#ifdef SARNELO_HAVE_LIBMDB
#include <mdbtools.h>
#endif

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sarnelo::access {

namespace {

QString damaged(const QString& path, const QString& what)
{
    // Only the file name, not the full path, goes into these damage messages.
    return QStringLiteral("Файл %1 поврежден: %2").arg(QFileInfo(path).fileName(), what);
}

// Every AccessFile is checked in a child process first unless this flag is cleared. readWhole
// clears it for its own open, because it already runs inside the check program.
std::atomic<bool> checkedInChild{true};

} // namespace

void setCheckedInChildProcess(bool checked)
{
    checkedInChild = checked;
}

#ifdef SARNELO_HAVE_LIBMDB

namespace {

ColumnKind kindOf(int type)
{
    // Types outside this list, including any the library adds, map to Other.
    switch (type) {
    case MDB_BOOL: return ColumnKind::Bool;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return ColumnKind::Integer;
    case MDB_MONEY: return ColumnKind::Money;
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return ColumnKind::Real;
    case MDB_DATETIME: return ColumnKind::DateTime;
    case MDB_TEXT:
    case MDB_MEMO: return ColumnKind::Text;
    case MDB_BINARY:
    case MDB_OLE: return ColumnKind::Binary;
    default: return ColumnKind::Other;
    }
}

// Access keeps a date as days since 30.12.1899 with the time of day as the
// fraction; before that day the fraction still counts forward from midnight.
QDateTime accessDate(double value)
{
    double whole = 0;
    const double fraction = std::modf(value, &whole);
    // For example, 1.5 gives day 31.12.1899 at 12:00, and -1.25 gives the whole part -1 and the
    // fraction 0.25 counted forward, so 29.12.1899 at 06:00.
    qint64 seconds = std::llround(std::fabs(fraction) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    // A fraction just below 1 can round to 86400 seconds. In that case the time becomes midnight
    // of the next day, so QTime never receives a full day.
    if (seconds >= 86400) {
        seconds -= 86400;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}

// libmdb walks a table's pages by its usage map and trusts it: a missing map
// is followed through a null pointer, a map page beyond the file ends the
// process. Such a map is a damaged file, refused before the walk.
bool usageMapReadable(const MdbTableDef* def, qint64 pages)
{
    // The map needs a type byte and at least one four-byte entry. A missing or shorter map is
    // refused.
    if (!def->usage_map || def->map_sz < 5)
        return false;
    const unsigned char* map = def->usage_map;
    if (map[0] == 0)
        return true;   // an inline bitmap: pages past the end are only not found
    if (map[0] != 1)
        return false;
    // Type 1 lists four-byte little-endian page numbers, and a trailing remainder shorter than
    // four bytes is ignored. For example, a 1 MiB file with 4096-byte pages has 256 pages, so an
    // entry of 300 refuses the table, while an entry of 0 is skipped.
    for (size_t at = 1; at + 4 <= def->map_sz; at += 4) {
        const quint32 page = qFromLittleEndian<quint32>(map + at);
        if (page != 0 && qint64(page) >= pages)
            return false;
    }
    return true;
}

// libmdb prints its warnings on standard error ("Warning: mdb_col_to_string
// called on unsupported data type ..."), one per value it cannot convert;
// while it runs, standard error is the null device, so that they never reach
// the user's output. Nested uses share the one redirection.
class QuietLibrary {
public:
    QuietLibrary()
    {
        // Only the outermost instance redirects, and only the matching outermost destructor
        // restores, so inner uses inside outer ones neither redirect twice nor restore too early.
        if (depth++ > 0)
            return;
        // Flushing before the switch keeps text already buffered on the real standard error. The
        // flush in the destructor sends the library's buffered text to the null device before the
        // original stream is restored.
        std::fflush(stderr);
#ifdef Q_OS_WIN
        saved = _dup(2);
        const int null = _open("NUL", _O_WRONLY);
        if (null >= 0) {
            _dup2(null, 2);
            _close(null);
        }
#else
        saved = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        // If the null device cannot be opened, standard error stays as it was, and the saved copy
        // is still restored later.
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
#endif
    }
    ~QuietLibrary()
    {
        // When dup failed, saved stays -1 and there is nothing to restore; depth is still
        // decremented.
        if (--depth > 0 || saved < 0)
            return;
        std::fflush(stderr);
#ifdef Q_OS_WIN
        _dup2(saved, 2);
        _close(saved);
#else
        dup2(saved, 2);
        close(saved);
#endif
        saved = -1;
    }
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;

private:
    static inline int depth = 0;
    static inline int saved = -1;
};

// The catalogue (MSysObjects, always on page 2) is walked by libmdb as any
// table is, trusting its page map: the map is checked first, as the tables'
// maps are.
MdbTableDef* readCatalogTable(MdbHandle* mdb, const QString& path, MdbCatalogEntry& catalog)
{
    // The entry is filled by hand, not found through the catalogue, because the catalogue is what
    // is being read. The caller owns catalog, and it must outlive the returned definition.
    catalog = MdbCatalogEntry{};
    catalog.mdb = mdb;
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = 2;
    qstrncpy(catalog.object_name, "MSysObjects", sizeof catalog.object_name);
    MdbTableDef* def = mdb_read_table(&catalog);
    // The page count comes from the file size, so the map is checked before mdb_read_columns and
    // before any row of the catalogue is walked.
    if (def && usageMapReadable(def, QFileInfo(path).size() / qint64(mdb->fmt->pg_size)) &&
        mdb_read_columns(def))
        return def;
    if (def)
        mdb_free_tabledef(def);
    return nullptr;
}

// The tables of the catalogue: names, pages and flags only. libmdb's own
// catalogue reading also parses every object's properties (the column
// LvProp), where a damaged length sends it round for ever; we need none of
// them, so that column is never read.
bool readTableEntries(MdbHandle* mdb, const QString& path, std::vector<std::unique_ptr<MdbCatalogEntry>>& out)
{
    MdbCatalogEntry catalog;
    MdbTableDef* def = readCatalogTable(mdb, path, catalog);
    if (!def)
        return false;
    // Each buffer has one more byte than libmdb's bind size, and it starts filled with zeros, so
    // every bound value is terminated when it is parsed with atoi and strtol.
    const size_t size = mdb->bind_size + 1;
    std::vector<char> id(size, '\0'), name(size, '\0'), type(size, '\0'), flags(size, '\0');
    const bool bound = mdb_bind_column_by_name(def, const_cast<gchar*>("Id"), id.data(), nullptr) > 0 &&
                       mdb_bind_column_by_name(def, const_cast<gchar*>("Name"), name.data(), nullptr) > 0 &&
                       mdb_bind_column_by_name(def, const_cast<gchar*>("Type"), type.data(), nullptr) > 0 &&
                       mdb_bind_column_by_name(def, const_cast<gchar*>("Flags"), flags.data(), nullptr) > 0;
    if (bound) {
        mdb_rewind_table(def);
        while (mdb_fetch_row(def)) {
            // Only rows whose type has MDB_TABLE in its low seven bits become entries; the other
            // catalogue objects are skipped.
            if ((std::atoi(type.data()) & 0x7F) != MDB_TABLE)
                continue;
            auto entry = std::make_unique<MdbCatalogEntry>();
            entry->mdb = mdb;
            entry->object_type = MDB_TABLE;
            // The table's page is taken from the low 24 bits of Id.
            entry->table_pg = std::strtoul(id.data(), nullptr, 10) & 0x00FFFFFF;
            entry->flags = int(std::strtol(flags.data(), nullptr, 10));
            qstrncpy(entry->object_name, name.data(), sizeof entry->object_name);
            // Each entry is held through unique_ptr, so its address stays fixed while the vector
            // grows; table definitions later keep pointers to these entries.
            out.push_back(std::move(entry));
        }
    }
    mdb_free_tabledef(def);
    // If any of the four columns cannot be bound, no entries are added and the file is refused as
    // not an Access file.
    return bound;
}

} // namespace

bool AccessFile::available()
{
    return true;
}

struct AccessFile::Impl {
    QString path;
    MdbHandle* mdb = nullptr;
    // The user tables of the catalogue; a table definition keeps a pointer
    // to its entry, so the entries stay where they are.
    std::vector<std::unique_ptr<MdbCatalogEntry>> tables;
    ~Impl()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

struct Table::Impl {
    QString path;
    MdbHandle* mdb = nullptr;
    MdbTableDef* def = nullptr;
    QVector<Column> columns;
    // There is one buffer per column, bound to libmdb once in table(). These vectors are never
    // resized afterwards, so the bound addresses stay valid while the Impl exists.
    std::vector<std::vector<char>> buffers;
    std::vector<int> lengths;
    // declared is the definition's row count, and read counts the rows fetched so far. read is
    // also the 1-based row number used in damage messages.
    qint64 declared = 0;
    qint64 read = 0;
    bool onRow = false;

    ~Impl()
    {
        if (def)
            mdb_free_tabledef(def);
    }

    MdbColumn* col(int i) const { return static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i)); }

    // The bytes of a fixed-size value on the current page, checked against the page.
    const unsigned char* raw(int i, int size) const
    {
        const MdbColumn* c = col(i);
        const int pageSize = int(mdb->fmt->pg_size);
        // The value must lie wholly inside the current page buffer. For example, with 4096-byte
        // pages, a start of 4090 and a size of 8 reach 4098 and throw rather than read past the
        // page.
        if (c->cur_value_start < 0 || c->cur_value_len < size || c->cur_value_start + size > pageSize)
            throw DbError(damaged(path, QStringLiteral("в таблице %1 не читается поле %2 строки %3")
                                            .arg(QString::fromUtf8(def->name), columns[i].name)
                                            .arg(read)));
        return mdb->pg_buf + c->cur_value_start;
    }
};

AccessFile::AccessFile(const QString& path) : d(new Impl)
{
    d->path = path;
    const QString notAccess = QStringLiteral("Файл %1 не является базой данных Access или поврежден").arg(path);
    // The checks run in order: a missing file is reported as such, then the child-process check
    // runs, and only after that does this process open the file through libmdb.
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Файл %1 не найден").arg(path));
    if (checkedInChild)
        checkInChildProcess(path);
    QuietLibrary quiet;
    const QByteArray name = QFile::encodeName(path);
    d->mdb = mdb_open(name.constData(), MDB_NOFLAGS);
    // A file that libmdb cannot open, or whose catalogue cannot be read, is refused with one
    // message that does not tell the cause.
    if (!d->mdb || !readTableEntries(d->mdb, path, d->tables))
        throw DbError(notAccess);
}

void AccessFile::readWhole(const QString& path)
{
    const QString notAccess = QStringLiteral("Файл %1 не является базой данных Access или поврежден").arg(path);
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Файл %1 не найден").arg(path));
    // libmdb's own catalogue reading, object properties included: a file it
    // cannot walk is refused, whatever of it the program uses.
    {
        const QByteArray name = QFile::encodeName(path);
        MdbHandle* mdb = mdb_open(name.constData(), MDB_NOFLAGS);
        if (!mdb)
            throw DbError(notAccess);
        MdbCatalogEntry catalog;
        MdbTableDef* def = readCatalogTable(mdb, path, catalog);
        // mdb_read_catalog also parses every object's properties, which the program's own opening
        // skips. A file that fails this stricter reading is refused here, in the child.
        const bool readable = def && mdb_read_catalog(mdb, MDB_ANY);
        if (def)
            mdb_free_tabledef(def);
        mdb_close(mdb);
        if (!readable)
            throw DbError(notAccess);
    }
    // Restore puts the flag back even when the reading below throws. The AccessFile opened here is
    // therefore not sent to the child check again, which would start another check process from
    // within the check itself.
    const bool wasChecked = checkedInChild.exchange(false);
    struct Restore {
        bool value;
        ~Restore() { checkedInChild = value; }
    } restore{wasChecked};
    const AccessFile file(path);
    // Every value of every row is converted, so a value that raw or the finiteness check rejects,
    // or a short row count, throws here in the child rather than later in the program.
    for (const QString& name : file.tables()) {
        Table table = file.table(name);
        while (table.next())
            for (int i = 0; i < table.columns().size(); ++i)
                table.value(i);
    }
}

AccessFile::~AccessFile() = default;

QString AccessFile::path() const
{
    return d->path;
}

QStringList AccessFile::tables() const
{
    QStringList out;
    // Only entries that mdb_is_user_table accepts are listed, in catalogue order.
    for (const auto& entry : d->tables)
        if (mdb_is_user_table(entry.get()))
            out << QString::fromUtf8(entry->object_name);
    return out;
}

QString AccessFile::tableName(const QString& name) const
{
    // A case-insensitive lookup that returns the name as the file spells it, or an empty string
    // when there is no such table.
    for (const QString& t : tables())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

Table AccessFile::table(const QString& name) const
{
    MdbCatalogEntry* entry = nullptr;
    // The first matching user table wins, compared without regard to case.
    for (const auto& e : d->tables)
        if (!entry && mdb_is_user_table(e.get()) &&
            QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0)
            entry = e.get();
    if (!entry)
        throw DbError(QStringLiteral("В файле %1 нет таблицы %2").arg(QFileInfo(d->path).fileName(), name));

    QuietLibrary quiet;
    auto impl = std::make_unique<Table::Impl>();
    impl->path = d->path;
    impl->mdb = d->mdb;
    impl->def = mdb_read_table(entry);
    if (!impl->def || !mdb_read_columns(impl->def) || !impl->def->columns)
        throw DbError(damaged(d->path, QStringLiteral("не читается описание таблицы %1").arg(name)));
    // The page map is checked before the rewind, so no row of this table is walked when its map
    // points past the file.
    if (!usageMapReadable(impl->def, QFileInfo(d->path).size() / qint64(d->mdb->fmt->pg_size)))
        throw DbError(damaged(d->path, QStringLiteral("не читается список страниц таблицы %1").arg(name)));
    mdb_rewind_table(impl->def);
    impl->declared = impl->def->num_rows;
    // Access 97 keeps a text's characters in single bytes, later versions in two.
    const bool singleByteTexts = d->mdb->f->jet_version == MDB_VER_JET3;

    // Access allows 255 columns; a larger count is a damaged definition (and
    // would cost a value buffer each).
    const int n = int(impl->def->num_cols);
    // The count must also equal the loaded column array's length, so col(i) stays in range for
    // each i below n.
    if (n > MDB_MAX_COLS || n != int(impl->def->columns->len))
        throw DbError(damaged(d->path, QStringLiteral("не читается описание таблицы %1").arg(name)));
    impl->buffers.assign(size_t(n), std::vector<char>(d->mdb->bind_size + 1, '\0'));
    impl->lengths.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        MdbColumn* c = impl->col(i);
        Column column;
        column.name = QString::fromUtf8(c->name);
        column.accessType = c->col_type;
        column.kind = kindOf(c->col_type);
        column.size = c->col_size;
        if (c->col_type == MDB_TEXT && !singleByteTexts)
            column.size /= 2;
        column.autoIncrement = c->is_long_auto != 0;
        impl->columns << column;
        // libmdb numbers columns from 1, so column i is bound as i + 1.
        mdb_bind_column(impl->def, i + 1, impl->buffers[size_t(i)].data(), &impl->lengths[size_t(i)]);
    }
    return Table(std::move(impl));
}

Table::Table(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

QString Table::name() const
{
    return QString::fromUtf8(d->def->name);
}

const QVector<Column>& Table::columns() const
{
    return d->columns;
}

int Table::columnIndex(const QString& name) const
{
    for (int i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 Table::declaredRows() const
{
    return d->declared;
}

bool Table::next()
{
    {
        QuietLibrary quiet;
        d->onRow = mdb_fetch_row(d->def) != 0;
    }
    if (!d->onRow) {
        // Reaching the end early is damage. For example, 80 rows read out of 120 declared throws
        // instead of returning false.
        if (d->read < d->declared)
            throw DbError(damaged(d->path, QStringLiteral("в таблице %1 прочитано строк %2 из %3")
                                               .arg(name())
                                               .arg(d->read)
                                               .arg(d->declared)));
        return false;
    }
    ++d->read;
    return true;
}

QString Table::text(int i) const
{
    if (!d->onRow || i < 0 || i >= d->columns.size())
        return {};
    // The length libmdb reports is clamped to the buffer and to zero, so a bad length never reads
    // outside the buffer.
    const int len = std::min<int>(d->lengths[size_t(i)], int(d->buffers[size_t(i)].size()));
    return QString::fromUtf8(d->buffers[size_t(i)].data(), std::max(0, len));
}

QVariant Table::value(int i) const
{
    if (!d->onRow || i < 0 || i >= d->columns.size())
        return {};
    const MdbColumn* c = d->col(i);
    if (c->col_type == MDB_BOOL)
        return QVariant(std::strcmp(d->buffers[size_t(i)].data(), d->mdb->boolean_true_value) == 0);
    // A zero-length value is null for every other type.
    if (c->cur_value_len == 0)
        return {};
    switch (c->col_type) {
    case MDB_BYTE:
        return QVariant(int(*d->raw(i, 1)));
    case MDB_INT:
        return QVariant(int(qFromLittleEndian<qint16>(d->raw(i, 2))));
    case MDB_LONGINT:
        return QVariant(qint64(qFromLittleEndian<qint32>(d->raw(i, 4))));
    case MDB_MONEY:
        // Currency: a whole number of ten-thousandths.
        return QVariant(storage::roundMoney(double(qFromLittleEndian<qint64>(d->raw(i, 8))) / 10000.0));
    case MDB_FLOAT: {
        const quint32 bits = qFromLittleEndian<quint32>(d->raw(i, 4));
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return QVariant(double(f));
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        const quint64 bits = qFromLittleEndian<quint64>(d->raw(i, 8));
        double v = 0;
        std::memcpy(&v, &bits, 8);
        // Infinities and NaN are treated as damage. For a date, this check also runs before
        // accessDate, so only a finite day count reaches the date arithmetic.
        if (!std::isfinite(v))
            throw DbError(damaged(d->path, QStringLiteral("в таблице %1 поле %2 строки %3 не является числом")
                                               .arg(name(), d->columns[i].name)
                                               .arg(d->read)));
        if (c->col_type == MDB_DATETIME)
            return QVariant(accessDate(v));
        return QVariant(v);
    }
    case MDB_NUMERIC: {
        bool ok = false;
        const double v = text(i).toDouble(&ok);
        // A numeric value that does not parse as a number is returned as its text.
        return ok ? QVariant(v) : QVariant(text(i));
    }
    default:
        return QVariant(text(i));
    }
}

#else // no libmdb

// Without libmdb, every AccessFile constructor throws, so readWhole and every open fail with the
// message below, and the remaining members return empty values.
bool AccessFile::available()
{
    return false;
}

struct AccessFile::Impl {
    QString path;
};
struct Table::Impl {};

AccessFile::AccessFile(const QString& path) : d(new Impl)
{
    d->path = path;
    throw DbError(QStringLiteral("Чтение файлов Access недоступно в этой сборке (нет библиотеки libmdb): %1").arg(path));
}
AccessFile::~AccessFile() = default;
QString AccessFile::path() const { return d->path; }
QStringList AccessFile::tables() const { return {}; }
QString AccessFile::tableName(const QString&) const { return {}; }
Table AccessFile::table(const QString& name) const
{
    throw DbError(damaged(d->path, name));
}
void AccessFile::readWhole(const QString& path)
{
    AccessFile file(path);
}
Table::Table(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;
QString Table::name() const { return {}; }
const QVector<Column>& Table::columns() const
{
    static const QVector<Column> none;
    return none;
}
int Table::columnIndex(const QString&) const { return -1; }
qint64 Table::declaredRows() const { return 0; }
bool Table::next() { return false; }
QVariant Table::value(int) const { return {}; }
QString Table::text(int) const { return {}; }

#endif

} // namespace sarnelo::access
