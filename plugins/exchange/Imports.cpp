/*
 * Reads parts and stock from two exchange formats and inserts them into RDET and RLST: text files
 * with one value per line, whose records sit between "{B}" and "{F}" lines, and DBF tables. Each
 * import opens one Transaction before its first write and commits it only after the last record.
 * Errors found in the data name the file and its line or record. Text files pass through walkText,
 * which feeds each line to the per-kind TextRecords callbacks that build one QVariantMap row per
 * record; DBF tables are checked whole before the transaction even starts. Each stored row also
 * registers its material group through AddGrpUsed, and parts also register their order through
 * AddCustUsed, with database writes wrapped in storing.
 */
#include "Imports.h"

#include "common/Database.h"
#include "common/Files.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/UsageFlags.h"
#include "common/dbf/CodePage.h"
#include "common/dbf/DbfTable.h"
#include "common/DialogService.h"

#include <QFile>
#include <QSet>

#include <cmath>
#include <functional>
#include <optional>

namespace sarnelo::exchange {

// These are the confirmation texts the import dialog asks before each import. replaceOrderQuestion
// is asked during the DBF parts import, for each record whose order already has parts in RDET.
QString partsTextQuestion()
{
    return QStringLiteral("Добавить список деталяей из файла Xname1.det ?");
}
QString stockTextQuestion()
{
    return QStringLiteral("Добавить список  материалам из файла Xname1.ls ?");
}
QString partsDbfQuestion()
{
    return QStringLiteral("Добавить список  деталей из внешнего DBF файла ?");
}
QString stockDbfQuestion()
{
    return QStringLiteral("Добавить список  материалов из внешнего DBF файла ?");
}
QString stockDbfEmptyQuestion()
{
    return QStringLiteral(" Удалить список  материалов из внешнего DBF файла ?");
}
QString replaceOrderQuestion(const QString& order)
{
    return QStringLiteral("Внимание  по заказу № ") + order +
           QStringLiteral(" существует набор деталей. Удалить предыдущий набор ?");
}

namespace {

// In convert the Trimmed kinds take the same branches as their plain ones. Numbers are always
// parsed from the trimmed line, and Text lines are kept whole, spaces included.
enum class Conv { Text, Real, Whole, RealTrimmed, WholeTrimmed };

// column names both the target table column and the rule importedValueProblem applies; conv picks
// how the line is read.
struct LineField {
    const char* column;
    Conv conv;
};

// The value lines of a parts record, line 1 first.
const QVector<LineField>& partLines()
{
    // Position is the only key: the Nth line after "{B}" fills the Nth entry, so the 13th line is
    // CNT and must be a whole number. The list has 32 entries, and lines after the 32nd are not
    // stored.
    static const QVector<LineField> lines = {
        {"CUSTNUM", Conv::Text}, {"NP", Conv::Real},    {"GD1", Conv::Real},  {"GD2", Conv::Real},
        {"GP1", Conv::Real},     {"GP2", Conv::Real},   {"GPK1", Conv::Real}, {"GPK2", Conv::Real},
        {"TMAT", Conv::Text},    {"MAT", Conv::Text},   {"G3", Conv::Real},   {"PRIM", Conv::Text},
        {"CNT", Conv::Whole},    {"PAB", Conv::Text},   {"PAC", Conv::Text},  {"PAD", Conv::Text},
        {"PAE", Conv::Text},     {"PFB", Conv::Text},   {"PFC", Conv::Text},  {"PFD", Conv::Text},
        {"PFE", Conv::Text},     {"KB", Conv::Real},    {"KC", Conv::Real},   {"KD", Conv::Real},
        {"KE", Conv::Real},      {"KNB", Conv::Text},   {"KNC", Conv::Text},  {"KND", Conv::Text},
        {"KNE", Conv::Text},     {"UTK", Conv::Text},   {"KODAK", Conv::Text}, {"CUSTID", Conv::Whole},
    };
    return lines;
}

const QVector<LineField>& stockLines()
{
    // There are nine lines per stock record: G3 on the sixth line, VID on the ninth.
    static const QVector<LineField> lines = {
        {"NLS", Conv::Text},  {"G1", Conv::Real},          {"G2", Conv::Real},   {"TMAT", Conv::Text},
        {"MAT", Conv::Text},  {"G3", Conv::RealTrimmed},   {"CNT", Conv::Whole}, {"PRIM", Conv::Text},
        {"VID", Conv::WholeTrimmed},
    };
    return lines;
}

// The value is cut to its first 40 characters so a long stray line keeps the message short.
QString notANumber(const QString& file, int line, const QString& value, const char* column)
{
    return QStringLiteral("Файл %1, строка %2: значение \"%3\" поля %4 не является числом. Файл не загружен.")
        .arg(file)
        .arg(line)
        .arg(value.left(40))
        .arg(QLatin1String(column));
}

DbError outOfRange(const QString& file, int line, const QString& problem)
{
    return DbError(QStringLiteral("Файл %1, строка %2: %3. Файл не загружен.").arg(file).arg(line).arg(problem));
}

// A number is checked by importedValueProblem for its column, and VID must also be 1 or 2. Whole
// columns come back as int, real columns as double, text unchanged. Example: a CNT line " 12 "
// trims to "12" and converts to 12; once its range is accepted, it returns the int 12.
QVariant convert(const LineField& f, const QString& text, const QString& file, int line)
{
    double v = 0;
    switch (f.conv) {
    case Conv::Text:
        return text;
    case Conv::Real:
    case Conv::RealTrimmed:
        // A comma anywhere in the line is refused even when parseNumber would read it, so "1,5"
        // raises the not-a-number error.
        if (!fmt::parseNumber(text.trimmed(), &v) || text.contains(QLatin1Char(',')))
            throw DbError(notANumber(file, line, text, f.column));
        break;
    case Conv::Whole:
    case Conv::WholeTrimmed: {
        bool ok = false;
        // QString::toInt accepts only an integer, so "12.0" on a whole-number line is refused.
        v = text.trimmed().toInt(&ok);
        if (!ok)
            throw DbError(notANumber(file, line, text, f.column));
        break;
    }
    }
    const QString column = QString::fromLatin1(f.column);
    if (const QString problem = importedValueProblem(column, v); !problem.isEmpty())
        throw outOfRange(file, line, problem);
    // The stock value callback sets LO only for VID 1 or 2, which this check guarantees.
    if (column == QLatin1String("VID") && v != 1 && v != 2)
        throw outOfRange(file, line, QStringLiteral("значение %1 поля VID должно быть 1 (лист) или 2 (остаток)")
                                         .arg(fmt::shortest(v)));
    if (f.conv == Conv::Whole || f.conv == Conv::WholeTrimmed)
        return int(v);
    return v;
}

// Walks the records of a text file: `open` at a "{B}" line, `value` for each
// numbered line up to the last column, `close` at the "{F}" line.
struct TextRecords {
    // fields must outlive the walk, and partLines and stockLines return static lists. open
    // receives the cleared row, value receives each converted line, and close receives the
    // finished row with the number of its "{F}" line for messages.
    const QVector<LineField>& fields;
    std::function<void(QVariantMap&)> open;
    std::function<void(QVariantMap&, const LineField&, const QVariant&)> value;
    std::function<void(QVariantMap&, int closingLine)> close;
};

int walkText(const QByteArray& content, const QString& file, const TextRecords& r)
{
    // Written in 1251 by the workshop's Windows programs; newer programs write
    // UTF-8, which is told by its bytes.
    QString text = files::decodeText(content);
    // CRLF is replaced before a lone CR. In the other order "a\r\nb" would become "a\n\nb", adding
    // a blank line that shifts every later field by one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool inRecord = false;
    int counter = 0;
    int openedAt = 0;
    int records = 0;
    QVariantMap row;
    for (int i = 0; i < lines.size(); ++i) {
        // Each line is cut to 255 characters before it is examined or converted.
        const QString line = lines[i].left(255);
        const int lineNo = i + 1;
        // A "{B}" anywhere in a line opens a record, and a second one before the "{F}" throws,
        // naming both lines.
        if (line.contains(QStringLiteral("{B}"))) {
            if (inRecord)
                throw DbError(QStringLiteral("Файл %1, строка %2: запись, начатая в строке %3, не закрыта строкой "
                                             "{F}. Файл не загружен.")
                                  .arg(file)
                                  .arg(lineNo)
                                  .arg(openedAt));
            row.clear();
            r.open(row);
            inRecord = true;
            counter = 0;
            openedAt = lineNo;
            continue;
        }
        // Lines between records are skipped, so text before the first "{B}" or after a "{F}" is
        // never checked.
        if (!inRecord)
            continue;
        // counter is the line's position within the record, 1 for the line right after "{B}".
        ++counter;
        const bool closing = line.contains(QStringLiteral("{F}"));
        // A "{F}" that comes early is first stored like the value of its line.
        if (counter <= r.fields.size()) {
            const LineField& f = r.fields[counter - 1];
            r.value(row, f, convert(f, line, file, lineNo));
        }
        if (closing) {
            r.close(row, lineNo);
            ++records;
            inRecord = false;
        }
    }
    // A file that ends inside a record throws before the caller can commit.
    if (inRecord)
        throw DbError(QStringLiteral("Файл %1: запись, начатая в строке %2, не закрыта строкой {F}. Файл не загружен.")
                          .arg(file)
                          .arg(openedAt));
    // Counts closed records; a file with no "{B}" returns 0 without any error.
    return records;
}

// A write the database itself refuses (full, read-only, locked by another
// program) is told in the program's words, not SQLite's; the transaction
// then leaves nothing of the file stored.
template <class Fn>
void storing(Fn&& write)
{
    try {
        write();
    } catch (const DbError& e) {
        throw DbError(databaseFailureMessage(e.message(), QStringLiteral("данные файла не записаны")));
    }
}

// QVariantMap iterates in key order, and cols and params are filled in the same loop, so each
// value stays paired with its column. A new RowWriter is made for every row.
void insertRow(const Database& db, const QString& table, const QVariantMap& values)
{
    QStringList cols;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << it.key();
        params << it.value();
    }
    storing([&] {
        RowWriter w(db, table, cols);
        w.insert(params);
    });
}

// The whole file is read into memory, and a file that cannot be opened gives a DbError with its
// path.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Не найден файл %1").arg(path));
    return f.readAll();
}

// CUSTID 0, 1 and 2 give the ORN letters; any other value gives an empty ORN.
QString ornOf(int custid)
{
    switch (custid) {
    case 0:
        return QStringLiteral("В");
    case 1:
        return QStringLiteral("П");
    case 2:
        return QStringLiteral("=");
    }
    return {};
}

// A UTK starting with '1' gives "Ф"; anything else, the empty string included, gives "П".
QString pkOf(const QString& utk)
{
    return utk.startsWith(QLatin1Char('1')) ? QStringLiteral("Ф") : QStringLiteral("П");
}

} // namespace

int importPartsText(const Database& db, const QByteArray& content, const QString& file)
{
    // The Transaction sits in an optional so it can be built inside storing, which rewords a
    // failure to begin. It is committed only after walkText has gone through every record.
    std::optional<Transaction> t;
    storing([&] { t.emplace(db); });
    TextRecords r{
        partLines(),
        [](QVariantMap& row) {
            // Each record starts from these values. The lines then overwrite CUSTNUM and add their
            // own columns, while the others keep the defaults.
            row = {{"CUSTNUM", QString()}, {"CODEIZD", 0}, {"OV", 0},   {"NAMEVID", QStringLiteral("Деталь")},
                   {"NBL", 0},            {"NBBL", 0},    {"RROV", 0}, {"UROV", 0},
                   {"NPD", 0},            {"UPD", 0},     {"DBX", 0},  {"DBY", 0},
                   {"PRE", QStringLiteral("G1")},         {"TMATID", 0}, {"MATID", 0}};
        },
        [](QVariantMap& row, const LineField& f, const QVariant& v) {
            // UTK also sets PK through pkOf, and CUSTID also sets ORN through ornOf, so both
            // derived columns follow their source line.
            row.insert(QString::fromLatin1(f.column), v);
            if (qstrcmp(f.column, "UTK") == 0)
                row.insert(QStringLiteral("PK"), pkOf(v.toString()));
            if (qstrcmp(f.column, "CUSTID") == 0)
                row.insert(QStringLiteral("ORN"), ornOf(v.toInt()));
        },
        [&db, &file](QVariantMap& row, int closingLine) {
            // d reads a column as a double, and a column no line filled reads as 0.
            const auto d = [&](const char* c) { return row.value(QString::fromLatin1(c)).toDouble(); };
            // The blank sizes are sums: GD1 500, GP1 2 and GPK1 1 store a G1 of 503. The range
            // check runs after the sums, on the values that are stored.
            row.insert(QStringLiteral("G1"), d("GD1") + d("GP1") + d("GPK1"));
            row.insert(QStringLiteral("G2"), d("GD2") + d("GP2") + d("GPK2"));
            // The blank sizes are the finished sizes and the allowances: a
            // part without them (or the lines left out) is no part to cut.
            for (const char* c : {"G1", "G2", "G3"})
                if (const QString problem = importedValueProblem(QString::fromLatin1(c), d(c)); !problem.isEmpty())
                    throw outOfRange(file, closingLine, QStringLiteral("в записи ") + problem);
            // The row is inserted before its order and material group are registered; both writes
            // belong to the transaction committed after the walk.
            insertRow(db, QStringLiteral("RDET"), row);
            storing([&] {
                AddCustUsed(db, row.value(QStringLiteral("CUSTNUM")).toString());
                AddGrpUsed(db, row.value(QStringLiteral("TMAT")).toString(),
                           row.value(QStringLiteral("MAT")).toString(), d("G3"));
            });
        }};
    const int n = walkText(content, file, r);
    storing([&] { t->commit(); });
    return n;
}

int importStockText(const Database& db, const QByteArray& content, const QString& file)
{
    std::optional<Transaction> t;
    storing([&] { t.emplace(db); });
    // Stock rows start with only OV; every other column comes from the lines, and LO from VID.
    TextRecords r{stockLines(), [](QVariantMap& row) { row = {{"OV", 0}}; },
                  [](QVariantMap& row, const LineField& f, const QVariant& v) {
                      row.insert(QString::fromLatin1(f.column), v);
                      if (qstrcmp(f.column, "VID") == 0) {
                          if (v.toInt() == 1)
                              row.insert(QStringLiteral("LO"), QStringLiteral("Лист"));
                          else if (v.toInt() == 2)
                              row.insert(QStringLiteral("LO"), QStringLiteral("Остаток"));
                      }
                  },
                  [&db, &file](QVariantMap& row, int closingLine) {
                      // A record closed early lacks its later columns. One whose "{F}" stands on
                      // the fourth line stores that line as TMAT and is then refused for want of
                      // G3.
                      for (const char* c : {"G1", "G2", "G3", "VID"})
                          if (!row.contains(QString::fromLatin1(c)))
                              throw outOfRange(file, closingLine,
                                               QStringLiteral("в записи нет значения поля %1").arg(QLatin1String(c)));
                      insertRow(db, QStringLiteral("RLST"), row);
                      storing([&] {
                          AddGrpUsed(db, row.value(QStringLiteral("TMAT")).toString(),
                                     row.value(QStringLiteral("MAT")).toString(),
                                     row.value(QStringLiteral("G3")).toDouble());
                      });
                  }};
    const int n = walkText(content, file, r);
    storing([&] { t->commit(); });
    return n;
}

// The path serves both to read the file and to name it in every message.
int importPartsTextFile(const Database& db, const QString& path)
{
    return importPartsText(db, readFile(path), path);
}

int importStockTextFile(const Database& db, const QString& path)
{
    return importStockText(db, readFile(path), path);
}

namespace {

// A column the table lacks reads as an empty string here and as 0 in dbfNumber. requireFields has
// already made sure the listed fields exist, so only the other fields can be missing.
QString dbfText(const dbf::DbfTable& t, int rec, const char* field)
{
    const QString name = QString::fromLatin1(field);
    return t.hasField(name) ? t.value(rec, name).toString() : QString();
}

double dbfNumber(const dbf::DbfTable& t, int rec, const char* field)
{
    const QString name = QString::fromLatin1(field);
    return t.hasField(name) ? t.value(rec, name).toDouble() : 0.0;
}

// The fields each kind of table must have: a parts table read as stock (or
// the other way round) lacks some of them and is refused, rather than read
// with zeros.
const QStringList& partFields()
{
    static const QStringList f = {"CUSTNUM", "NP", "G1", "G2", "MAT", "TMAT", "G3", "CNT"};
    return f;
}
const QStringList& stockFields()
{
    static const QStringList f = {"G1", "G2", "MAT", "TMAT", "G3", "CNT", "VID"};
    return f;
}

// Records are counted from 1 in messages, so rec 0 is reported as record 1.
DbError badRecord(const dbf::DbfTable& t, int rec, const QString& problem)
{
    return DbError(QStringLiteral("Файл %1, запись %2: %3. Файл не загружен.").arg(t.path()).arg(rec + 1).arg(problem));
}

// Every numeric column the import stores, against its column's rule.
void checkMeasures(const dbf::DbfTable& t, int rec, std::initializer_list<const char*> columns)
{
    for (const char* c : columns)
        if (const QString problem = importedValueProblem(QString::fromLatin1(c), dbfNumber(t, rec, c));
            !problem.isEmpty())
            throw badRecord(t, rec, problem);
}

// The part number of a record; throws when it is not a number.
double partNumber(const dbf::DbfTable& t, int rec)
{
    // NP is read as text and parsed with parseNumber, so a value it cannot read raises an error
    // instead of going through dbfNumber's conversion.
    const QString npText = dbfText(t, rec, "NP").trimmed();
    double np = 0;
    if (!fmt::parseNumber(npText, &np))
        throw badRecord(t, rec, QStringLiteral("значение \"%1\" поля NP не является числом").arg(excerpt(npText)));
    return np;
}

// The whole table is read and checked before anything is asked or stored.
void checkPartRecords(const dbf::DbfTable& table)
{
    // Deleted records are skipped here just as in the import passes, so exactly the records that
    // will be stored are checked.
    table.checkWhole();
    table.requireFields(partFields(), QStringLiteral("деталей Reidet"));
    for (int rec = 0; rec < table.recordCount(); ++rec) {
        if (table.isDeleted(rec))
            continue;
        partNumber(table, rec);
        checkMeasures(table, rec, {"G1", "G2", "G3", "GP1", "GP2", "GPK1", "GPK2", "GD1", "GD2", "KB", "KC", "KD",
                                   "KE", "CNT"});
    }
}

void checkStockRecords(const dbf::DbfTable& table)
{
    table.checkWhole();
    table.requireFields(stockFields(), QStringLiteral("материалов Reilst"));
    for (int rec = 0; rec < table.recordCount(); ++rec) {
        if (table.isDeleted(rec))
            continue;
        checkMeasures(table, rec, {"G1", "G2", "G3", "CNT"});
        // VID is compared as a number, so 1.5 or 0 is refused; only 1 and 2 pass.
        const double vid = dbfNumber(table, rec, "VID");
        if (vid != 1 && vid != 2)
            throw badRecord(table, rec, QStringLiteral("значение %1 поля VID должно быть 1 (лист) или 2 (остаток)")
                                            .arg(fmt::shortest(vid)));
    }
}

} // namespace

// checkPartRecords runs before the transaction and before any question, so a bad record stops the
// import with nothing asked or deleted. The first pass ends before any part is inserted, so the
// count and the delete see only rows that were in RDET before this table. In a single pass, a
// later record of the same order could delete parts just inserted from this table.
int importPartsDbf(const Database& db, const dbf::DbfTable& table, const std::function<void(int)>& progress)
{
    checkPartRecords(table);
    std::optional<Transaction> t;
    storing([&] { t.emplace(db); });
    // First pass: the orders that already have parts, and their registration.
    for (int rec = 0; rec < table.recordCount(); ++rec) {
        if (table.isDeleted(rec))
            continue;
        const QString order = dbfText(table, rec, "CUSTNUM");
        // The question is asked only for orders that already have parts, and a No keeps the old
        // parts alongside the new ones. Every order is registered with AddCustUsed either way.
        if (db.scalar(QStringLiteral("select count(*) from RDET where CUSTNUM = ?"), {order}).toInt() > 0 &&
            DialogService::current().question(replaceOrderQuestion(order)) == Answer::Yes)
            storing([&] { db.exec(QStringLiteral("delete from RDET where CUSTNUM = ?"), {order}); });
        storing([&] { AddCustUsed(db, order); });
    }
    // Second pass: the parts.
    int n = 0;
    for (int rec = 0; rec < table.recordCount(); ++rec) {
        if (table.isDeleted(rec))
            continue;
        // CUSTID is always 0 and ORN "В" here, the same pair ornOf gives for 0 in the text import.
        // int() cuts CNT to a whole number.
        QVariantMap row = {{"CUSTID", 0},  {"CUSTNUM", dbfText(table, rec, "CUSTNUM")},
                           {"CODEIZD", 0}, {"NP", partNumber(table, rec)},
                           {"MATID", 0},   {"TMATID", 0},
                           {"CNT", int(dbfNumber(table, rec, "CNT"))},
                           {"OV", 0},      {"ORN", QStringLiteral("В")},
                           {"NAMEVID", QStringLiteral("Деталь")},
                           {"NBL", 0},     {"NBBL", 0}, {"RROV", 0}, {"UROV", 0}, {"NPD", 0}, {"UPD", 0},
                           {"DBX", 0},     {"DBY", 0},  {"PRE", QStringLiteral("G1")}};
        // Fields absent from the table come in as 0 or an empty string.
        for (const char* c : {"G1", "G2", "GP1", "GP2", "GPK1", "GPK2", "GD1", "GD2", "G3", "KB", "KC", "KD", "KE"})
            row.insert(QString::fromLatin1(c), dbfNumber(table, rec, c));
        for (const char* c : {"MAT", "TMAT", "PRIM", "PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE", "KNB",
                              "KNC", "KND", "KNE", "UTK", "KODAK"})
            row.insert(QString::fromLatin1(c), dbfText(table, rec, c));
        row.insert(QStringLiteral("PK"), pkOf(row.value(QStringLiteral("UTK")).toString()));
        insertRow(db, QStringLiteral("RDET"), row);
        storing([&] {
            AddGrpUsed(db, row.value(QStringLiteral("TMAT")).toString(), row.value(QStringLiteral("MAT")).toString(),
                       row.value(QStringLiteral("G3")).toDouble());
        });
        ++n;
        // The progress value is the record's position over all records, so deleted ones leave
        // gaps: with record 5 of 10 deleted, the callback gets 1 to 4 and 6 to 10.
        if (progress)
            progress(rec + 1);
    }
    storing([&] { t->commit(); });
    return n;
}

// A single pass suffices because stock has no per-order replacement. checkStockRecords has limited
// VID to 1 or 2, so any VID other than 1 stores "Остаток" as LO, and NUMCELL starts empty.
int importStockDbf(const Database& db, const dbf::DbfTable& table, const std::function<void(int)>& progress)
{
    checkStockRecords(table);
    std::optional<Transaction> t;
    storing([&] { t.emplace(db); });
    int n = 0;
    for (int rec = 0; rec < table.recordCount(); ++rec) {
        if (table.isDeleted(rec))
            continue;
        const int vid = int(dbfNumber(table, rec, "VID"));
        QVariantMap row = {{"NUMCELL", QString()},
                           {"CNT", int(dbfNumber(table, rec, "CNT"))},
                           {"OV", 0},
                           {"VID", vid}};
        for (const char* c : {"G1", "G2", "G3"})
            row.insert(QString::fromLatin1(c), dbfNumber(table, rec, c));
        for (const char* c : {"NLS", "MAT", "TMAT", "PRIM"})
            row.insert(QString::fromLatin1(c), dbfText(table, rec, c));
        row.insert(QStringLiteral("LO"), vid == 1 ? QStringLiteral("Лист") : QStringLiteral("Остаток"));
        insertRow(db, QStringLiteral("RLST"), row);
        storing([&] {
            AddGrpUsed(db, row.value(QStringLiteral("TMAT")).toString(), row.value(QStringLiteral("MAT")).toString(),
                       row.value(QStringLiteral("G3")).toDouble());
        });
        ++n;
        if (progress)
            progress(rec + 1);
    }
    storing([&] { t->commit(); });
    return n;
}

} // namespace sarnelo::exchange
