#include "Cli.h"

#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"
#include "database/Records.h"
#include "common/Csv.h"
#include "common/Database.h"
#include "common/Files.h"
#include "common/Format.h"
#include "common/Schema.h"

#include <QFile>
#include <functional>

namespace sarnelo::cli {
namespace {

const char* kUsage =
    "Использование: sarnelo-cli КОМАНДА ...\n"
    "  init-db DIR [--demo]                 новая база данных в каталоге DIR\n"
    "  set DIR COLUMN=VALUE ...             записать поля строки настроек\n"
    "  import-csv DIR parts|stock FILE      добавить детали или материалы из CSV (UTF-8)\n"
    "  dump DIR TABLE [--where COLUMN=VALUE ...]   вывести строки таблицы в CSV\n";

struct BadUsage {
    QString message;
};

struct Context {
    QStringList args;
    QTextStream& out;
    QTextStream& err;
};

QString dirArg(const QString& dir)
{
    return files::withSeparator(dir);
}

Database openDb(const QString& dir)
{
    return connectDatabase(dirArg(dir), QStringLiteral("sarnelo-cli"));
}

int cmdInitDb(Context& c)
{
    QStringList a = c.args;
    const bool demo = a.removeAll(QStringLiteral("--demo")) > 0;
    if (a.size() != 1)
        throw BadUsage{QStringLiteral("init-db: нужен каталог базы данных")};
    const QString dir = dirArg(a[0]);
    createDatabase(dir);
    if (demo) {
        Database db = openDb(dir);
        fillDemoData(db);
    }
    c.out << "Создана база данных " << databasePath(dir) << (demo ? " с демонстрационными данными" : "") << "\n";
    return Success;
}

// "COLUMN=VALUE" split at the first "=".
std::pair<QString, QString> assignment(const QString& arg, const char* command)
{
    const int eq = arg.indexOf('=');
    if (eq <= 0)
        throw BadUsage{QStringLiteral("%1: ожидается ПОЛЕ=ЗНАЧЕНИЕ, получено \"%2\"").arg(QString::fromLatin1(command), arg)};
    return {arg.left(eq), arg.mid(eq + 1)};
}

int cmdSet(Context& c)
{
    if (c.args.size() < 2)
        throw BadUsage{QStringLiteral("set: нужны каталог и хотя бы одно ПОЛЕ=ЗНАЧЕНИЕ")};
    QVector<std::pair<QString, QString>> values;
    for (int i = 1; i < c.args.size(); ++i)
        values << assignment(c.args[i], "set");
    Database db = openDb(c.args[0]);
    RecordSet rs = openSettings(db);
    const TableDef* cnf = schema::table(QStringLiteral("RCNF"));
    for (const auto& [column, value] : values) {
        if (!cnf->column(column))
            throw DbError(QStringLiteral("В строке настроек нет поля %1").arg(column));
        rs.set(column, value);
    }
    rs.post();
    return Success;
}

int cmdImportCsv(Context& c)
{
    if (c.args.size() != 3 || (c.args[1] != QLatin1String("parts") && c.args[1] != QLatin1String("stock")))
        throw BadUsage{QStringLiteral("import-csv: нужны каталог, parts или stock, и файл")};
    const bool parts = c.args[1] == QLatin1String("parts");
    QFile file(c.args[2]);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Не удалось открыть файл %1").arg(c.args[2]));
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QVector<csv::Row> rows;
    QString error;
    if (!csv::parse(text, &rows, &error))
        throw DbError(error);
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Файл %1 пуст").arg(c.args[2]));

    const TableDef* table = schema::table(parts ? QStringLiteral("RDET") : QStringLiteral("RLST"));
    QStringList header;
    for (const QString& h : rows[0].fields) {
        const ColumnDef* col = table->column(h.trimmed());
        if (!col)
            throw DbError(QStringLiteral("строка %1: неизвестное поле \"%2\" таблицы %3")
                              .arg(rows[0].line).arg(h.trimmed(), table->name));
        header << col->name;
    }

    Database db = openDb(c.args[0]);
    Transaction t(db);
    int added = 0;
    for (int r = 1; r < rows.size(); ++r) {
        const csv::Row& row = rows[r];
        if (row.fields.size() != header.size())
            throw DbError(QStringLiteral("строка %1: %2 полей вместо %3")
                              .arg(row.line).arg(row.fields.size()).arg(header.size()));
        FieldValues f;
        for (int k = 0; k < header.size(); ++k) {
            const QString v = row.fields[k].trimmed();
            if (!v.isEmpty())           // an empty cell is a missing value
                f.insert(header[k], v);
        }
        try {
            if (parts)
                insertPart(db, f);
            else
                insertStock(db, f);
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("строка %1: %2").arg(row.line).arg(e.message()));
        }
        ++added;
    }
    t.commit();
    c.out << "Добавлено строк: " << added << "\n";
    return Success;
}

QString dumpValue(const ColumnDef* def, const QVariant& v)
{
    if (!def)
        return v.toString();
    switch (def->type) {
    case ColumnType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ColumnType::AutoInc:
    case ColumnType::Int:
        return QString::number(v.toLongLong());
    case ColumnType::Real:
    case ColumnType::Money:
        return fmt::shortest(v.toDouble());
    case ColumnType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    }
    case ColumnType::Text:
        return csv::quote(v.toString());
    }
    return v.toString();
}

int cmdDump(Context& c)
{
    if (c.args.size() < 2)
        throw BadUsage{QStringLiteral("dump: нужны каталог и таблица")};
    const TableDef* table = schema::table(c.args[1]);
    if (!table)
        throw DbError(QStringLiteral("Нет таблицы %1").arg(c.args[1]));
    QStringList conditions;
    QVariantList params;
    for (int i = 2; i < c.args.size(); ++i) {
        if (c.args[i] != QLatin1String("--where") || i + 1 >= c.args.size())
            throw BadUsage{QStringLiteral("dump: неизвестный аргумент \"%1\"").arg(c.args[i])};
        const auto [column, value] = assignment(c.args[++i], "dump");
        const ColumnDef* col = table->column(column);
        if (!col)
            throw DbError(QStringLiteral("В таблице %1 нет поля %2").arg(table->name, column));
        if (col->type == ColumnType::Text) {
            conditions << QStringLiteral("\"%1\" = ?").arg(col->name);
            params << value;
        } else {
            double number = 0;
            if (!fmt::parseNumber(value, &number))
                throw DbError(QStringLiteral("Значение \"%1\" поля %2 не является числом").arg(value, col->name));
            conditions << QStringLiteral("\"%1\" = ?").arg(col->name);
            params << number;
        }
    }
    QString sql = QStringLiteral("select * from \"%1\"").arg(table->name);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by ") + (table->key.isEmpty() ? QStringLiteral("rowid") : table->key);

    Database db = openDb(c.args[0]);
    RecordSet rs = db.select(sql, params);
    QStringList header;
    for (const ColumnDef& col : table->columns)
        header << col.name;
    c.out << header.join(',') << "\n";
    for (rs.first(); !rs.eof(); rs.next()) {
        QStringList line;
        for (const ColumnDef& col : table->columns)
            line << dumpValue(&col, rs.value(col.name));
        c.out << line.join(',') << "\n";
    }
    return Success;
}

using Command = std::function<int(Context&)>;

const QVector<std::pair<QString, Command>>& commands()
{
    static const QVector<std::pair<QString, Command>> table = {
        {QStringLiteral("init-db"), cmdInitDb},
        {QStringLiteral("set"), cmdSet},
        {QStringLiteral("import-csv"), cmdImportCsv},
        {QStringLiteral("dump"), cmdDump},
    };
    return table;
}

} // namespace

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        (args.isEmpty() ? err : out) << kUsage;
        return args.isEmpty() ? UsageError : Success;
    }
    for (const auto& [name, command] : commands()) {
        if (name != args[0])
            continue;
        Context c{args.mid(1), out, err};
        try {
            const int rc = command(c);
            out.flush();
            return rc;
        } catch (const BadUsage& e) {
            err << e.message << "\n" << kUsage;
            return UsageError;
        } catch (const DbError& e) {
            out.flush();
            err << e.message().simplified() << "\n";
            return Failure;
        }
    }
    err << "Неизвестная команда \"" << args[0] << "\"\n" << kUsage;
    return UsageError;
}

} // namespace sarnelo::cli
