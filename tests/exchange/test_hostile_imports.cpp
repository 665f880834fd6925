// Files that must not get in: every import of the exchange plug-in (the text
// and DBF lists through `sarnelo-cli import`, the Инвертор rows) refuses a
// file it cannot read whole or whose values break the range rules, names the
// line or record and the field, and leaves every table as it was.

#include "ExchangeFixture.h"
#include "JetFile.h"

#include "common/dbf/DbfTable.h"
#include "cutting/Interchange.h"
#include "main_window/CadFile.h"
#include "plugins/exchange/ExchangeData.h"
#include "plugins/exchange/InvertorImport.h"
#include "support/CliCall.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using namespace sarnelo;
using namespace sarnelo::exchange;
using namespace sarnelo::test;

namespace {

// A workshop with a part and a sheet of its own, so that "unchanged" has
// something to keep.
struct Workshop : ExchangeFixture {
    // One part and one sheet of its own, so that the table dumps compared after a refusal have
    // rows to lose.
    Workshop()
    {
        part({{"CUSTNUM", "Р-1"}, {"NP", 9}, {"G1", 100}, {"G2", 100}, {"TMAT", "ДСП"}, {"MAT", "Белый"}, {"G3", 16},
              {"CNT", 1}});
        sheet({{"NLS", "S"}, {"G1", 2800}, {"G2", 2070}, {"TMAT", "ДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"CNT", 1},
               {"VID", 1}});
    }
};

// Truncates any earlier content. A failed open ends the helper at the ASSERT, before anything is
// written.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Encodes each line as cp1251, or as UTF-8 when asked, and ends it with CRLF, as the text imports
// expect.
QByteArray textFile(const QStringList& lines, bool utf8 = false)
{
    QByteArray b;
    for (const QString& l : lines)
        b += (utf8 ? l.toUtf8() : cp1251(l)) + "\r\n";
    return b;
}

// A parts record (line 1 is "{B}", value line k is line k + 1, "{F}" line 34).
QStringList partRecord(const QMap<int, QString>& replace = {})
{
    QStringList v = {"Н-1", "5", "600", "400", "1", "2", "0.5", "0.5", "ДСП", "Белый", "16", "Фасад", "2",
                     "", "", "", "", "", "", "", "", "1", "1", "0", "0.4", "Кр1", "Кр1", "", "Кр2",
                     "1000000", "K-77", "1"};
    for (auto it = replace.begin(); it != replace.end(); ++it)
        v[it.key() - 1] = it.value();
    // 1 + 32 + 1 = 34 lines per record, the shift applied when a second record follows.
    return QStringList{"{B}"} + v + QStringList{"{F}"};
}

// A stock record: "{B}", nine values, "{F}" on line 11.
QStringList stockRecord(const QMap<int, QString>& replace = {})
{
    // Nine values, so a stock record spans 11 lines with "{F}" last.
    QStringList v = {"L-1", "2800", "2070", "ДСП", "Белый", "16", "3", "склад", "1"};
    for (auto it = replace.begin(); it != replace.end(); ++it)
        v[it.key() - 1] = it.value();
    return QStringList{"{B}"} + v + QStringList{"{F}"};
}

struct Refusal {
    const char* label;
    QStringList args;   // after "import DIR"
    QStringList named;  // what the one line on standard error must name
};

// Runs the command and checks the refusal: exit 1, the names in the message,
// every table as before.
void expectRefused(const Workshop& w, const Refusal& c)
{
    SCOPED_TRACE(c.label);
    const QStringList before = tableDumps(w.dbDir());
    const CliRun r = runCli(QStringList{"import", w.dbDir()} + c.args);
    EXPECT_EQ(r.rc, 1) << r.out.toStdString();
    for (const QString& n : c.named)
        EXPECT_TRUE(r.err.contains(n)) << r.err.toStdString() << " lacks " << n.toStdString();
    EXPECT_EQ(tableDumps(w.dbDir()), before);
}

// Each file holds a good record followed by a bad one, so the whole file must be refused, the good
// record included.
TEST(HostileTextImport, RefusedWithLineAndField)
{
    struct Case {
        const char* label;
        bool parts;
        QStringList lines;
        QStringList named;
    };
    const Case cases[] = {
        {"negative finished length", true, partRecord({{3, "-600"}}), {"строка 4", "GD1"}},
        {"huge finished width", true, partRecord({{4, "2147483647"}}), {"строка 5", "GD2"}},
        {"1e20", true, partRecord({{3, "1e20"}}), {"строка 4", "GD1"}},
        {"Inf thickness", true, partRecord({{11, "Inf"}}), {"строка 12", "G3"}},
        {"zero thickness", true, partRecord({{11, "0"}}), {"строка 12", "G3"}},
        {"no size at all", true, partRecord({{3, "0"}, {5, "0"}, {7, "0"}}), {"строка 34", "G1"}},
        {"negative allowance", true, partRecord({{5, "-1"}}), {"строка 6", "GP1"}},
        {"huge count", true, partRecord({{13, "2147483647"}}), {"строка 14", "CNT"}},
        {"negative count", true, partRecord({{13, "-2"}}), {"строка 14", "CNT"}},
        {"edge of a kilometre", true, partRecord({{22, "1000000"}}), {"строка 23", "KB"}},
        {"negative sheet length", false, stockRecord({{2, "-2800"}}), {"строка 3", "G1"}},
        {"zero sheet width", false, stockRecord({{3, "0"}}), {"строка 4", "G2"}},
        {"huge stock count", false, stockRecord({{7, "100001"}}), {"строка 8", "CNT"}},
        {"stock status 0", false, stockRecord({{9, "0"}}), {"строка 10", "VID"}},
        {"stock record closed early", false, stockRecord().mid(0, 5) + QStringList{"{F}"}, {"строка 6", "G3"}},
    };
    for (const Case& c : cases) {
        Workshop w;
        const QString file = w.out(c.parts ? "xname1.Det" : "xname1.lst");
        // A good record first: it is not stored either.
        writeBytes(file, textFile((c.parts ? partRecord() : stockRecord()) + c.lines));
        Refusal r{c.label, {c.parts ? "parts-txt" : "stock-txt", file}, c.named};
        // The bad record begins after the good one.
        const int shift = c.parts ? 34 : 11;
        // Moves the expected line past the good record. For example, "строка 4" in a parts case
        // becomes "строка 38".
        for (QString& n : r.named)
            if (n.startsWith("строка "))
                n = QStringLiteral("строка %1").arg(n.mid(7).toInt() + shift);
        expectRefused(w, r);
    }
}

// The same files are written as UTF-8, without and then with a byte-order mark. Each must import
// with the Russian text intact in RDET, RLST and the RGRP group the stock import creates.
TEST(HostileTextImport, Utf8TextIsReadAsUtf8)
{
    for (const bool bom : {false, true}) {
        Workshop w;
        QByteArray parts = textFile(partRecord({{1, "Заказ-Ё"}, {10, "Дуб «сонома»"}}), true);
        QByteArray stock = textFile(stockRecord({{5, "Дуб «сонома»"}}), true);
        if (bom) {
            parts.prepend("\xEF\xBB\xBF");
            stock.prepend("\xEF\xBB\xBF");
        }
        writeBytes(w.out("xname1.Det"), parts);
        writeBytes(w.out("xname1.lst"), stock);
        EXPECT_EQ(runCli({"import", w.dbDir(), "parts-txt", w.out("xname1.Det")}).rc, 0);
        EXPECT_EQ(runCli({"import", w.dbDir(), "stock-txt", w.out("xname1.lst")}).rc, 0);
        EXPECT_EQ(w.db().scalar("select count(*) from RDET where CUSTNUM = 'Заказ-Ё' and MAT = 'Дуб «сонома»'").toInt(),
                  1);
        EXPECT_EQ(w.db().scalar("select count(*) from RLST where MAT = 'Дуб «сонома»'").toInt(), 1);
        EXPECT_EQ(w.db().scalar("select count(*) from RGRP where MAT = 'Дуб «сонома»'").toInt(), 1);
    }
}

// Seven parts (Reidet) or seven sheets (Reilst), as another program leaves them.
void writeParts(const ExchangeFixture& w, const QString& path)
{
    // Seven valid records, NP 1..7, in a copy of the export template, so the damage cases can hit
    // record index 3 with records on both sides.
    dbf::DbfTable t = copyTemplate(w.templates(), kReidetTable, path);
    for (int i = 1; i <= 7; ++i)
        t.append({{"CUSTNUM", "Р-7"}, {"NP", QString::number(i)}, {"G1", 500}, {"G2", 300}, {"GD1", 500},
                  {"GD2", 300}, {"MAT", "Белый"}, {"TMAT", "ДСП"}, {"G3", 16}, {"CNT", 2}});
}

void writeSheets(const ExchangeFixture& w, const QString& path)
{
    dbf::DbfTable t = copyTemplate(w.templates(), kReilstTable, path);
    for (int i = 1; i <= 7; ++i)
        t.append({{"NLS", QString::number(i)}, {"G1", 2800}, {"G2", 2070}, {"MAT", "Белый"}, {"TMAT", "ДСП"},
                  {"G3", 16}, {"CNT", 1}, {"VID", 1}});
}

TEST(HostileDbfImport, RefusedWithRecordAndField)
{
    using Damage = std::function<void(const QString&)>;
    struct Case {
        const char* label;
        Damage damage;
        QStringList named;
        bool parts = true;
        bool stock = true;
    };
    // Writes text straight into one field of a record, at index 3 by default, which the message
    // reports as "запись 4".
    const auto raw = [](const char* field, const QByteArray& text, int record = 3) -> Damage {
        return [=](const QString& p) { setDbfRawField(p, record, field, text); };
    };
    const Case cases[] = {
        {"truncated", [](const QString& p) { cutDbf(p, 30); }, {"обрезан", "7", "6"}},
        {"header count 2^31-1", [](const QString& p) { setDbfRecordCount(p, 0x7FFFFFFF); }, {"2147483647"}},
        {"a word in CNT", raw("CNT", "abc"), {"запись 4", "\"abc\"", "CNT"}},
        {"overflow stars in G1", raw("G1", "**********"), {"запись 4", "G1"}},
        {"Inf in G2", raw("G2", "Inf"), {"запись 4", "G2"}},
        {"unknown code page, no Russian", [](const QString& p) {
             setDbfLanguageDriver(p, 0);
             for (int record = 0; record < 7; ++record)
                 for (const char* field : {"MAT", "TMAT"})
                     setDbfRawField(p, record, field, "\xB0\xB1\xB2\xB3\xB0\xB1");
         }, {"кодировка"}},
        {"negative length", raw("G1", "-500"), {"запись 4", "G1"}},
        {"zero width", raw("G2", "0"), {"запись 4", "G2"}},
        {"zero thickness", raw("G3", "0"), {"запись 4", "G3"}},
        {"1e20", raw("G1", "1e20"), {"запись 4", "G1"}},
        {"huge count", raw("CNT", "999999"), {"запись 4", "CNT"}},
        {"negative count", raw("CNT", "-1"), {"запись 4", "CNT"}},
        {"negative edge", raw("KB", "-2"), {"запись 4", "KB"}, true, false},
        {"stock status 0", raw("VID", "0"), {"запись 4", "VID"}, false, true},
    };
    for (const Case& c : cases) {
        // Each case runs against a parts table and a stock table unless its flags exclude one: KB
        // only for parts, VID only for stock.
        for (const bool parts : {true, false}) {
            if ((parts && !c.parts) || (!parts && !c.stock))
                continue;
            Workshop w;
            const QString file = w.out(parts ? "Reidet.dbf" : "Reilst.dbf");
            parts ? writeParts(w, file) : writeSheets(w, file);
            c.damage(file);
            expectRefused(w, {c.label, {parts ? "reidet" : "reilst", file}, c.named});
        }
    }

    // A table of the other kind: its own fields are not the ones needed.
    Workshop w;
    writeParts(w, w.out("Reidet.dbf"));
    writeSheets(w, w.out("Reilst.dbf"));
    // A table of the wrong kind is refused by its missing fields: VID for Reilst, CUSTNUM and NP
    // for Reidet.
    expectRefused(w, {"parts as stock", {"reilst", w.out("Reidet.dbf")}, {"Reilst", "VID"}});
    expectRefused(w, {"stock as parts", {"reidet", w.out("Reilst.dbf")}, {"Reidet", "CUSTNUM", "NP"}});
}

TEST(HostileDbfImport, DeletedRecordsAndTheCodePageOfTheTexts)
{
    // Deleted records are neither read nor stored, whatever they hold.
    Workshop w;
    writeParts(w, w.out("Reidet.dbf"));
    {
        dbf::DbfTable t = dbf::DbfTable::open(w.out("Reidet.dbf"));
        // The block closes the table before the raw write below.
        t.setDeleted(3, true);
    }
    // The deleted record is given an invalid CNT. The import still succeeds and loads 6 of 7
    // records, so deleted records are not validated either.
    setDbfRawField(w.out("Reidet.dbf"), 3, "CNT", "abc");
    CliRun r = runCli({"import", w.dbDir(), "reidet", w.out("Reidet.dbf")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Загружено записей: 6"));

    // A table of another program in 1251 (or UTF-8) without a code page in
    // its header: read by its texts, not as 866.
    for (const dbf::CodePage cp : {dbf::CodePage::Cp1251, dbf::CodePage::Cp866, dbf::CodePage::Utf8}) {
        Workshop w2;
        const QString path = w2.out("Reilst.dbf");
        {
            dbf::DbfTable t = dbf::DbfTable::create(path, exportTemplateFields(QString::fromLatin1(kReilstTable)), cp);
            t.append({{"NLS", "Л-1"}, {"G1", 2800}, {"G2", 2070}, {"MAT", "Дуб сонома"}, {"TMAT", "ЛДСП"},
                      {"G3", 16}, {"CNT", 1}, {"VID", 2}, {"PRIM", "у окна"}});
        }
        setDbfLanguageDriver(path, 0);
        r = runCli({"import", w2.dbDir(), "reilst", path});
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_EQ(w2.db()
                      .scalar("select count(*) from RLST where NLS = 'Л-1' and MAT = 'Дуб сонома' and TMAT = 'ЛДСП' "
                              "and PRIM = 'у окна'")
                      .toInt(),
                  1)
            << int(cp);
    }
}

// ------------------------------------------------------------ Инвертор

InvertorRow invertorRow(const QString& pos, const QString& length, const QString& width,
                        const QString& thickness = "16", const QString& count = "2")
{
    // One Инвертор row. X1 and Y2 name the edge material ПВХ 2, and thickness and count default to
    // 16 and 2.
    return {{"Поз_", pos},     {"Наименование", "Деталь"}, {"Материал", "ЛДСП"}, {"Толщ_", thickness},
            {"Цвет", "Белый"}, {"Длина", length},          {"Ширина", width},    {"Кол_", count},
            {"X1", "ПВХ 2"},   {"Y2", "ПВХ 2"}};
}

// A valid first row followed by one bad row: the bad row must raise DbError naming "строка 2" and
// the field, and no table may change.
TEST(HostileInvertor, OutOfRangeRowsRefuseTheFile)
{
    struct Case {
        const char* label;
        InvertorRow bad;
        QStringList named;
    };
    const Case cases[] = {
        {"negative length", invertorRow("7", "-600", "400"), {"строка 2", "Длина"}},
        {"huge width", invertorRow("7", "600", "2147483647"), {"строка 2", "Ширина"}},
        {"1e20", invertorRow("7", "1e20", "400"), {"строка 2", "Длина"}},
        {"thickness of a kilometre", invertorRow("7", "600", "400", "1000000"), {"строка 2", "Толщ_"}},
        {"huge count", invertorRow("7", "600", "400", "16", "2147483647"), {"строка 2", "Кол_"}},
        {"negative count", invertorRow("7", "600", "400", "16", "-1"), {"строка 2", "Кол_"}},
        {"edges longer than the part", invertorRow("7", "2", "400"), {"строка 2", "Длина"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Workshop w;
        // Edge material ПВХ 2 with thickness 2, the edge the rows name. The "edges longer than the
        // part" case needs it.
        w.insert("RKRM", {{"KrmName", "ПВХ 2"}, {"G3", 2}});
        w.part({{"CUSTNUM", "Заказ1"}, {"NP", 1}, {"G1", 300}, {"G2", 200}});
        const QStringList before = tableDumps(w.dbDir());
        // ADD_FAILURE is reached only when the import accepts the rows. In either outcome the
        // dumps are compared afterwards.
        try {
            importInvertorRows(w.db(), "Заказ1", {invertorRow("1", "600", "400"), c.bad}, [](const QString&) {});
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            for (const QString& n : c.named)
                EXPECT_TRUE(e.message().contains(n)) << e.message().toStdString();
        }
        EXPECT_EQ(tableDumps(w.dbDir()), before);
    }
}

// Rows that are all unusable (thickness 16.5, a word, Inf) import nothing and return 0. The
// order's 22 existing parts are kept, not replaced by an empty list.
TEST(HostileInvertor, NoUsableRowKeepsTheOrdersParts)
{
    Workshop w;
    for (int np = 1; np <= 22; ++np)
        w.part({{"CUSTNUM", "Заказ1"}, {"NP", np}, {"G1", 300}, {"G2", 200}});
    const QStringList before = tableDumps(w.dbDir());
    const QVector<InvertorRow> unusable = {invertorRow("1", "600", "400", "16.5"), invertorRow("2", "абв", "400"),
                                           invertorRow("3", "Inf", "400")};
    EXPECT_EQ(importInvertorRows(w.db(), "Заказ1", unusable, [](const QString&) {}), 0);
    EXPECT_EQ(tableDumps(w.dbDir()), before);

    // The command: its message, exit 1, the 22 parts still there.
    if (!invertorReaderAvailable())
        GTEST_SKIP() << "built without libmdb (mdbtools-dev): scripts/install-deps.sh installs it";
    // A one-row table of the shape the command reads. Its thickness 16.5 makes the row unusable,
    // so the command reaches the no-records message.
    JetTable t;
    t.name = QStringLiteral("Export_Trelm");
    t.columns = {"Поз_", "Обозначение", "Наименование", "Материал", "Толщ_", "Цвет", "Длина",
                 "Ширина", "Кол_", "X1", "X2", "Y1", "Y2", "Прим_"};
    t.rows = {{"1", "", "Полка", "ЛДСП", "16.5", "Белый", "500", "300", "1", "", "", "", "", ""}};
    writeBytes(w.out("Заказ1.MDB"), jetFile(t));
    const CliRun r = runCli({"import", w.dbDir(), "invertor", w.out("Заказ1.MDB")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.out.contains("В файле заказа нет записей для загрузки в программу Сарнело")) << r.out.toStdString();
    EXPECT_EQ(w.db().scalar("select count(*) from RDET where CUSTNUM = 'Заказ1'").toInt(), 22);
    EXPECT_EQ(tableDumps(w.dbDir()), before);
}

} // namespace
