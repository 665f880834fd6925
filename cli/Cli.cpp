/*
 * Dispatches the first command-line word to a command and turns whatever the command throws into a
 * message and an exit code. Each command gets a Context with the remaining arguments and both
 * streams. Malformed arguments throw BadUsage, which prints the message with the usage text and
 * exits with 2. DbError and DbfError print one simplified line on standard error and exit with 1.
 * Database creation, table dumps, cutting runs, remnant recalculation, the demo, the CAD map,
 * exchange tables and archiving are defined here; the other commands come from the command group
 * headers.
 */
#include "Cli.h"
#include "CadCommands.h"
#include "DbCommands.h"
#include "ExchangeCommands.h"
#include "ImportCommands.h"
#include "LibraryCommands.h"
#include "MigrateCommands.h"
#include "PrintCommands.h"
#include "ReportCommands.h"

#include "cutting/Archive.h"
#include "cutting/CuttingRun.h"
#include "cutting/Interchange.h"
#include "cutting/Remnants.h"
#include "cutting/RunReporter.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"
#include "database/Directories.h"
#include "database/Parameters.h"
#include "database/Records.h"
#include "common/Csv.h"
#include "common/dbf/DbfError.h"
#include "common/Database.h"
#include "common/Files.h"
#include "common/Format.h"
#include "common/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <limits>

namespace sarnelo::cli {
namespace {

// Goes to standard output for --help and -h, and to standard error when there are no arguments, on
// a usage error or for an unknown command.
const char* kUsage =
    "Использование: sarnelo-cli КОМАНДА ...\n"
    "  init-db DIR [--demo]                 новая база данных в каталоге DIR (или на сервере: postgresql://...)\n"
    "  copy-db FROM TO                      скопировать базу данных (каталог или postgresql://...) в пустую\n"
    "  set DIR COLUMN=VALUE ...             записать поля строки настроек\n"
    "  import-csv DIR parts|stock FILE [--encoding utf-8|cp1251|cp866]\n"
    "                                       добавить детали или материалы из CSV (по умолчанию UTF-8)\n"
    "  dump DIR TABLE [--where COLUMN=VALUE ...]   вывести строки таблицы в CSV\n"
    "  cut DIR --name NAME [--express | --kind TMAT;MAT;G3] [--order CUSTNUM] [--method 0|1|2|4]\n"
    "      [--status 0..4] [--sheet-order 0..2] [--threshold 10..99] [--coefficient 1..1000]\n"
    "      [--time-limit SECONDS (метод 4, 0.1..3600)] [--seed N] [--book N (листов в пакете, 1..10)]\n"
    "      [--remnants cross|along] [--wait SECONDS]   произвести сарнело и вывести протокол\n"
    "  remnants DIR --section NBVRT [--sheet NUM] cross|along   пересчитать остатки раздела\n"
    "  cad-map DIR --section NBVRT          карта раскроя раздела в ras.DBF (каталог DB_SYS программы)\n"
    "  init-data DATADIR                    пустые таблицы обмена с библиотекой раскроя\n"
    "  archive DIR --name NAME              переместить вариант в архив (вопрос подтверждается)\n"
    "  demo [DIR]                           сарнело демонстрационной базы (по умолчанию в каталоге программы)\n"
    "  print-maps DIR --variant NAME [--section TMAT;MAT;G3] [--style 1|2|3|4|blocks] --pdf FILE\n"
    "                                       карты раскроя варианта в файл PDF (стиль по умолчанию из настроек)\n"
    "  report DIR KIND [--variant NAME] [--section TMAT;MAT;G3] [--list 0|1] [--status 0|1|2]\n"
    "      [--order CUSTNUM] --pdf FILE      отчет в файл PDF; KIND: stock, parts, sheets, sheets-all, unplaced,\n"
    "                                       unplaced-all, cards1, cards2, cards6, remnant-cards, orders, labels\n"
    "  import-cad DIR FILE [--replace yes|no]   загрузить детали из файла TRELMRAS.DBF (файл удаляется)\n"
    "  cells DIR auto|clear|rebind          подобрать ячейки остаткам, очистить все ячейки, привязать остатки\n"
    "  export DIR FORMAT FILE [--variant NAME] [--order N] [--tmat T] [--mat M] [--thickness G3] [--note 1|2|3]\n"
    "      [--cell] [--prim]                 экспорт: cut194 cut200 astra bestcut reidet reilst reilstst\n"
    "                                       variant (FILE = V<имя>.dbf) variant-stats (S<имя>.dbf) dxf (FILE = каталог) csv\n"
    "  import DIR FORMAT FILE [--answer yes|no]   импорт: parts-txt stock-txt reidet reilst invertor\n"
    "  library DIR add-to-order ARTICLE QUANTITY ORDER   детали типового изделия (количество) в заказ\n"
    "  migrate-mdb FILE.MDB DIR [--demo-check]   перенести базу данных Access в новую базу в каталоге DIR (или postgresql://...)\n";

int cmdInitDb(Context& c)
{
    QStringList a = c.args;
    // --demo may stand anywhere and every occurrence is removed, so exactly one location must
    // remain.
    const bool demo = a.removeAll(QStringLiteral("--demo")) > 0;
    if (a.size() != 1)
        throw BadUsage{QStringLiteral("init-db: нужен каталог базы данных")};
    const QString dir = dirArg(a[0]);
    createDatabase(dir);
    if (demo) {
        // The demo data is written through a new connection opened after the database has been
        // created.
        Database db = openDb(dir);
        fillDemoData(db);
    }
    c.out << "Создана база данных " << shownDatabasePath(dir) << (demo ? " с демонстрационными данными" : "") << "\n";
    return Success;
}

// Formats one value for the CSV dump by its column type. Booleans become 1 or 0, integers 64-bit
// whole numbers, reals and money their shortest form, and dates yyyy-MM-dd HH:mm:ss, or empty when
// invalid. Only text is quoted for CSV. Without a definition, or for a type no case covers, the
// value's own string form is used.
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
    // An unknown table is a failure, not a usage error. The SQL later uses the schema's own name
    // for the table and its columns, not the raw argument.
    const TableDef* table = schema::table(c.args[1]);
    if (!table)
        throw DbError(QStringLiteral("Нет таблицы %1").arg(c.args[1]));
    QStringList conditions;
    QVariantList params;
    // Each condition is --where followed by COLUMN=VALUE. Any other word, or a trailing --where
    // with nothing after it, is a usage error. Several conditions are joined with and.
    for (int i = 2; i < c.args.size(); ++i) {
        if (c.args[i] != QLatin1String("--where") || i + 1 >= c.args.size())
            throw BadUsage{QStringLiteral("dump: неизвестный аргумент \"%1\"").arg(c.args[i])};
        const auto [column, value] = assignment(c.args[++i], "dump");
        const ColumnDef* col = table->column(column);
        if (!col)
            throw DbError(QStringLiteral("В таблице %1 нет поля %2").arg(table->name, column));
        // Text columns compare with the value as given. Any other type needs a number, so ID=abc
        // fails before a query is made, while ID=7 is bound as the double 7.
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
    // Rows come in key order, or in row-insertion order by rowid when the table defines no key.
    sql += QStringLiteral(" order by ") + (table->key.isEmpty() ? QStringLiteral("rowid") : table->key);

    // The database is opened only after every argument has been checked.
    Database db = openDb(c.args[0]);
    RecordSet rs = db.select(sql, params);
    QStringList header;
    // The header and each row list the schema's columns in schema order, so the columns line up.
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

// Prints the run's log as the dialog shows it.
class LogReporter : public RunReporter {
public:
    explicit LogReporter(QTextStream& out) : m_out(out) {}
    void log(const QString& line) override { m_out << line << "\n"; }
private:
    QTextStream& m_out;
};

// Accepts only whole numbers from low to high inclusive; for example --threshold 5 fails because
// its range is 10 to 99.
int intOption(const QString& name, const QString& value, int low, int high)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || v < low || v > high)
        throw BadUsage{QStringLiteral("%1: ожидается число от %2 до %3, получено \"%4\"").arg(name).arg(low).arg(high).arg(value)};
    return v;
}

// Any word other than cross or along is a usage error. This also catches stray arguments in the
// remnants command.
RemnantCut cutDirection(const QString& word)
{
    if (word == QLatin1String("cross"))
        return RemnantCut::Across;
    if (word == QLatin1String("along"))
        return RemnantCut::Along;
    throw BadUsage{QStringLiteral("ожидается cross или along, получено \"%1\"").arg(word)};
}

// A database made before the indexes existed gets them here, as the main
// program's start-up gives them; one that cannot take them still works.
void addMissingIndexes(const Database& db)
{
    // A DbError from adding indexes is ignored; any other exception still propagates.
    try {
        ensureIndexes(db);
    } catch (const DbError&) {
    }
}

// Shared by cut and demo, and both add indexes first. Every log line of the run goes to standard
// output. A run that did not start, failed kinds or a variant number of 0 each become a DbError,
// checked in that order. Unplaced parts only print a warning on standard error, and the result is
// still Success.
int runCut(Context& c, const Database& db, const CuttingOptions& o)
{
    addMissingIndexes(db);
    LogReporter reporter(c.out);
    CuttingRun run(db, &reporter);
    const CuttingResult r = run.run(o);
    if (!r.started)
        throw DbError(QStringLiteral("Сарнело не произведено: проверьте выбор вида материала и название варианта"));
    if (r.failed())
        throw DbError(QStringLiteral("Не рассчитаны виды материалов: ") + r.failedKinds.join(QStringLiteral("; ")));
    if (r.nbvr == 0)
        throw DbError(QStringLiteral("Вариант не был расчитан"));
    if (!r.unplacedKinds.isEmpty())
        c.err << "Внимание: остались неразмещенные детали: " << r.unplacedKinds.join(QStringLiteral("; ")) << "\n";
    return Success;
}

int cmdCut(Context& c)
{
    if (c.args.isEmpty())
        throw BadUsage{QStringLiteral("cut: нужен каталог базы данных")};
    CuttingOptions o;
    bool haveName = false;
    // Arguments after the location are options. value() takes the next argument and advances i, so
    // an option at the very end is a usage error. A repeated option keeps its last value.
    for (int i = 1; i < c.args.size(); ++i) {
        const QString a = c.args[i];
        const auto value = [&]() {
            if (i + 1 >= c.args.size())
                throw BadUsage{QStringLiteral("cut: у %1 нет значения").arg(a)};
            return c.args[++i];
        };
        if (a == QLatin1String("--name")) {
            o.name = value();
            haveName = true;
        } else if (a == QLatin1String("--express")) {
            o.express = true;
        } else if (a == QLatin1String("--kind")) {
            // --kind needs exactly three fields separated by ;. It turns express off, so it
            // overrides an earlier --express, while a later --express turns express back on.
            const QStringList k = value().split(';');
            if (k.size() != 3)
                throw BadUsage{QStringLiteral("cut: --kind ожидает ТИП;МАТЕРИАЛ;ТОЛЩИНА")};
            o.express = false;
            o.tmat = k[0];
            o.mat = k[1];
            o.thickness = k[2];
        } else if (a == QLatin1String("--order")) {
            o.order = value();
        } else if (a == QLatin1String("--method")) {
            // The range check lets 0 to 4 through, and 3 is refused here, which leaves 0, 1, 2 and
            // 4.
            o.method = intOption(a, value(), 0, 4);
            if (o.method == 3)
                throw BadUsage{QStringLiteral("cut: метод 3 (линейный) выбирается видом материала, а не --method")};
        } else if (a == QLatin1String("--time-limit")) {
            const QString v = value();
            double seconds = 0;
            // Fractional seconds are allowed, from kShortestBestTime to kLongestBestTime
            // inclusive.
            if (!fmt::parseNumber(v, &seconds) || seconds < kShortestBestTime || seconds > kLongestBestTime)
                throw BadUsage{QStringLiteral("--time-limit: ожидается число секунд от %1 до %2, получено \"%3\"")
                                   .arg(kShortestBestTime)
                                   .arg(kLongestBestTime)
                                   .arg(v)};
            o.timeLimit = seconds;
        } else if (a == QLatin1String("--book")) {
            const QString v = value();
            bool ok = false;
            // Surrounding spaces are trimmed before the sheet count is read.
            const int sheets = v.trimmed().toInt(&ok);
            if (!ok || sheets < kFewestBookSheets || sheets > kMostBookSheets)
                throw BadUsage{QStringLiteral("--book: ожидается число листов в пакете от %1 до %2, получено \"%3\"")
                                   .arg(kFewestBookSheets)
                                   .arg(kMostBookSheets)
                                   .arg(v)};
            o.bookSheets = sheets;
        } else if (a == QLatin1String("--seed")) {
            // The seed is limited to the non-negative range of int and then widened to 64 bits.
            o.seed = quint64(intOption(a, value(), 0, 2147483647));
        } else if (a == QLatin1String("--status")) {
            o.materialStatus = intOption(a, value(), 0, 4);
        } else if (a == QLatin1String("--sheet-order")) {
            o.sheetOrder = intOption(a, value(), 0, 2);
        } else if (a == QLatin1String("--threshold")) {
            o.threshold = intOption(a, value(), 10, 99);
        } else if (a == QLatin1String("--coefficient")) {
            o.coefficient = intOption(a, value(), 1, 1000);
        } else if (a == QLatin1String("--wait")) {
            o.exchangeWaitSeconds = intOption(a, value(), 0, 86400);
        } else if (a == QLatin1String("--remnants")) {
            o.remnants = true;
            // --remnants both turns remnant extraction on and stores the direction as 0 for cross
            // and 1 for along.
            o.remnantDirection = cutDirection(value()) == RemnantCut::Across ? 0 : 1;
        } else {
            throw BadUsage{QStringLiteral("cut: неизвестный аргумент \"%1\"").arg(a)};
        }
    }
    // The name is checked only after all options, so it may appear anywhere after the location.
    if (!haveName)
        throw BadUsage{QStringLiteral("cut: нужно --name НАЗВАНИЕ")};
    Database db = openDb(c.args[0]);
    return runCut(c, db, o);
}

int cmdRemnants(Context& c)
{
    // The minimum is the location, --section, its number and a direction.
    if (c.args.size() < 4)
        throw BadUsage{QStringLiteral("remnants: нужны каталог, --section NBVRT и направление")};
    qint64 section = 0;
    int sheet = 0;
    RemnantCut cut = RemnantCut::Across;
    bool haveCut = false;
    for (int i = 1; i < c.args.size(); ++i) {
        const QString a = c.args[i];
        // --section and --sheet take a positive int. Either one as the last argument has no value,
        // so it goes to cutDirection and fails as a usage error. Any other word is taken as the
        // direction, and the last direction wins.
        if ((a == QLatin1String("--section") || a == QLatin1String("--sheet")) && i + 1 < c.args.size()) {
            const int v = intOption(a, c.args[++i], 1, std::numeric_limits<int>::max());
            if (a == QLatin1String("--section"))
                section = v;
            else
                sheet = v;
        } else {
            cut = cutDirection(a);
            haveCut = true;
        }
    }
    // intOption never returns 0, so a section of 0 means --section was not given.
    if (section == 0 || !haveCut)
        throw BadUsage{QStringLiteral("remnants: нужны --section NBVRT и cross или along")};
    Database db = openDb(c.args[0]);
    if (db.scalar(QStringLiteral("select count(*) from RVRT where NBVRT = ?"), {section}).toInt() == 0)
        throw DbError(QStringLiteral("Нет раздела варианта %1").arg(section));
    // With --sheet only that sheet is recalculated; without it, sheet stays 0 and every sheet of
    // the section is done in number order. The bound values follow the placeholders, so section 12
    // and sheet 3 bind {12, 3}.
    RecordSet sheets = db.select(QStringLiteral("select NUM from RVLST where NBVRT = ?%1 order by NUM")
                                     .arg(sheet ? QStringLiteral(" and NUM = ?") : QString()),
                                 sheet ? QVariantList{section, sheet} : QVariantList{section});
    if (sheets.isEmpty())
        throw DbError(QStringLiteral("В разделе %1 нет листа %2").arg(section).arg(sheet));
    for (sheets.first(); !sheets.eof(); sheets.next()) {
        const int n = ExtractRemnants(db, section, sheets.i("NUM"), cut);
        // One line per sheet, with the number of remnants ExtractRemnants returned for it.
        c.out << "Лист № " << sheets.i("NUM") << ": остатков " << n << "\n";
    }
    return Success;
}

int cmdDemo(Context& c)
{
    if (c.args.size() > 1)
        throw BadUsage{QStringLiteral("demo: не больше одного каталога")};
    // By default the program's own database folder: the program folder, or
    // the user's data folder of an installed program.
    const QString dir = dirArg(c.args.isEmpty() ? appDirs().DbDir : c.args[0]);
    // The demo database is created and filled only when nothing exists at the location, so later
    // runs reuse it and add another cutting run to it.
    if (!QFileInfo::exists(databasePath(dir))) {
        createDatabase(dir);
        fillDemoData(openDb(dir));
    }
    Database db = openDb(dir);
    c.out << "База данных: " << shownDatabasePath(dir) << "\n\n";
    CuttingOptions o;
    o.name = QStringLiteral("Демонстрация");
    o.remnants = true;
    // Runs with default options apart from the name and remnants. If the run throws, the section
    // summary below is not printed.
    const int rc = runCut(c, db, o);
    c.out << "\nРазделы варианта \"" << o.name << "\":\n";
    RecordSet rs = db.select(QStringLiteral("select * from RVRT where OV = 0 and VNAME = ? order by NBVRT"), {o.name});
    for (rs.first(); !rs.eof(); rs.next()) {
        // KIM is the average over all sheet rows of the section and is printed with one decimal.
        const double kim = db.scalar(QStringLiteral("select avg(KIM) from RVLST where NBVRT = ?"),
                                     {rs.i64("NBVRT")}).toDouble();
        c.out << "  " << rs.str("TMAT") << " " << rs.str("MAT") << " " << fmt::thickness(rs.d("G3"))
              << " мм: листов " << fmt::shortest(rs.d("ISPLST")) << ", не размещено деталей "
              << fmt::shortest(rs.d("OSTDET")) << ", КИМ " << fmt::number(kim, QStringLiteral("0.0")) << " %\n";
    }
    // The run's code is returned, so a run that left parts unplaced still succeeds.
    return rc;
}

int cmdCadMap(Context& c)
{
    // Exactly three arguments are allowed: the location, --section and its number.
    if (c.args.size() != 3 || c.args[1] != QLatin1String("--section"))
        throw BadUsage{QStringLiteral("cad-map: нужны каталог и --section NBVRT")};
    const qint64 section = intOption(QStringLiteral("--section"), c.args[2], 1, std::numeric_limits<int>::max());
    Database db = openDb(c.args[0]);
    // The map is written into the program's data folder, not the database location. The count
    // returned is printed.
    const int n = WriteCadMap(db, appDirs().DataDir, section);
    c.out << "Записано в " << appDirs().DataDir << kCadMapTable << ": " << n << "\n";
    return Success;
}

int cmdInitData(Context& c)
{
    if (c.args.size() != 1)
        throw BadUsage{QStringLiteral("init-data: нужен каталог таблиц обмена")};
    // Prints nothing on success.
    createInterchangeTables(dirArg(c.args[0]));
    return Success;
}

int cmdArchive(Context& c)
{
    if (c.args.size() != 3 || c.args[1] != QLatin1String("--name"))
        throw BadUsage{QStringLiteral("archive: нужны каталог и --name НАЗВАНИЕ")};
    Database db = openDb(c.args[0]);
    addMissingIndexes(db);
    const QString name = c.args[2];
    QString refusal;
    // A refusal text, when one was set, is reported as it is. Otherwise the name matched no
    // variant or more than one.
    if (!ArchiveVariant(db, name, nullptr, &refusal)) {
        if (!refusal.isEmpty())
            throw DbError(refusal);
        throw DbError(QStringLiteral("Вариант с названием \"%1\" не найден или не единственный").arg(name));
    }
    c.out << "Вариант \"" << name << "\" перемещен в архив\n";
    return Success;
}

using Command = std::function<int(Context&)>;

// Built once on first use. The first argument is compared exactly with each name, in this order.
const QVector<std::pair<QString, Command>>& commands()
{
    static const QVector<std::pair<QString, Command>> table = {
        {QStringLiteral("init-db"), cmdInitDb},
        {QStringLiteral("set"), cmdSet},
        {QStringLiteral("import-csv"), cmdImportCsv},
        {QStringLiteral("dump"), cmdDump},
        {QStringLiteral("cut"), cmdCut},
        {QStringLiteral("remnants"), cmdRemnants},
        {QStringLiteral("archive"), cmdArchive},
        {QStringLiteral("cad-map"), cmdCadMap},
        {QStringLiteral("init-data"), cmdInitData},
        {QStringLiteral("demo"), cmdDemo},
        {QStringLiteral("print-maps"),
         [](Context& c) {
             // print-maps has its own usage exception, which is rethrown as BadUsage so it gets
             // the usage text and exit code 2.
             try {
                 return printMaps(c.args, c.out);
             } catch (const PrintMapsUsage& e) {
                 throw BadUsage{e.message};
             }
         }},
        {QStringLiteral("report"), [](Context& c) { return reportCommand(c.args, c.out, c.err); }},
        {QStringLiteral("import-cad"), [](Context& c) { return importCadCommand(c.args, c.out, c.err); }},
        {QStringLiteral("cells"), [](Context& c) { return cellsCommand(c.args, c.out, c.err); }},
        {QStringLiteral("export"), cmdExport},
        {QStringLiteral("import"), cmdImport},
        {QStringLiteral("library"), libraryCommand},
        {QStringLiteral("migrate-mdb"), migrateMdbCommand},
        {QStringLiteral("copy-db"), cmdCopyDb},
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
            // Output is flushed on success and before the error line of a failure, so partial
            // output always comes before the error. Exceptions other than the three caught here
            // leave run.
            out.flush();
            return rc;
        } catch (const BadUsage& e) {
            err << e.message << "\n" << kUsage;
            return UsageError;
        } catch (const DbError& e) {
            out.flush();
            err << e.message().simplified() << "\n";
            return Failure;
        } catch (const dbf::DbfError& e) {
            out.flush();
            err << e.message().simplified() << "\n";
            return Failure;
        }
    }
    // An unmatched word gets the usage text and exit code 2.
    err << "Неизвестная команда \"" << args[0] << "\"\n" << kUsage;
    return UsageError;
}

} // namespace sarnelo::cli
