/*
 * Copies a workshop's Access database into a new database built on this program's schema, and can
 * afterwards check the links between its tables. migrateToFolder and migrateToServer open the
 * Access file and require the workshop tables before they touch the target. They then prepare an
 * empty target, create the schema and call migrateInto, which runs a Copier. The Copier totals the
 * declared rows for the progress callback, walks every schema table inside one transaction, then
 * recomputes the usage flags and creates the indexes. Each cell passes through convert and the
 * per-table value checks; a value that cannot be stored raises a Refusal, which becomes a DbError
 * naming table, row and column.
 */
#include "AccessMigration.h"

#include "AccessFile.h"

#include "common/Database.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/Schema.h"
#include "common/UsageFlags.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/Parameters.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <limits>

namespace sarnelo::migration {

namespace {

// The editor's working copies and the scratch tables: their rows belong to
// an edit or a computation in progress and mean nothing in a new database.
const QStringList kLeftEmpty = {"RZLST", "RZDET", "RZBDET", "RPR", "RPRA", "PR", "PRA"};
// The settings table: only its first row is used, and it is written with an update instead of
// inserted rows.
const QString kSettings = QStringLiteral("RCNF");
// The grid-columns table: the creation script fills it with defaults, which a file's rows replace
// and an empty or absent table keeps.
const QString kGridColumns = QStringLiteral("RCOL");

// Why a value cannot be stored; the caller adds the table, row and column.
struct Refusal {
    QString reason;
};

// Wraps the value's text in double quotes so that refusal messages show empty or blank values
// visibly.
QString shown(const QVariant& v)
{
    return QStringLiteral("\"%1\"").arg(v.toString());
}

double numberOf(const QVariant& v, bool& isNull)
{
    isNull = !v.isValid() || v.isNull();
    if (isNull)
        return 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
        // Access keeps Yes as -1.
        return v.toBool() ? -1 : 0;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) {
            isNull = true;
            return 0;
        }
        double d = 0;
        if (!fmt::parseNumber(s, &d))
            throw Refusal{QStringLiteral("значение %1 не является числом").arg(shown(v))};
        return d;
    }
    case QMetaType::QDateTime:
        throw Refusal{QStringLiteral("значение %1 (дата) не является числом").arg(shown(v))};
    default:
        break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw Refusal{QStringLiteral("значение %1 не является числом").arg(shown(v))};
    return d;
}

// Tries each format in turn on the trimmed text and returns the first valid result, or an invalid
// QDateTime when none fits. For example, "2003-05-14" fails both time-bearing ISO forms and
// matches "yyyy-MM-dd".
QDateTime dateOf(const QString& text)
{
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "dd.MM.yyyy HH:mm:ss",
                               "dd.MM.yyyy H:mm:ss", "dd.MM.yyyy"}) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// The value of a file's cell as our column keeps it.
QVariant convert(const ColumnDef& c, const QVariant& v)
{
    // Only AutoInc refuses an empty cell. For Int, Real and Money an empty cell becomes 0, and for
    // Bool it becomes false.
    bool isNull = false;
    switch (c.type) {
    case ColumnType::AutoInc:
    case ColumnType::Int: {
        const double d = numberOf(v, isNull);
        if (isNull && c.type == ColumnType::AutoInc)
            throw Refusal{QStringLiteral("пустой ключ")};
        // Whole-number and 32-bit range checks come before the cast. For example, 2.5 is refused
        // as not whole and 3e9 as out of range, even though the result is stored as qint64.
        if (d != std::round(d))
            throw Refusal{QStringLiteral("значение %1 не является целым числом").arg(fmt::shortest(d))};
        if (d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
            throw Refusal{QStringLiteral("значение %1 вне пределов целого числа").arg(fmt::shortest(d))};
        return QVariant(qint64(d));
    }
    case ColumnType::Real:
        return QVariant(numberOf(v, isNull));
    case ColumnType::Money:
        return QVariant(storage::roundMoney(numberOf(v, isNull)));
    case ColumnType::Bool:
        // A real bool is passed through as it is, while numbers and numeric strings count as true
        // when non-zero. Access's -1 for Yes therefore becomes true.
        if (v.typeId() == QMetaType::Bool)
            return QVariant(v.toBool());
        return QVariant(numberOf(v, isNull) != 0);
    case ColumnType::Text: {
        // Non-text cells get a fixed text form: doubles in their shortest spelling and dates as
        // dd.MM.yyyy HH:mm:ss. This keeps the length check below meaningful for them too.
        QString s;
        if (!v.isValid() || v.isNull())
            s = QString();
        else if (v.typeId() == QMetaType::Double)
            s = fmt::shortest(v.toDouble());
        else if (v.typeId() == QMetaType::QDateTime)
            s = v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        else
            s = v.toString();
        // The length is counted in QString units and compared with the column's declared length,
        // and the message quotes both numbers.
        if (s.size() > c.length)
            throw Refusal{QStringLiteral("текст длиннее %1 знаков (%2): %3").arg(c.length).arg(s.size()).arg(shown(s))};
        return QVariant(s);
    }
    case ColumnType::DateTime: {
        if (!v.isValid() || v.isNull())
            return {};
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        // A string date is accepted only in one of dateOf's formats; a blank string counts as
        // empty, and anything else is refused.
        if (v.typeId() == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return {};
            const QDateTime dt = dateOf(v.toString());
            if (dt.isValid())
                return QVariant(dt);
        }
        throw Refusal{QStringLiteral("значение %1 не является датой").arg(shown(v))};
    }
    }
    // Any column type not listed above keeps the file's value unchanged.
    return v;
}

// The file's value as the refusal quotes it.
QString inFile(const QVariant& value)
{
    // Builds the suffix that tells the user what the file held; excerpt shortens the value's text.
    return QStringLiteral(" (в файле «%1»)").arg(excerpt(value.toString()));
}

// A settings value the parameters dialog would not take: a negative kerf or
// edge trim would cut every part wrong in the first run.
void checkSetting(const ColumnDef& c, const QVariant& value)
{
    // Columns without a settings range are not checked. A range with whole set also rejects
    // fractions, because floor(2.5) is 2 and differs from 2.5.
    const SettingRange* range = settingRange(c.name);
    if (!range)
        return;
    const double v = value.toDouble();
    if (v < range->low || v > range->high || (range->whole && v != std::floor(v)))
        throw Refusal{settingRangeMessage(c.name, *range) + inFile(value)};
}

// Parts and stock as the cards take them: a part or sheet has a size, its
// allowances, thickness and edges lie between 0 and the longest length, its
// count follows the count rule.
void checkPartOrStock(const QString& table, const ColumnDef& c, const QVariant& value)
{
    // Only the parts table RDET and the stock table RLST are checked. Each checked column belongs
    // to at most one of CNT, the size list or the length list.
    if (table != QLatin1String("RDET") && table != QLatin1String("RLST"))
        return;
    static const QStringList sizes = {"G1", "G2", "GD1", "GD2"};
    static const QStringList lengths = {"G3", "GP1", "GP2", "GPK1", "GPK2", "KB", "KC", "KD", "KE"};
    // The value checked is the converted one, so an empty numeric cell arrives here as 0.
    const double v = value.toDouble();
    if (c.name == QLatin1String("CNT")) {
        if (!countAllowed(v))
            throw Refusal{countRuleMessage(c.name) + inFile(value)};
    } else if (sizes.contains(c.name)) {
        if (!sizeAllowed(v))
            throw Refusal{QStringLiteral("Значение поля «%1» должно быть больше 0 и не больше %2 мм")
                              .arg(c.name, fmt::shortest(kMaxLength)) +
                          inFile(value)};
    } else if (lengths.contains(c.name)) {
        if (!lengthAllowed(v))
            throw Refusal{QStringLiteral("Значение поля «%1» должно быть от 0 до %2 мм").arg(c.name, fmt::shortest(kMaxLength)) +
                          inFile(value)};
    }
}

// Builds the full stop message; the column part is left out when it is empty, as it is for
// failures of the row insert. For example, table RDET, row NBDET=17 and column G1 all appear
// before the reason.
QString stopped(const QString& table, const QString& row, const QString& column, const QString& reason)
{
    QString where = QStringLiteral("таблица %1, строка %2").arg(table, row);
    if (!column.isEmpty())
        where += QStringLiteral(", поле %1").arg(column);
    return QStringLiteral("Перенос прерван: %1: %2.").arg(where, reason);
}

// One table of the file against our table of the same name.
struct Mapping {
    const TableDef* def = nullptr;
    QVector<int> source;        // per our column: the file's column, -1 when missing
    QStringList missing;
    QStringList unknown;
    int keyColumn = -1;         // the file's column of our key
};

Mapping mapColumns(const TableDef& def, const access::Table& table)
{
    // The entries of source follow def.columns one for one, so source[i] is read by the same index
    // i as the schema column. Missing file columns leave -1 and are listed for the summary.
    Mapping m;
    m.def = &def;
    for (const ColumnDef& c : def.columns) {
        const int i = table.columnIndex(c.name);
        m.source << i;
        if (i < 0)
            m.missing << c.name;
        if (c.name == def.key)
            m.keyColumn = i;
    }
    // File columns that the schema table does not know are only reported; they are never copied.
    for (const access::Column& c : table.columns())
        if (def.columnIndex(c.name) < 0)
            m.unknown << c.name;
    return m;
}

void requireWorkshopTables(const access::AccessFile& file)
{
    // Collects every absent required table before throwing, so a single message names all of them.
    QStringList absent;
    for (const QString& t : requiredTables())
        if (!file.hasTable(t))
            absent << t;
    if (!absent.isEmpty())
        throw DbError(QStringLiteral("В файле %1 нет таблиц %2: это не база данных Сарнело, перенос не выполнен.")
                          .arg(QFileInfo(file.path()).fileName(), absent.join(QStringLiteral(", "))));
}

// Used for one run only: m_total and m_done are shared by run, copyTable, copySettings and tick,
// and m_summary is built up as the tables are copied.
class Copier {
public:
    Copier(const access::AccessFile& file, const Database& db, const Progress& progress)
        : m_file(file), m_db(db), m_progress(progress)
    {
    }

    Summary run();

private:
    void copyTable(const TableDef& def, const QString& fileName);
    void copySettings(access::Table& table, const Mapping& m);
    void tick(const QString& table);

    const access::AccessFile& m_file;
    const Database& m_db;
    const Progress& m_progress;
    Summary m_summary;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

void Copier::tick(const QString& table)
{
    // The callback is called every 50 rows and at the final row. For example, with m_total 120 it
    // is called at 50, 100 and 120, and a false return stops the migration.
    ++m_done;
    if (m_progress && (m_done % 50 == 0 || m_done == m_total) && !m_progress(table, m_done, m_total))
        throw DbError(QStringLiteral("Перенос прерван пользователем."));
}

Summary Copier::run()
{
    m_summary.source = m_file.path();
    // Checks the required tables first, because migrateInto can also be called without going
    // through the two migrate functions.
    requireWorkshopTables(m_file);

    QStringList foreign;
    for (const QString& t : m_file.tables())
        if (!schema::table(t))
            foreign << t;
    if (!foreign.isEmpty())
        m_summary.notes << QStringLiteral("Таблицы файла %1 программе не известны и не перенесены.")
                               .arg(foreign.join(QStringLiteral(", ")));

    // The progress total counts only the tables that will really be copied. Each table opened here
    // is released again at the end of its statement, which keeps to one open table of the file at
    // a time.
    for (const TableDef& def : schema::tables()) {
        const QString name = m_file.tableName(def.name);
        if (!name.isEmpty() && !kLeftEmpty.contains(def.name))
            m_total += m_file.table(name).declaredRows();
    }
    if (m_progress && !m_progress(QString(), 0, m_total))
        throw DbError(QStringLiteral("Перенос прерван пользователем."));

    // All rows, the recomputed flags and the indexes are committed together, and commit is reached
    // only after every table has been copied.
    Transaction t(m_db);
    for (const TableDef& def : schema::tables())
        copyTable(def, m_file.tableName(def.name));
    // The flags of the orders and kinds follow the rows that came over,
    // whatever the old file said. (An empty table name tells the progress
    // that the rows are copied.)
    if (m_progress && !m_progress(QString(), m_total, m_total))
        throw DbError(QStringLiteral("Перенос прерван пользователем."));
    // The usage flags are recomputed from the copied rows, so flags in the old file have no
    // effect.
    CheckGrpUsedAll(m_db);
    CheckCustUsedAll(m_db);
    ensureIndexes(m_db);
    t.commit();
    m_summary.notes << QStringLiteral("Признаки использования заказов и видов материалов пересчитаны, индексы созданы.");
    return m_summary;
}

void Copier::copyTable(const TableDef& def, const QString& fileName)
{
    // A row count of -1 marks a table absent from the file, and Summary::text prints it that way.
    TableCount count{def.name, -1};
    if (fileName.isEmpty()) {
        m_summary.counts << count;
        if (def.name == kGridColumns)
            m_summary.notes << QStringLiteral("Таблицы %1 нет в файле: оставлены столбцы списков по умолчанию.")
                                   .arg(def.name);
        else if (!kLeftEmpty.contains(def.name))
            m_summary.notes << QStringLiteral("Таблицы %1 нет в файле: она оставлена пустой.").arg(def.name);
        return;
    }
    access::Table table = m_file.table(fileName);
    // The editor's and computation's working tables are opened only to report how many rows they
    // held; none of those rows are copied.
    if (kLeftEmpty.contains(def.name)) {
        count.rows = 0;
        m_summary.counts << count;
        if (table.declaredRows() > 0)
            m_summary.notes << QStringLiteral("Таблица %1 (рабочая таблица редактора или расчета) оставлена пустой, "
                                              "строк в файле: %2.")
                                   .arg(def.name)
                                   .arg(table.declaredRows());
        return;
    }
    const Mapping m = mapColumns(def, table);
    if (!m.missing.isEmpty())
        m_summary.notes << QStringLiteral("Таблица %1: в файле нет полей %2, записаны значения по умолчанию.")
                               .arg(def.name, m.missing.join(QStringLiteral(", ")));
    if (!m.unknown.isEmpty())
        m_summary.notes << QStringLiteral("Таблица %1: поля %2 программе не известны и не перенесены.")
                               .arg(def.name, m.unknown.join(QStringLiteral(", ")));
    // Without the key column, rows could not keep their links, so the migration stops. A table
    // with no declared rows is let through, because nothing would be lost.
    if (!def.key.isEmpty() && m.keyColumn < 0 && table.declaredRows() > 0)
        throw DbError(QStringLiteral("Перенос прерван: в таблице %1 файла нет ключевого поля %2, без него связи "
                                     "между таблицами не сохранить.")
                          .arg(def.name, def.key));

    if (def.name == kSettings) {
        copySettings(table, m);
        count.rows = 1;
        m_summary.counts << count;
        return;
    }

    // Only the columns present in the file are inserted, so missing ones take the schema's
    // defaults. The list ours maps each inserted position back to its schema column.
    QStringList columns;
    QVector<int> ours;
    for (int i = 0; i < def.columns.size(); ++i)
        if (m.source[i] >= 0) {
            columns << def.columns[i].name;
            ours << i;
        }
    bool replacedDefaults = false;
    QSet<qint64> keys;
    qint64 rows = 0;
    std::unique_ptr<RowWriter> writer;
    while (table.next()) {
        ++rows;
        // A row is named by its key when the key column exists, otherwise by its position. For
        // example, NBDET=17 or № 3.
        QString rowName = QStringLiteral("№ %1").arg(rows);
        if (m.keyColumn >= 0) {
            const QVariant key = table.value(m.keyColumn);
            rowName = QStringLiteral("%1=%2").arg(def.key, key.isNull() ? QStringLiteral("(пусто)") : key.toString());
        }
        // The default grid columns are deleted only once a file row actually arrives, so a table
        // that is empty in the file keeps the defaults.
        if (!replacedDefaults && def.name == kGridColumns) {
            // The file's own column layout replaces the creation script's.
            m_db.exec(QStringLiteral("delete from RCOL"));
            replacedDefaults = true;
        }
        // The writer is created lazily, at the first row, so a table with no rows never gets one.
        if (!writer)
            writer = std::make_unique<RowWriter>(m_db, def.name, columns);
        QVariantList values;
        for (const int i : ours) {
            const ColumnDef& c = def.columns[i];
            try {
                // A Refusal from converting or checking a cell is rethrown as a DbError that names
                // the table, row and column.
                values << convert(c, table.value(m.source[i]));
                checkPartOrStock(def.name, c, values.last());
            } catch (const Refusal& r) {
                throw DbError(stopped(def.name, rowName, c.name, r.reason));
            }
        }
        if (m.keyColumn >= 0) {
            // Duplicates are detected on the converted key values. The key is always among the
            // inserted columns here, because keyColumn is at least 0 only when the file has that
            // column.
            const qint64 key = values[columns.indexOf(def.key)].toLongLong();
            if (keys.contains(key))
                throw DbError(stopped(def.name, rowName, def.key, QStringLiteral("ключ повторяется")));
            keys.insert(key);
        }
        try {
            // A database error during the insert gets the table and row added, but no column.
            writer->insert(values);
        } catch (const DbError& e) {
            throw DbError(stopped(def.name, rowName, QString(), e.message()));
        }
        tick(def.name);
    }
    if (def.name == kGridColumns && rows == 0)
        m_summary.notes << QStringLiteral("Таблица %1 в файле пуста: оставлены столбцы списков по умолчанию.")
                               .arg(def.name);
    count.rows = rows;
    m_summary.counts << count;
}

void Copier::copySettings(access::Table& table, const Mapping& m)
{
    qint64 rows = 0;
    while (table.next()) {
        ++rows;
        // Rows after the first are only counted, so the note below can report how many rows the
        // file held; tick runs only for the row that is used.
        if (rows > 1)
            continue;
        QStringList sets;
        QVariantList values;
        for (int i = 0; i < m.def->columns.size(); ++i) {
            if (m.source[i] < 0)
                continue;
            const ColumnDef& c = m.def->columns[i];
            try {
                const QVariant value = convert(c, table.value(m.source[i]));
                checkSetting(c, value);
                // Values are converted to their stored form here, because they go into a plain
                // update instead of through a RowWriter.
                values << storage::toStored(c, value);
            } catch (const Refusal& r) {
                throw DbError(stopped(m.def->name, QStringLiteral("настроек"), c.name, r.reason));
            }
            sets << QStringLiteral("\"%1\" = ?").arg(c.name);
        }
        // The update has no where clause, so it sets the chosen columns in every row of RCNF.
        // Nothing is updated when the file has none of the known columns.
        if (!sets.isEmpty())
            m_db.exec(QStringLiteral("update RCNF set %1").arg(sets.join(QStringLiteral(", "))), values);
        tick(m.def->name);
    }
    if (rows == 0)
        m_summary.notes << QStringLiteral("В таблице %1 файла нет строки настроек: записаны настройки по умолчанию.")
                               .arg(m.def->name);
    else if (rows > 1)
        m_summary.notes << QStringLiteral("В таблице %1 файла строк настроек %2: перенесена первая.")
                               .arg(m.def->name)
                               .arg(rows);
}

} // namespace

QString Summary::text() const
{
    QString out = QStringLiteral("Перенос базы данных из файла %1 завершен.\n").arg(source);
    out += QStringLiteral("Таблица     Строк\n");
    // The table name is left-aligned in 11 characters (the negative field width), so the row
    // counts line up under the header.
    for (const TableCount& c : counts)
        out += QStringLiteral("%1 %2\n")
                   .arg(c.table, -11)
                   .arg(c.rows < 0 ? QStringLiteral("нет в файле") : QString::number(c.rows));
    if (!notes.isEmpty()) {
        out += QStringLiteral("Замечания:\n");
        for (const QString& n : notes)
            out += QStringLiteral("- ") + n + QLatin1Char('\n');
    }
    return out;
}

const QStringList& requiredTables()
{
    // These are the tables a file must have to be taken as a workshop database, and both migrate
    // functions check them before anything is created.
    static const QStringList tables = {"RCUST", "RDET", "RLST", "RGRP", "RCNF"};
    return tables;
}

Summary migrateInto(const access::AccessFile& file, const Database& target, const Progress& progress)
{
    return Copier(file, target, progress).run();
}

QStringList checkLinks(const Database& db)
{
    struct Link {
        const char* from;
        const char* to;
        // Zero, empty-string and -1 values mean that a row has no link and are excluded by the
        // conditions themselves.
        const char* condition;   // rows of FROM (alias f) whose link finds nothing
    };
    // Links of an archived variant to the parts and sheets it used are left
    // out: archiving deletes parts and sheets that were used up.
    static const Link links[] = {
        {"RDET.NBBL", "RDET.NBDET", "f.NBBL <> 0 and not exists (select 1 from RDET t where t.NBDET = f.NBBL)"},
        {"RDET.CUSTNUM", "RCUST.CUSTNUM",
         "f.CUSTNUM <> '' and not exists (select 1 from RCUST t where t.CUSTNUM = f.CUSTNUM)"},
        {"RCELL.NBLST", "RLST.NBLST", "f.NBLST <> 0 and not exists (select 1 from RLST t where t.NBLST = f.NBLST)"},
        {"RVRT.NBVR", "RVR.NBVR", "not exists (select 1 from RVR t where t.NBVR = f.NBVR)"},
        {"RVLST.NBVRT", "RVRT.NBVRT", "not exists (select 1 from RVRT t where t.NBVRT = f.NBVRT)"},
        {"RVDET.NBVRT", "RVRT.NBVRT", "not exists (select 1 from RVRT t where t.NBVRT = f.NBVRT)"},
        {"RVDET.NUMLST", "RVLST.NUM",
         "f.NUMLST <> -1 and not exists (select 1 from RVLST t where t.NBVRT = f.NBVRT and t.NUM = f.NUMLST)"},
        {"RVBDET.NBVDET", "RVDET.NBVDET", "not exists (select 1 from RVDET t where t.NBVDET = f.NBVDET)"},
        {"RIZDS.NBIZD", "RIZD.NBIZD", "not exists (select 1 from RIZD t where t.NBIZD = f.NBIZD)"},
        {"RIZD.NBGIZD", "RGIZD.NBGIZD",
         "f.NBGIZD <> 0 and not exists (select 1 from RGIZD t where t.NBGIZD = f.NBGIZD)"},
    };
    QStringList broken;
    for (const Link& l : links) {
        const QString from = QString::fromLatin1(l.from);
        // The table to query is the part of from before the dot. For example, RVDET.NUMLST gives
        // select count(*) from RVDET f where ….
        const QString table = from.left(from.indexOf(QLatin1Char('.')));
        const int rows = db.scalar(QStringLiteral("select count(*) from %1 f where %2")
                                       .arg(table, QString::fromLatin1(l.condition)))
                             .toInt();
        if (rows > 0)
            broken << QStringLiteral("Связь %1 → %2 нарушена в строках: %3").arg(from, QString::fromLatin1(l.to)).arg(rows);
    }
    return broken;
}

namespace {

void removeDatabaseFiles(const QString& path)
{
    // Removes the database file together with SQLite's journal, WAL and shared-memory companions.
    // Files that do not exist are skipped without error.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void removeAbandonedWorkingFiles(const QString& dbDir)
{
    const QDir dir(dbDir);
    for (const QString& name : dir.entryList({QStringLiteral("DBSARNELO-migrating-*.sqlite")}, QDir::Files)) {
        const QString path = dir.filePath(name);
        // With a stale lock time of 0, a lock counts as abandoned only when its holder is gone,
        // never because of its age. A working file whose lock can be taken belongs to no running
        // migration.
        QLockFile owner(path + QStringLiteral(".lock"));
        owner.setStaleLockTime(0);
        if (!owner.tryLock(0))
            continue;   // another migration is building it now
        removeDatabaseFiles(path);
        owner.unlock();
    }
}

} // namespace

Summary migrateToFolder(const QString& mdbPath, const QString& folder, const Progress& progress)
{
    QString dbDir = folder;
    // A folder such as C:/work becomes C:/work/ before databasePath and the working file's path
    // are built from it.
    if (!dbDir.endsWith(QLatin1Char('/')) && !dbDir.endsWith(QLatin1Char('\\')))
        dbDir += QLatin1Char('/');
    const QString finalPath = databasePath(dbDir);
    if (QFileInfo::exists(finalPath))
        throw DbError(QStringLiteral("В каталоге %1 уже есть база данных %2: перенос не выполнен, ничего не изменено.")
                          .arg(QDir::toNativeSeparators(dbDir), QFileInfo(finalPath).fileName()));
    // The file is read (and refused) before anything is made in the folder.
    access::AccessFile file(mdbPath);
    requireWorkshopTables(file);

    // Remembered so that cleanup removes the folder only when this call made it; rmdir also leaves
    // it in place if it is not empty.
    const bool madeFolder = !QFileInfo(dbDir).isDir();
    if (madeFolder && !QDir().mkpath(dbDir))
        throw DbError(QStringLiteral("Не удалось создать каталог %1").arg(dbDir));
    // The new database is built in a working file of the folder, with a lock
    // beside it for as long as this migration lives; working files whose lock
    // nobody holds were left by a migration that was killed, and go.
    removeAbandonedWorkingFiles(dbDir);
    // A UUID in the name keeps concurrent migrations into one folder on separate working files.
    // The lock is held until the file is renamed or removed.
    const QString temporary = QDir(dbDir).filePath(QStringLiteral("DBSARNELO-migrating-%1.sqlite")
                                                       .arg(QUuid::createUuid().toString(QUuid::Id128)));
    QLockFile working(temporary + QStringLiteral(".lock"));
    working.setStaleLockTime(0);
    if (!working.tryLock(0))
        throw DbError(QStringLiteral("Не удалось создать файл в каталоге %1").arg(dbDir));
    // Removes the working database and its companions, releases the lock, and removes the folder
    // if this call made it.
    const auto cleanUp = [&] {
        removeDatabaseFiles(temporary);
        working.unlock();
        if (madeFolder)
            QDir().rmdir(dbDir);
    };
    Summary summary;
    try {
        // A unique connection name keeps this database apart from any other connection the program
        // holds.
        Database db = Database::openOrCreate(temporary, QStringLiteral("sarnelo-migration-") +
                                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
        createSchema(db);
        summary = migrateInto(file, db, progress);
        // The database is closed before its file is renamed to the final name.
        db.close();
    } catch (const DbError& e) {
        cleanUp();
        // The reason is ended with a full stop before the sentence saying that no database was
        // created is added.
        QString message = e.message().trimmed();
        if (!message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        throw DbError(message + QStringLiteral(" Новая база данных не создана."));
    } catch (...) {
        cleanUp();
        throw;
    }
    // The final path is checked again because it may have appeared during the copy; QFile::rename
    // also refuses to overwrite an existing file.
    if (QFileInfo::exists(finalPath) || !QFile::rename(temporary, finalPath)) {
        cleanUp();
        throw DbError(QStringLiteral("Не удалось записать базу данных %1: перенос не выполнен.").arg(finalPath));
    }
    working.unlock();
    return summary;
}

Summary migrateToServer(const QString& mdbPath, const QString& location, const Progress& progress)
{
    // The file is read (and refused) before the server is asked for anything.
    access::AccessFile file(mdbPath);
    requireWorkshopTables(file);

    bool madeFile = false;
    // madeFile is filled by openCopyTarget, and a unique connection name keeps this connection
    // separate.
    Database db = openCopyTarget(location, QStringLiteral("sarnelo-migration-") +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces),
                                 &madeFile);
    // Any table at all in the current schema refuses the target, so only an empty database is
    // filled.
    if (db.scalar(QStringLiteral("select count(*) from information_schema.tables "
                                 "where table_schema = current_schema()")).toInt() > 0)
        throw DbError(QStringLiteral("База данных %1 на сервере уже содержит таблицы: перенос не выполнен, "
                                     "ничего не изменено.")
                          .arg(db.filePath()));
    // The server takes the tables in the same transaction as the rows, so a
    // failure leaves the database as empty as it was.
    Summary summary;
    try {
        Transaction t(db);
        createSchema(db);
        summary = migrateInto(file, db, progress);
        t.commit();
    } catch (const DbError& e) {
        // The reason is ended with a full stop before the note that the server database was left
        // empty is added.
        QString message = e.message().trimmed();
        if (!message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        throw DbError(message + QStringLiteral(" База данных на сервере оставлена пустой."));
    }
    return summary;
}

} // namespace sarnelo::migration
