/*
 * Implements set and import-csv. cmdSet converts and range-checks every FIELD=VALUE against the
 * RCNF schema before opening the database, then writes all values in one edit of the settings row.
 * For import-csv, the whole file is read and decoded, its header is mapped to columns of RDET or
 * RLST, and every data row is inserted inside one transaction that is committed only after the
 * last row. A refused row or a database error leaves the transaction uncommitted and is rethrown
 * as DbError, with a note that the data were not written.
 */
#include "ImportCommands.h"

#include "database/Connection.h"
#include "database/Parameters.h"
#include "database/Records.h"
#include "common/Csv.h"
#include "common/InputRules.h"
#include "common/Schema.h"

#include <QFile>
#include <QHash>

#include <new>

namespace sarnelo::cli {

int cmdSet(Context& c)
{
    if (c.args.size() < 2)
        throw BadUsage{QStringLiteral("set: нужны каталог и хотя бы одно ПОЛЕ=ЗНАЧЕНИЕ")};
    // Every value is checked against the settings' ranges before the row is
    // touched: one refused value writes nothing.
    QVector<std::pair<QString, QVariant>> values;
    QStringList seen;
    const TableDef* cnf = schema::table(QStringLiteral("RCNF"));
    for (int i = 1; i < c.args.size(); ++i) {
        const auto [column, text] = assignment(c.args[i], "set");
        // The name takes the schema's spelling when the schema knows the column, and seen is
        // searched case-insensitively. So the same field given twice in different letter case is
        // refused.
        const ColumnDef* def = cnf->column(column);
        const QString name = def ? def->name : column;
        if (seen.contains(name, Qt::CaseInsensitive))
            throw DbError(QStringLiteral("Поле %1 указано дважды").arg(name));
        seen << name;
        QVariant value;
        QString message;
        // Yields either the converted value or the message explaining the refusal.
        if (!checkSettingText(name, text, name, &value, &message))
            throw DbError(message);
        values.append({name, value});
    }
    Database db = openDb(c.args[0]);
    try {
        RecordSet rs = openSettings(db);
        rs.edit();
        for (const auto& [column, value] : values)
            rs.set(column, value);
        rs.post();
    } catch (const DbError& e) {
        // Database errors are rewrapped with a note that the settings were not written.
        throw DbError(databaseFailureMessage(e.message(), QStringLiteral("настройки не записаны")));
    }
    return Success;
}

namespace {

struct ImportArgs {
    QString dir;
    bool parts = true;
    QString file;
    csv::Encoding encoding = csv::Encoding::Utf8;
};

// --encoding may appear anywhere and consumes the next argument. The remaining three arguments are
// the directory, parts or stock, and the file. For example, {db, --encoding, cp866, stock, a.csv}
// imports stock from a.csv read as cp866.
ImportArgs importArgs(const QStringList& args)
{
    ImportArgs a;
    QStringList plain;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--encoding")) {
            if (i + 1 >= args.size() || !csv::encodingByName(args[i + 1], &a.encoding))
                throw BadUsage{QStringLiteral("import-csv: --encoding ожидает utf-8, cp1251 или cp866")};
            ++i;
        } else {
            plain << args[i];
        }
    }
    if (plain.size() != 3 || (plain[1] != QLatin1String("parts") && plain[1] != QLatin1String("stock")))
        throw BadUsage{QStringLiteral("import-csv: нужны каталог, parts или stock, и файл")};
    a.dir = plain[0];
    a.parts = plain[1] == QLatin1String("parts");
    a.file = plain[2];
    return a;
}

// The header's fields as the table's columns: each known, none twice.
QStringList headerColumns(const csv::Row& header, const TableDef& table)
{
    QStringList columns;
    QHash<QString, int> at;
    for (int k = 0; k < header.fields.size(); ++k) {
        const QString h = header.fields[k].trimmed();
        if (h.isEmpty())
            throw DbError(QStringLiteral("строка %1: нет имени поля в столбце %2").arg(header.line).arg(k + 1));
        const ColumnDef* col = table.column(h);
        if (!col)
            throw DbError(QStringLiteral("строка %1: неизвестное поле «%2» таблицы %3")
                              .arg(header.line).arg(excerpt(h), table.name));
        // at keeps the first column index of each name, so the message names both columns in
        // 1-based numbers. For example, fields at k=1 and k=4 are reported as columns 2 and 5.
        if (at.contains(col->name))
            throw DbError(QStringLiteral("строка %1: поле %2 указано дважды (столбцы %3 и %4)")
                              .arg(header.line).arg(col->name).arg(at.value(col->name) + 1).arg(k + 1));
        at.insert(col->name, k);
        columns << col->name;
    }
    return columns;
}

int importRows(const ImportArgs& a, QTextStream& out)
{
    QFile file(a.file);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Не удалось открыть файл %1").arg(a.file));
    QString text;
    QString error;
    if (!csv::decode(file.readAll(), a.encoding, &text, &error))
        throw DbError(error);
    QVector<csv::Row> rows;
    if (!csv::parse(text, &rows, &error))
        throw DbError(error);
    // The decoded text is not needed once it is parsed into rows, so it is released before the
    // database work.
    text.clear();
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Файл %1 пуст").arg(a.file));

    const TableDef* table = schema::table(a.parts ? QStringLiteral("RDET") : QStringLiteral("RLST"));
    const QStringList header = headerColumns(rows[0], *table);

    Database db = openDb(a.dir);
    int added = 0;
    try {
        Transaction t(db);
        // Row 0 is the header, so data rows start at 1. Messages use row.line, the row's own line
        // number from the file.
        for (int r = 1; r < rows.size(); ++r) {
            const csv::Row& row = rows[r];
            if (row.fields.size() != header.size())
                throw InputError(QStringLiteral("строка %1: %2 полей вместо %3")
                                     .arg(row.line).arg(row.fields.size()).arg(header.size()));
            FieldValues f;
            for (int k = 0; k < header.size(); ++k) {
                const QString v = row.fields[k].trimmed();
                // Leaving the field out of f lets the insert treat the cell as absent rather than
                // as an empty string.
                if (!v.isEmpty())           // an empty cell is a missing value
                    f.insert(header[k], v);
            }
            try {
                if (a.parts)
                    insertPart(db, f);
                else
                    insertStock(db, f);
            } catch (const InputError& e) {
                // The insert's refusal is prefixed with the file line so the user can find the
                // row.
                throw InputError(QStringLiteral("строка %1: %2").arg(row.line).arg(e.message()));
            }
            ++added;
        }
        // Committed only after every row was inserted, so one bad row leaves none of the file
        // written.
        t.commit();
    } catch (const InputError& e) {
        // A refused row becomes a DbError carrying its line and field text.
        throw DbError(e.message() + QStringLiteral("; данные файла не записаны"));
    } catch (const DbError& e) {
        // The database itself refused: no line of the file is to blame.
        throw DbError(databaseFailureMessage(e.message(), QStringLiteral("данные файла не записаны")));
    }
    out << "Добавлено строк: " << added << "\n";
    return Success;
}

} // namespace

int cmdImportCsv(Context& c)
{
    const ImportArgs a = importArgs(c.args);
    try {
        return importRows(a, c.out);
    } catch (const std::bad_alloc&) {
        throw DbError(QStringLiteral("Недостаточно памяти для чтения файла %1; данные файла не записаны").arg(a.file));
    }
}

} // namespace sarnelo::cli
