#include "DbCommands.h"

#include "common/Database.h"
#include "common/Schema.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"

#include <QFile>

namespace sarnelo::cli {

namespace {

// The rows of every table of FROM into the empty TO, in the schema's table
// order and each table in the order of its keys (or of its rows), the keys
// kept; all in one transaction of TO, so that a failure leaves TO as it was.
// Returns the number of rows copied.
qint64 copyRows(const Database& from, const Database& to, QTextStream& out)
{
    qint64 total = 0;
    Transaction t(to);
    if (!to.hasTable(QStringLiteral("RCNF")))
        createTables(to);
    for (const TableDef& table : schema::tables()) {
        if (!to.hasTable(table.name))
            throw DbError(QStringLiteral("В базе данных назначения нет таблицы %1").arg(table.name));
        if (to.scalar(QStringLiteral("select count(*) from %1").arg(table.name)).toLongLong() > 0)
            throw DbError(QStringLiteral("База данных назначения не пуста (таблица %1): копирование возможно "
                                         "только в пустую базу данных")
                              .arg(table.name));
    }
    for (const TableDef& table : schema::tables()) {
        if (!from.hasTable(table.name))
            continue;   // a table an older database does not have yet stays empty
        // Columns an older database lacks keep their defaults.
        const RecordSet probe = from.select(QStringLiteral("select * from %1 where 1 = 0").arg(table.name));
        QStringList columns;
        QVector<const ColumnDef*> defs;
        for (const ColumnDef& col : table.columns) {
            if (!probe.hasColumn(col.name))
                continue;
            columns << col.name;
            defs << &col;
        }
        QStringList quoted;
        for (const QString& col : columns)
            quoted << QStringLiteral("\"%1\"").arg(col);
        const QString order = table.key.isEmpty() ? QStringLiteral("rowid") : table.key;
        RowWriter writer(to, table.name, columns);
        qint64 rows = 0;
        from.forEachRow(QStringLiteral("select %1 from %2 order by %3").arg(quoted.join(','), table.name, order), {},
                        [&](const QVariantList& raw) {
                            QVariantList values;
                            values.reserve(raw.size());
                            for (int i = 0; i < raw.size(); ++i) {
                                const QVariant v = storage::fromStored(*defs[i], raw[i]);
                                // An empty date stays empty.
                                const bool noDate = defs[i]->type == ColumnType::DateTime && !v.toDateTime().isValid();
                                values << (noDate ? QVariant() : v);
                            }
                            writer.insert(values);
                            ++rows;
                        });
        out << table.name << ": " << rows << "\n";
        total += rows;
    }
    t.commit();
    return total;
}

} // namespace

int cmdCopyDb(Context& c)
{
    if (c.args.size() != 2)
        throw BadUsage{QStringLiteral("copy-db: нужны база данных-источник и база данных назначения")};
    const QString fromLocation = dirArg(c.args[0]);
    const QString toLocation = dirArg(c.args[1]);
    if (fromLocation == toLocation)
        throw BadUsage{QStringLiteral("copy-db: источник и назначение совпадают")};
    Database from = connectDatabase(fromLocation, QStringLiteral("sarnelo-copy-from"));
    bool madeFile = false;
    qint64 rows = 0;
    {
        Database to = openCopyTarget(toLocation, QStringLiteral("sarnelo-copy-to"), &madeFile);
        try {
            rows = copyRows(from, to, c.out);
        } catch (...) {
            const QString file = to.filePath();
            to.close();
            if (madeFile)
                QFile::remove(file);
            throw;
        }
    }
    c.out << "Скопировано строк: " << rows << " из " << shownDatabasePath(fromLocation) << " в "
          << shownDatabasePath(toLocation) << "\n";
    return Success;
}

} // namespace sarnelo::cli
