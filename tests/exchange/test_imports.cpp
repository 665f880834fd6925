// The imports of parts and stock from text and DBF files: the record format
// with its "{B}"/"{F}" lines, the conversions and registrations, the
// questions of the DBF parts import, and the whole file refused when a line
// cannot be read.

#include "ExchangeFixture.h"

#include "cli/Cli.h"
#include "common/DialogService.h"
#include "common/dbf/DbfTable.h"
#include "cutting/Interchange.h"
#include "plugins/exchange/ExchangeData.h"
#include "plugins/exchange/Imports.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::exchange;
using namespace sarnelo::test;

namespace {

// A parts record: 32 value lines; `replace` sets lines by number (1-based).
QStringList partRecord(const QString& order, const QMap<int, QString>& replace = {})
{
    QStringList v = {order, "5", "600", "400", "1", "2", "0.5", "0.5", "ДСП", "Белый", "16", "Фасад", "2",
                     "", "", "", "", "", "", "", "", "1", "1", "0", "0.4", "Кр1", "Кр1", "", "Кр2",
                     "1000000", "K-77", "1"};
    // Keys are 1-based and must lie in 1..32. For example, {2, "6"} writes v[1], the part number.
    for (auto it = replace.begin(); it != replace.end(); ++it)
        v[it.key() - 1] = it.value();
    // Each record is 34 lines: "{B}", the 32 values, then "{F}".
    return QStringList{"{B}"} + v + QStringList{"{F}"};
}

// Builds file bytes the way the text importers read them: each line in CP1251, ending in CRLF.
QByteArray file(const QStringList& lines)
{
    QByteArray b;
    for (const QString& l : lines)
        b += cp1251(l) + "\r\n";
    return b;
}

// Reads the first column of the first row as an int, for count(*) queries.
int count(const Database& db, const QString& sql, const QVariantList& p = {})
{
    return db.scalar(sql, p).toInt();
}

TEST(TextImport, PartsRecordsOneOrderAndKinds)
{
    ExchangeFixture w;
    const QByteArray content =
        file(QStringList{"заголовок другой программы"} + partRecord("Н-5") + partRecord("Н-5", {{2, "6"}, {32, "2"}}));
    EXPECT_EQ(importPartsText(w.db(), content, "xname1.Det"), 2);
    // Two records of one order register the order once. Both also share one RGRP material kind.
    EXPECT_EQ(count(w.db(), "select count(*) from RCUST where CUSTNUM = 'Н-5' and CUSTID = 1"), 1);
    EXPECT_EQ(count(w.db(), "select count(*) from RGRP where TMAT = 'ДСП' and MAT = 'Белый' and G3 = 16 and TIP = 0"),
              1);
    // Ordered by NBDET, the first record read comes first.
    RecordSet r = w.db().select("select * from RDET order by NBDET");
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.d("NP"), 5);
    EXPECT_EQ(r.d("G1"), 601.5);
    EXPECT_EQ(r.d("G2"), 402.5);
    EXPECT_EQ(r.d("GD1"), 600);
    EXPECT_EQ(r.i("CNT"), 2);
    EXPECT_EQ(r.d("KE"), 0.4);
    EXPECT_EQ(r.str("KNE"), "Кр2");
    EXPECT_EQ(r.str("UTK"), "1000000");
    EXPECT_EQ(r.str("PK"), "Ф");
    EXPECT_EQ(r.str("KODAK"), "K-77");
    EXPECT_EQ(r.i("CUSTID"), 1);
    EXPECT_EQ(r.str("ORN"), "П");
    EXPECT_EQ(r.str("NAMEVID"), "Деталь");
    EXPECT_EQ(r.str("PRE"), "G1");
    r.next();
    EXPECT_EQ(r.str("ORN"), "=");
}

TEST(TextImport, EarlyClosingLines)
{
    ExchangeFixture w;
    // "{F}" on line 31: stored in KODAK, CUSTID and ORN unset, sizes computed.
    QStringList rec = partRecord("Н-6");
    rec = rec.mid(0, 31) + QStringList{"{F}"};
    EXPECT_EQ(importPartsText(w.db(), file(rec), "x"), 1);
    RecordSet r = w.db().select("select * from RDET");
    EXPECT_EQ(r.str("KODAK"), "{F}");
    EXPECT_EQ(r.i("CUSTID"), 0);
    EXPECT_EQ(r.str("ORN"), "");
    EXPECT_EQ(r.d("G1"), 601.5);

    // "{F}" on line 13 (the count): the file is refused with the line and
    // field, and nothing of it is stored, not even the good record before it.
    QStringList bad = partRecord("Н-7") + partRecord("Н-8").mid(0, 13) + QStringList{"{F}"};
    try {
        importPartsText(w.db(), file(bad), "xname1.Det");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Файл xname1.Det, строка 48: значение \"{F}\" поля CNT не является числом. Файл не "
                               "загружен.");
    }
    // Only the record from the first step remains.
    EXPECT_EQ(count(w.db(), "select count(*) from RDET"), 1);
    EXPECT_EQ(count(w.db(), "select count(*) from RCUST where CUSTNUM in ('Н-7', 'Н-8')"), 0);

    // A number with a letter, and a record the file leaves open.
    for (const QStringList& lines : {partRecord("Н-9", {{3, "600мм"}}), partRecord("Н-9").mid(0, 10)}) {
        EXPECT_THROW(importPartsText(w.db(), file(lines), "x"), DbError);
        EXPECT_EQ(count(w.db(), "select count(*) from RDET"), 1);
    }
    // A path that does not exist must also raise DbError.
    EXPECT_THROW(importPartsTextFile(w.db(), w.out("нет.det")), DbError);
}

TEST(TextImport, Stock)
{
    ExchangeFixture w;
    // Each stock record has 10 values. The spaces around " 16 " and " 2 " must not stop the
    // conversion. The second record's extra line "лишняя" before "{F}" is passed over.
    const QStringList lines = {"{B}", "L-1", "2800", "2070", "ДСП", "Белый", " 16 ", "3", "склад", " 2 ", "{F}",
                               "{B}", "L-2", "1000", "500", "МДФ", "Серый", "19", "1", "", "1", "лишняя", "{F}"};
    // Both records are stored. The count returned is the number of records, not lines.
    EXPECT_EQ(importStockText(w.db(), file(lines), "xname1.lst"), 2);
    RecordSet r = w.db().select("select * from RLST order by NBLST");
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.str("NLS"), "L-1");
    EXPECT_EQ(r.d("G3"), 16);
    // VID 2 is expected to give LO "Остаток", and VID 1 "Лист".
    EXPECT_EQ(r.i("VID"), 2);
    EXPECT_EQ(r.str("LO"), "Остаток");
    EXPECT_EQ(r.str("PRIM"), "склад");
    r.next();
    EXPECT_EQ(r.str("LO"), "Лист");
    EXPECT_EQ(count(w.db(), "select count(*) from RGRP where TMAT = 'МДФ' and TIP = 0"), 1);
}

// A Reidet table with two parts of order Р-1 and one of Р-2.
void writeReidet(const ExchangeFixture& w, const QString& path)
{
    dbf::DbfTable t = copyTemplate(w.templates(), kReidetTable, path);
    // NP " 1 " is padded, and CNT 2.4 is expected back as 2. OV 1 is expected to arrive as 0.
    t.append({{"CUSTNUM", "Р-1"}, {"NP", " 1 "}, {"G1", 500}, {"G2", 300}, {"GD1", 500}, {"GD2", 300},
              {"MAT", "Белый"}, {"TMAT", "ДСП"}, {"G3", 16}, {"CNT", 2.4}, {"UTK", "1000000"}, {"KB", 2},
              {"KNB", "Кр"}, {"OV", 1}});
    t.append({{"CUSTNUM", "Р-1"}, {"NP", "2"}, {"G1", 400}, {"G2", 300}, {"MAT", "Белый"}, {"TMAT", "ДСП"},
              {"G3", 16}, {"CNT", 1}});
    // The part number "1.5" is stored as given, and NP is read as a double.
    t.append({{"CUSTNUM", "Р-2"}, {"NP", "1.5"}, {"G1", 100}, {"G2", 100}, {"MAT", "Серый"}, {"TMAT", "МДФ"},
              {"G3", 19}, {"CNT", 1}});
}

TEST(DbfImport, ReidetTwiceWithYesAndNo)
{
    ExchangeFixture w;
    writeReidet(w, w.out("Reidet.dbf"));
    dbf::DbfTable t = dbf::DbfTable::open(w.out("Reidet.dbf"), dbf::DbfTable::Access::ReadOnly);
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);

    // No parts of Р-1 or Р-2 exist yet, so no question is asked.
    EXPECT_EQ(importPartsDbf(w.db(), t), 3);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    RecordSet r = w.db().select("select * from RDET order by NBDET");
    EXPECT_EQ(r.d("NP"), 1);
    EXPECT_EQ(r.i("CNT"), 2);
    EXPECT_EQ(r.str("PK"), "Ф");
    EXPECT_EQ(r.str("ORN"), "В");
    EXPECT_EQ(r.i("OV"), 0);
    EXPECT_EQ(r.d("KB"), 2);
    EXPECT_EQ(count(w.db(), "select count(*) from RCUST where CUSTID = 1"), 2);

    // Yes: the question once per order (its parts are gone after it).
    dialogs.answers = {Answer::Yes, Answer::Yes};
    EXPECT_EQ(importPartsDbf(w.db(), t), 3);
    EXPECT_EQ(dialogs.shown, (QStringList{replaceOrderQuestion("Р-1"), replaceOrderQuestion("Р-2")}));
    EXPECT_EQ(count(w.db(), "select count(*) from RDET"), 3);

    // No: asked for each record of the order; the parts are doubled.
    dialogs.shown.clear();
    // After No the earlier parts stay, so every one of the three records asks again. RDET grows
    // from 3 to 6.
    dialogs.answers = {Answer::No, Answer::No, Answer::No};
    EXPECT_EQ(importPartsDbf(w.db(), t), 3);
    EXPECT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(count(w.db(), "select count(*) from RDET"), 6);
    EXPECT_EQ(dialogs.shown[0], "Внимание  по заказу № Р-1 существует набор деталей. Удалить предыдущий набор ?");

    // A part number that is not a number: nothing is stored, the deletion undone.
    t.close();
    {
        dbf::DbfTable bad = dbf::DbfTable::open(w.out("Reidet.dbf"));
        bad.setValue(2, "NP", "б/н");
    }
    dbf::DbfTable again = dbf::DbfTable::open(w.out("Reidet.dbf"), dbf::DbfTable::Access::ReadOnly);
    // Yes would delete parts before the bad record is reached. The count staying at 6 shows that
    // deletion rolled back with the refused file.
    dialogs.answers = {Answer::Yes, Answer::Yes};
    EXPECT_THROW(importPartsDbf(w.db(), again), DbError);
    EXPECT_EQ(count(w.db(), "select count(*) from RDET"), 6);
}

TEST(DbfImport, ReilstAndTheCommand)
{
    ExchangeFixture w;
    {
        dbf::DbfTable t = copyTemplate(w.templates(), kReilstTable, w.out("Reilst.dbf"));
        t.append({{"NLS", "A"}, {"G1", 2800}, {"G2", 2070}, {"MAT", "Белый"}, {"TMAT", "ДСП"}, {"G3", 16},
                  {"CNT", 3}, {"PRIM", "п"}, {"VID", 1}});
        t.append({{"NLS", "B"}, {"G1", 800}, {"G2", 200}, {"MAT", "Белый"}, {"TMAT", "ДСП"}, {"G3", 16},
                  {"CNT", 1}, {"VID", 2}});
    }
    QString out, err;
    QTextStream o(&out), e(&err);
    // Exit code 0 means success. On failure, the error text is shown with the test result.
    EXPECT_EQ(cli::run({"import", w.dbDir(), "reilst", w.out("Reilst.dbf")}, o, e), 0) << err.toStdString();
    // The stream is flushed so that out holds the printed count.
    o.flush();
    EXPECT_TRUE(out.contains("Загружено записей: 2"));
    RecordSet r = w.db().select("select * from RLST order by NBLST");
    EXPECT_EQ(r.count(), 2);
    EXPECT_EQ(r.str("LO"), "Лист");
    EXPECT_EQ(r.i("CNT"), 3);
    r.next();
    EXPECT_EQ(r.str("LO"), "Остаток");

    QFile bad(w.out("xname1.Det"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(file(partRecord("Н-1", {{13, "два"}})));
    bad.close();
    err.clear();
    // A refused file ends with code 1.
    EXPECT_EQ(cli::run({"import", w.dbDir(), "parts-txt", w.out("xname1.Det")}, o, e), 1);
    e.flush();
    EXPECT_TRUE(err.contains("строка 14: значение \"два\" поля CNT")) << err.toStdString();
    // An unknown import kind ends with code 2.
    EXPECT_EQ(cli::run({"import", w.dbDir(), "nope", "x"}, o, e), 2);
}

} // namespace
