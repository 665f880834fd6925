// The exports of the exchange plug-in on a small fixed workshop: the four
// files for other cutting programs byte by byte, the DBF exports read by an
// independent reader, the variant archive imported back, the statistics,
// the DXF drawings read by ezdxf and the CSV cut list.

#include "ExchangeFixture.h"

#include "cli/Cli.h"
#include "common/DialogService.h"
#include "common/dbf/DbfTable.h"
#include "cutting/VariantImport.h"
#include "plugins/exchange/ExchangeData.h"
#include "plugins/exchange/PartExports.h"
#include "plugins/exchange/VariantExport.h"
#include "support/CliCall.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

#include <bit>

using namespace sarnelo;
using namespace sarnelo::exchange;
using namespace sarnelo::test;

namespace {

// Three parts of order К-1 and one of order Д-9, one stock sheet.
struct PartsWorkshop : ExchangeFixture {
    // Builds the workshop the part export tests share. Sizes ending in .5, a 30-character note,
    // edges with colour names and groups of both matched and unmatched materials give each format
    // a boundary case to check.
    PartsWorkshop()
    {
        // Part 1 of К-1. G1 600.5 shows whether a format rounds or keeps fractions. KB and KD are
        // set and KC is not, which gives the edge bytes 1 0 1 0 in Cutting 2.00. KNB, KNC and KND
        // feed the colour and edge-name fields.
        part({{"NP", 1}, {"G1", 600.5}, {"G2", 400}, {"CNT", 2}, {"TMAT", "ДВП"}, {"PRIM", "Фасад"}, {"KB", 2},
              {"KNB", "10"}, {"KNC", "10a"}, {"KD", 0.4}, {"KND", "3"}});
        // Part 2 is МДФ/Серый/18.5. 701.5 rounds to 702. Its thickness 18.5 is also what the
        // whole-number thickness filter in the filters test fails to match.
        part({{"NP", 2}, {"G1", 701.5}, {"G2", 300}, {"TMAT", "МДФ"}, {"MAT", "Серый"}, {"G3", 18.5},
              {"PRIM", "Полка"}});
        // Part 3 has no material of its own. Its note is the hinged-door text that the Cutting
        // 2.00 test expects to give "No Material".
        part({{"NP", 3}, {"G1", 100}, {"G2", 50}, {"CNT", 3}, {"PRIM", "Распашные двери"}});
        // The only part of order Д-9. Its 30-character note together with the order overflows the
        // 40-column note field of Cutting 1.94.
        part({{"NP", 1}, {"CUSTNUM", "Д-9"}, {"G1", 10}, {"G2", 10}, {"PRIM", QString(30, QChar(u'Ж'))}});
        // The only stock sheet. NLS "7" becomes the 16-bit stock number in Cutting 2.00 records.
        // NUMCELL is put before PRIM in the Reilst export when that is asked for.
        sheet({{"NLS", "7"}, {"PRIM", "Лист А"}, {"G1", 2800}, {"G2", 2070}, {"CNT", 3}, {"NUMCELL", "Я-5"}});
        // Material groups. No ДСП/Белый/16 row is inserted here, so an order whose parts fall in
        // that group writes no material block in Astra.
        insert("RGRP", {{"TMAT", "ДВП"}, {"MAT", "Белый"}, {"G3", 16}, {"TIP", 0}});
        insert("RGRP", {{"TMAT", "ДСП"}, {"MAT", "Чёрный"}, {"G3", 16}, {"TIP", 0}});
        insert("RGRP", {{"TMAT", "МДФ"}, {"MAT", "Серый"}, {"G3", 18.5}, {"TIP", 0}});
        // Orders. "Пусто" has no parts, and the Astra expectation does not list it.
        insert("RCUST", {{"CUSTNUM", "Д-9"}, {"CUSTID", 1}, {"OV", 0}});
        insert("RCUST", {{"CUSTNUM", "К-1"}, {"CUSTID", 1}, {"OV", 0}});
        insert("RCUST", {{"CUSTNUM", "Пусто"}, {"CUSTID", 0}, {"OV", 0}});
    }
    // Selects the parts of one order, К-1 unless another is given, through the same ListFilters
    // and selectParts path the exports use.
    RecordSet parts(const QString& order = QStringLiteral("К-1"))
    {
        ListFilters f;
        f.order = order;
        return selectParts(db(), 0, f);
    }
    // All stock rows, with default filters.
    RecordSet stock() { return selectStock(db(), 0, {}); }
};

// Builds the expected bytes of a text export: each line is encoded with cp1251 and ended with
// CRLF, the line breaks the formats use.
QByteArray crlf(const QStringList& lines)
{
    QByteArray b;
    for (const QString& l : lines)
        b += cp1251(l) + "\r\n";
    return b;
}

// Cutting 1.94 writes one "D" line per part after a header line, with fixed columns: G1 in columns
// 2..9, G2 in 10..17, then five more columns, then the note from column 23. Sizes are whole
// numbers rounded half to even: 600.5 becomes 600 and 701.5 becomes 702.
TEST(PartExports, Cutting194FixedColumnsHalvesToEvenAndNoteCut)
{
    PartsWorkshop w;
    RecordSet p = w.parts();
    EXPECT_EQ(cutting194(p, NoteChoice::OrderAndNumber),
              crlf({"n Без типа листа", "D     600     400  202       К-1 - 1 ", "D     702     300  102       К-1 - 2 ",
                    "D     100      50  302       К-1 - 3 "}));
    // The first bytes as the other program reads them: "D", then G1 in columns 2..9.
    const QByteArray bytes = cutting194(p, NoteChoice::KindName);
    EXPECT_TRUE(bytes.startsWith("n \xC1\xE5\xE7 \xF2\xE8\xEF\xE0 \xEB\xE8\xF1\xF2\xE0\r\nD     600"));
    // With KindName the note of the МДФ part is its TMAT, MAT and G3 ("МДФ Серый 18.5"). G3 is
    // written with its fraction, although sizes are rounded.
    EXPECT_TRUE(bytes.contains(cp1251("       МДФ Серый 18.5\r\n")));
    // A note longer than columns 23..62 is cut after 40 characters.
    RecordSet d = w.parts(QStringLiteral("Д-9"));
    // Worked cut: the 29 characters before the note text plus 30 Ж, a blank and "Д-" reach column
    // 62, so the last character of " Д-9" is dropped.
    const QByteArray cut = cutting194(d, NoteChoice::NoteAndOrder);
    // Splitting on '\n' alone leaves the '\r' at the end of the line, which is why the
    // expectations below include it.
    const QByteArray line = cut.split('\n').at(1);
    EXPECT_EQ(line, cp1251("D      10      10  102       " + QString(30, QChar(u'Ж')) + " Д-") + "\r");
    // 62 columns plus the trailing '\r'.
    EXPECT_EQ(line.size(), 62 + 1);
}

// Cutting 2.00 is binary: fixed 156-byte records, a header followed by one record per part, so
// three parts give 4 × 156 bytes.
TEST(PartExports, Cutting200Records)
{
    PartsWorkshop w;
    RecordSet p = w.parts();
    RecordSet s = w.stock();
    const QByteArray b = cutting200(p, s, NoteChoice::NoteAndOrder);
    ASSERT_EQ(b.size(), 4 * 156);
    // Helpers that decode the record layout. str reads a length-prefixed string (one length byte,
    // then the text). The number readers are little-endian, and f32 reinterprets the 32 bits as a
    // float.
    const auto rec = [&](int i) { return b.mid(156 * i, 156); };
    const auto str = [](const QByteArray& r, int off) { return r.mid(off + 1, quint8(r[off])); };
    const auto i16 = [](const QByteArray& r, int off) { return qFromLittleEndian<qint16>(r.constData() + off); };
    const auto i32 = [](const QByteArray& r, int off) { return qFromLittleEndian<qint32>(r.constData() + off); };
    const auto f32 = [](const QByteArray& r, int off) {
        return std::bit_cast<float>(qFromLittleEndian<quint32>(r.constData() + off));
    };

    // Header: "CuttingDetail" over 49 blanks, zeros, edges 1 1 1 1, a note of 49 blanks.
    QByteArray header(156, '\0');
    header[0] = 13;
    header.replace(1, 49, QByteArray(49, ' '));
    header.replace(1, 13, "CuttingDetail");
    header.replace(84, 4, QByteArray(4, '\1'));
    header[104] = 49;
    header.replace(105, 49, QByteArray(49, ' '));
    EXPECT_EQ(rec(0), header);

    // The first part: sheet name and number of the stock row with its MAT, sizes,
    // class 1 for ДВП, edges on B and D, colours of "10", "10a" and "3".
    const QByteArray r1 = rec(1);
    // Worked layout: the length byte at 0, "Лист А" in bytes 1..6 and blanks in 7..49 make a
    // 50-byte name field.
    EXPECT_EQ(str(r1, 0), cp1251("Лист А"));
    EXPECT_EQ(r1.mid(7, 43), QByteArray(43, ' ')); // the blanks of the fill after the name
    // Unlike Cutting 1.94, sizes are stored as floats, so 600.5 stays 600.5.
    EXPECT_EQ(f32(r1, 52), 600.5f);
    EXPECT_EQ(f32(r1, 56), 400.0f);
    // The count (2) and the stock number parsed from NLS "7", both 16-bit.
    EXPECT_EQ(i16(r1, 60), 2);
    EXPECT_EQ(i16(r1, 62), 7);
    EXPECT_EQ(r1[64], 0);
    EXPECT_EQ(r1[65], 1);
    EXPECT_EQ(r1.mid(68, 16), QByteArray(16, '\0'));
    EXPECT_EQ(r1.mid(84, 4), QByteArray("\1\0\1\0", 4));
    // Four 32-bit colour slots follow the edge flags: KNB "10" gives 0x0000FF, KNC "10a" gives 0,
    // KND "3" gives 0x008000, and the fourth slot is 0.
    EXPECT_EQ(i32(r1, 88), 0x0000FF);
    EXPECT_EQ(i32(r1, 92), 0);
    EXPECT_EQ(i32(r1, 96), 0x008000); // "3"
    EXPECT_EQ(i32(r1, 100), 0);
    // NoteAndOrder writes the note, three blanks, "№" and the order.
    EXPECT_EQ(str(r1, 104), cp1251("Фасад   №К-1"));
    EXPECT_EQ(r1[155], 0);

    // The second part: МДФ is neither type: the class of the record before (1);
    // no stock row of its material.
    const QByteArray r2 = rec(2);
    // No stock row matches МДФ/Серый, so the name is "No Material" and the stock number is 0. The
    // class is carried over from the record before.
    EXPECT_EQ(str(r2, 0), QByteArray("No Material"));
    EXPECT_EQ(i16(r2, 62), 0);
    EXPECT_EQ(r2[65], 1);
    // The third part: hinged doors: no material, number 0, class 1 though ДСП.
    const QByteArray r3 = rec(3);
    EXPECT_EQ(str(r3, 0), QByteArray("No Material"));
    EXPECT_EQ(r3[65], 1);
    EXPECT_EQ(i16(r3, 60), 3);
}

// Astra reads the whole database, not the selected parts: orders appear with begin/end frames, the
// order without parts does not, and each material group with parts gets a mat block of
// tab-separated dtl lines with rounded sizes.
TEST(PartExports, AstraHasEveryOrderWithPartsWhateverTheFilters)
{
    PartsWorkshop w;
    // Д-9's part is ДСП/Белый/16, which has no RGRP row: the order writes
    // only its frame; К-1 lists its two kinds that have groups.
    EXPECT_EQ(astra(w.db()),
              crlf({"ord_begin\tД-9", "ord_end", "ord_begin\tК-1", "mat_begin\tБелый",
                    "dtl\t1\t600\t400\t16\t0\t2\t3\t\t10a\t10", "mat_end", "mat_begin\tСерый",
                    "dtl\t2\t702\t300\t18\t0\t1\t\t\t\t", "mat_end", "ord_end"}));
}

// BestCut writes 520-byte records through one buffer that is not cleared between records, so
// fields a record does not set keep the bytes of the record before.
TEST(PartExports, BestCutReusesItsRecordBuffer)
{
    PartsWorkshop w;
    RecordSet p = w.parts();
    const QByteArray b = bestCut(w.db(), p, QStringLiteral("К-1"));
    // Header, order, the two groups whose MAT is in the list, three parts.
    ASSERT_EQ(b.size(), 7 * 520);
    const auto rec = [&](int i) { return b.mid(520 * i, 520); };
    const auto str = [](const QByteArray& r, int off) { return r.mid(off + 1, quint8(r[off])); };
    const auto i32 = [](const QByteArray& r, int off) { return qFromLittleEndian<qint32>(r.constData() + off); };

    // The header sets only two length-prefixed texts, at 148 and 179. The later records inherit
    // them.
    QByteArray header(520, '\0');
    header[148] = 23;
    header.replace(149, 23, cp1251("Экспорт данных из Трелм"));
    header[179] = 11;
    header.replace(180, 11, cp1251("ЗАКАЗ Трелм"));
    EXPECT_EQ(rec(0), header);

    const QByteArray order = rec(1);
    // The first 32-bit word is the record kind: 1 order, 2 material group, 3 part.
    EXPECT_EQ(i32(order, 0), 1);
    EXPECT_EQ(i32(order, 4), 1);
    EXPECT_EQ(str(order, 24), cp1251("Заказ № К-1"));
    EXPECT_EQ(str(order, 334), cp1251("Набор деталей по заказу"));
    EXPECT_EQ(str(order, 148), cp1251("Экспорт данных из Трелм")); // kept from the header

    const QByteArray mat = rec(2);
    EXPECT_EQ(i32(mat, 0), 2);
    EXPECT_EQ(i32(mat, 20), 1);
    EXPECT_EQ(str(mat, 55), cp1251("Листовые"));
    EXPECT_EQ(str(mat, 86), cp1251("ДВП"));
    EXPECT_EQ(str(mat, 117), cp1251("Белый"));
    EXPECT_EQ(str(mat, 148), cp1251("ДВП Белый"));
    EXPECT_EQ(str(mat, 179), cp1251("ЗАКАЗ Трелм"));
    // The bytes after the shorter text keep the longer one written before.
    EXPECT_EQ(mat.mid(149 + 9, 14), cp1251("анных из Трелм"));
    EXPECT_EQ(str(rec(3), 86), cp1251("МДФ"));

    // Part sizes are whole 32-bit numbers here (600, 400) and the count is 2. KNB, KNC and KND are
    // stored as texts at 210, 241 and 272.
    const QByteArray p1 = rec(4);
    EXPECT_EQ(i32(p1, 0), 3);
    EXPECT_EQ(i32(p1, 12), 600);
    EXPECT_EQ(i32(p1, 16), 400);
    EXPECT_EQ(i32(p1, 20), 2);
    EXPECT_EQ(str(p1, 179), QByteArray("1"));
    EXPECT_EQ(str(p1, 210), QByteArray("10"));
    EXPECT_EQ(str(p1, 241), QByteArray("10a"));
    EXPECT_EQ(str(p1, 272), QByteArray("3"));
    EXPECT_EQ(str(p1, 395), cp1251("заготовка (X1, X2, Y1, Y2)"));
    EXPECT_EQ(str(p1, 456), cp1251("Фасад"));
    EXPECT_EQ(p1[517], 1);
    EXPECT_EQ(p1[518], 0);
    // The second part: 701.5 is written as 702.
    EXPECT_EQ(i32(rec(5), 12), 702);
    // A texts longer than its field is cut to it.
    EXPECT_EQ(quint8(rec(6)[456]), 15);
}

// Writes the DBF exports and reads them back with readDbf, a reader separate from the writer,
// checking field names, types, the language-driver byte and values written with fixed decimals.
TEST(PartExports, DbfExportsReadByAnIndependentReader)
{
    PartsWorkshop w;
    RecordSet p = w.parts();
    RecordSet s = w.stock();
    writePartExport(PartFormat::Reidet, w.db(), p, s, NoteChoice::OrderAndNumber, {}, w.templates(),
                    w.out("Reidet.dbf"));
    const ReadDbf reidet = readDbf(w.out("Reidet.dbf"));
    EXPECT_EQ(reidet.names.mid(0, 4), (QStringList{"CUSTNUM", "NP", "G1", "G2"}));
    EXPECT_EQ(reidet.names.last(), QStringLiteral("OV"));
    EXPECT_EQ(reidet.types[0], 'C');
    EXPECT_EQ(reidet.types[2], 'N');
    EXPECT_EQ(reidet.languageDriver, 0xC9);
    ASSERT_EQ(reidet.records.size(), 3);
    EXPECT_EQ(reidet.records[0]["CUSTNUM"], cp1251("К-1"));
    EXPECT_EQ(reidet.records[0]["NP"], QByteArray("1"));
    // N fields are written with their declared decimals: 600.5 becomes "600.50", and KD 0.4
    // becomes "0.40".
    EXPECT_EQ(reidet.records[0]["G1"], QByteArray("600.50"));
    EXPECT_EQ(reidet.records[0]["KD"], QByteArray("0.40"));
    EXPECT_EQ(reidet.records[1]["G3"], QByteArray("18.50"));
    // The template itself stays empty.
    EXPECT_EQ(readDbf(w.templates() + "Reidet.DBF").records.size(), 0);

    // The first flag puts NUMCELL before PRIM ("Я-5 Лист А"). The second run with false writes
    // PRIM alone.
    writeStockSheets(s, true, true, w.templates(), w.out("Reilst.dbf"));
    const ReadDbf reilst = readDbf(w.out("Reilst.dbf"));
    ASSERT_EQ(reilst.records.size(), 1);
    EXPECT_EQ(reilst.records[0]["PRIM"], cp1251("Я-5 Лист А"));
    EXPECT_EQ(reilst.records[0]["NLS"], QByteArray("7"));
    EXPECT_EQ(reilst.records[0]["VID"], QByteArray("1"));
    writeStockSheets(s, false, true, w.templates(), w.out("Reilst2.dbf"));
    EXPECT_EQ(readDbf(w.out("Reilst2.dbf")).records[0]["PRIM"], cp1251("Лист А"));

    // Statistics: ДСП/Белый/16 has 3 whole sheets and a remnant.
    w.sheet({{"NLS", "8"}, {"G1", 1000}, {"G2", 500}, {"CNT", 2}, {"VID", 2}});
    w.insert("RGRP", {{"TMAT", "ДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"TIP", 0}});
    ListFilters f;
    f.tmat = QStringLiteral("ДСП");
    f.mat = allFilter();
    // The returned 1 matches the single record read back below.
    EXPECT_EQ(writeStockStatistics(w.db(), f, w.templates(), w.out("Reilstst.dbf")), 1);
    const ReadDbf st = readDbf(w.out("Reilstst.dbf"));
    ASSERT_EQ(st.records.size(), 1);
    EXPECT_EQ(st.records[0]["VRT"], cp1251("Склад"));
    EXPECT_EQ(st.records[0]["NLS"], QByteArray("8"));
    EXPECT_EQ(st.records[0]["S2"], QByteArray("17.3880"));
    EXPECT_EQ(st.records[0]["S3"], QByteArray("1.0000"));
    EXPECT_EQ(st.records[0]["S1"], QByteArray("18.3880"));
    EXPECT_EQ(st.records[0]["S4"], QByteArray());
}

TEST(PartExports, FiltersAndTargetPaths)
{
    PartsWorkshop w;
    ListFilters f;
    f.thickness = 18.4; // rounded to a whole number: 18 selects nothing of 18.5
    EXPECT_EQ(selectParts(w.db(), 0, f).count(), 0);
    f.thickness = 16;
    // Thickness 16 keeps the three 16-thick parts and excludes the МДФ part of 18.5. Thickness 0
    // together with allFilter() for TMAT selects all four.
    EXPECT_EQ(selectParts(w.db(), 0, f).count(), 3);
    f.thickness = 0;
    f.tmat = allFilter();
    EXPECT_EQ(selectParts(w.db(), 0, f).count(), 4);
    // targetPath adds a separator only when the folder does not already end with one.
    EXPECT_EQ(targetPath("C:\\", "Det.cut"), QStringLiteral("C:\\Det.cut"));
    EXPECT_EQ(targetPath("/", "SX.dbf"), QStringLiteral("/SX.dbf"));
    EXPECT_EQ(targetPath("/data/exp", "SX.dbf"), QStringLiteral("/data/exp/SX.dbf"));
    // Reidet keeps the chosen note, while BestCut replaces it with NoteAndOrder.
    EXPECT_EQ(formatNoteChoice(PartFormat::Reidet, NoteChoice::KindName), NoteChoice::KindName);
    EXPECT_EQ(formatNoteChoice(PartFormat::BestCut, NoteChoice::KindName), NoteChoice::NoteAndOrder);
    // The message keeps its double blanks exactly.
    EXPECT_EQ(partExportMessage(PartFormat::Astra, "x"),
              QStringLiteral("Экспорт данных в  формат Астра-Д  v. 3.5 завершен. Создан файл экспорта  x"));
}

// ------------------------------------------------------------ variants

using test::CliRun;
using test::runCli;

// Builds a cut variant through the real CLI: one 2000 × 1000 stock sheet (count 2), part 1 (900 ×
// 600, count 2) and part 2 of order Ш-2 (300 × 700), all in group ДСП/Белый/16. nbvr is that
// variant's id.
struct VariantWorkshop : ExchangeFixture {
    qint64 nbvr = 0;
    VariantWorkshop()
    {
        sheet({{"NLS", "A1"}, {"G1", 2000}, {"G2", 1000}, {"CNT", 2}});
        part({{"NP", 1}, {"G1", 900}, {"G2", 600}, {"CNT", 2}, {"KB", 2}, {"KNB", "Кромка"}, {"UTK", "1000000"}});
        part({{"NP", 2}, {"CUSTNUM", "Ш-2"}, {"G1", 300}, {"G2", 700}, {"CNT", 1}});
        // Every existing group gets TIP 0 before the ДСП/Белый/16 group is added, so the cut sees
        // the groups with TIP 0.
        db().exec("update RGRP set TIP = 0");
        insert("RGRP", {{"TMAT", "ДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"TIP", 0}});
        const CliRun r = runCli({"cut", dbDir(), "--name", "Неделя", "--remnants", "cross"});
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        // If no variant named Неделя exists, the empty scalar converts to 0, which the archive
        // test rejects.
        nbvr = db().scalar("select NBVR from RVR where VNAME = 'Неделя'").toLongLong();
    }
};

// forbiddenNameCharacters returns each forbidden character once, in order of first appearance: the
// two quotes in the "x" case give a single '"'. A tab is reported as the text "\x09".
TEST(VariantExports, ArchiveNameCheck)
{
    // Only what no file name may hold is refused: the proposed name of a
    // Russian variant (capitals, points, blanks) is a file name.
    const std::pair<const char*, const char*> cases[] = {
        {"131226_Тест1", ""},
        {"12.12.26_Кухня Иванова", ""},
        {"121226_кухня2ё", ""},
        {"Ёлка №5 (итог)", ""},
        {"a\\b/c", "\\/"},
        {"в:*?", ":*?"},
        {"\"x\"<y>|z", "\"<>|"},
        {"tab\there", "\\x09"},
    };
    for (const auto& [name, forbidden] : cases)
        EXPECT_EQ(forbiddenNameCharacters(QString::fromUtf8(name)), QString::fromUtf8(forbidden)) << name;
    // The default name is the date as ddMMyy, an underscore and the variant name: 7 March 2026
    // gives "070326_Неделя".
    EXPECT_EQ(defaultArchiveName(QDate(2026, 3, 7), QStringLiteral("Неделя")), QStringLiteral("070326_Неделя"));

    VariantWorkshop w;
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    ArchiveRequest r;
    r.nbvr = w.nbvr;
    r.sections = sectionIds(w.db(), w.nbvr);
    r.targetDir = w.outDir();
    // A name with '/' and ':' is refused before anything is written. The dialog lists the
    // characters once each, and the statistics export refuses the same name.
    r.name = QStringLiteral("12/12/26:Кухня");
    r.dbDir = w.dbDir();
    r.templateFolder = w.templates();
    EXPECT_EQ(exportVariantArchive(w.db(), r), ArchiveOutcome::Refused);
    EXPECT_EQ(dialogs.shown, QStringList{"Название файла для экспорта варинта не может содержать символов /:"});
    EXPECT_TRUE(QDir(w.outDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_FALSE(exportVariantStatistics(w.db(), r.sections, w.outDir(), r.name, w.templates()));
    EXPECT_TRUE(QDir(w.outDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // The proposed name is written, capitals and all.
    dialogs.shown.clear();
    // When accepted, the archive goes into a subfolder named by r.today as ddMMyy, as "V" + name +
    // ".dbf".
    r.name = defaultArchiveName(QDate(2026, 12, 13), QStringLiteral("Тест1"));
    r.today = QDate(2026, 12, 13);
    QString written;
    EXPECT_EQ(exportVariantArchive(w.db(), r, &written), ArchiveOutcome::Written);
    EXPECT_EQ(written, w.outDir() + "/131226/V131226_Тест1.dbf");
    EXPECT_TRUE(QFile::exists(written));
}

// The export command writes to exactly the path it is given, with no date subfolder, and prints
// that path with native separators.
TEST(VariantExports, TheCommandNamesTheFileItWrote)
{
    VariantWorkshop w;
    const QString file = w.out("V131226_Тест1.dbf");
    const CliRun r = runCli({"export", w.dbDir(), "variant", file, "--variant", "Неделя"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // Named in the platform's separators.
    EXPECT_TRUE(r.out.contains("Создан файл экспорта  " + QDir::toNativeSeparators(file))) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(file));
    // Nothing else in the folder: no date folder left behind.
    EXPECT_EQ(QDir(w.outDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"V131226_Тест1.dbf"});
}

// The formats of the other cutting programs hold only so much: a value that
// does not fit refuses the export, naming the part, and writes no file.
TEST(PartExports, ValuesTheFormatCannotHoldAreRefused)
{
    // One overflow case: the CLI format name, part values laid over the defaults, and the texts
    // the error must contain (format, part number, order, value and limit).
    struct Case {
        const char* label;
        const char* format;
        QVariantMap part;
        QStringList named;
    };
    const Case cases[] = {
        {"count of 1000 in Cutting 1.94", "cut194", {{"CNT", 1000}}, {"Cutting v. 1.94", "№ 4", "Б-1", "1000", "999"}},
        {"count of 100000 in Cutting 2.00", "cut200", {{"CNT", 100000}}, {"Cutting v. 2.00", "№ 4", "100000", "32767"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PartsWorkshop w;
        // Defaults for a fifth part of order Б-1. Case values override them.
        QVariantMap values = {{"NP", 4}, {"CUSTNUM", "Б-1"}, {"G1", 500}, {"G2", 400}};
        for (auto it = c.part.begin(); it != c.part.end(); ++it)
            values[it.key()] = it.value();
        w.part(values);
        const CliRun r = runCli({"export", w.dbDir(), c.format, w.out("det"), "--order", "Б-1"});
        EXPECT_EQ(r.rc, 1);
        for (const QString& n : c.named)
            EXPECT_TRUE(r.err.contains(n)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(w.out("det")));
        // The largest count each format holds is written.
        w.db().exec("update RDET set CNT = ? where CUSTNUM = 'Б-1'", {QString(c.format) == "cut194" ? 999 : 32767});
        EXPECT_EQ(runCli({"export", w.dbDir(), c.format, w.out("det"), "--order", "Б-1"}).rc, 0);
    }
    // A stock sheet whose number does not fit Cutting 2.00's 16 bits.
    PartsWorkshop w;
    // 40000 exceeds the largest 16-bit signed value, 32767, so the stock number cannot be written.
    w.db().exec("update RLST set NLS = '40000'");
    const CliRun r = runCli({"export", w.dbDir(), "cut200", w.out("det")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("40000")) << r.err.toStdString();
}

// Exports the variant archive and imports it back with ImportVariant, then compares every listed
// RVDET field and the main RVRT fields of the two variants.
TEST(VariantExports, ArchiveImportedBackByTheBrowserWithEveryFieldEqual)
{
    VariantWorkshop w;
    ASSERT_NE(w.nbvr, 0);
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    ArchiveRequest r;
    r.nbvr = w.nbvr;
    r.sections = sectionIds(w.db(), w.nbvr);
    r.targetDir = w.outDir();
    r.name = QStringLiteral("070326_неделя");
    r.dbDir = w.dbDir();
    r.templateFolder = w.templates();
    r.today = QDate(2026, 3, 7);
    QString path;
    ASSERT_EQ(exportVariantArchive(w.db(), r, &path), ArchiveOutcome::Written);
    EXPECT_EQ(path, w.outDir() + "/070326/V070326_неделя.dbf");
    // Exactly one dialog is shown: the completion message, with its leading blanks and the path in
    // native separators.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0],
              QStringLiteral("          Экспорт данных по варианту завершен. Создан файл экспорта  ") +
                  QDir::toNativeSeparators(path));

    const ReadDbf raw = readDbf(path);
    // The archive is checked as a 54-field table from VRT to RROV.
    EXPECT_EQ(raw.names.size(), 54);
    EXPECT_EQ(raw.names.first(), QStringLiteral("VRT"));
    EXPECT_EQ(raw.names.last(), QStringLiteral("RROV"));

    // Rename the original so that the browser's import may create it again.
    w.db().exec("update RVR set VNAME = 'Старый' where NBVR = ?", {w.nbvr});
    dbf::DbfTable file = dbf::DbfTable::open(path, dbf::DbfTable::Access::ReadOnly);
    const ImportedVariant back = ImportVariant(w.db(), file);
    const QString cols = "NUMLST, G1LST, G2LST, G3LST, TMAT, MAT, CNT, NLS, NUMD, NZ, NP, G1DET, G2DET, GP1, GP2, "
                         "GPK1, GPK2, XDET, YDET, PRIM, PAB, PAC, PAD, PAE, PFB, PFC, PFD, PFE, PRE, KB, KC, KD, KE, "
                         "KNB, KNC, KND, KNE, ORN, UTK, KODAK, UPD, NPD, UROV, RROV, CHBL, NBDET";
    // Dumps each RVDET row of a variant as the '|'-joined values of cols, ordered by NBVDET. Equal
    // lists therefore mean the same rows in the same order with the same fields.
    const auto rows = [&](qint64 nbvr) {
        QStringList out;
        RecordSet rs = w.db().select("select " + cols + " from RVDET where NBVR = ? order by NBVDET", {nbvr});
        for (rs.first(); !rs.eof(); rs.next()) {
            QStringList v;
            for (const QString& c : cols.split(", "))
                v << rs.value(c).toString();
            out << v.join('|');
        }
        return out;
    };
    const QStringList before = rows(w.nbvr);
    EXPECT_GE(before.size(), 3);
    EXPECT_EQ(rows(back.nbvr), before);
    RecordSet s1 = w.db().select("select * from RVRT where NBVR = ?", {w.nbvr});
    RecordSet s2 = w.db().select("select * from RVRT where NBVR = ?", {back.nbvr});
    for (const char* c : {"VNAME", "MAT", "TMAT", "G3", "MTD", "LKR", "LREZ"})
        EXPECT_EQ(s1.value(c), s2.value(c)) << c;
}

// The statistics file is named "S" + name + ".dbf" in the target folder, and holds one record per
// export.
TEST(VariantExports, StatisticsHandOverAndCsv)
{
    VariantWorkshop w;
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    const QList<qint64> sections = sectionIds(w.db(), w.nbvr);
    QString path;
    ASSERT_TRUE(exportVariantStatistics(w.db(), sections, w.outDir(), "неделя", w.templates(), &path));
    EXPECT_EQ(path, w.outDir() + "/Sнеделя.dbf");
    const ReadDbf st = readDbf(path);
    ASSERT_EQ(st.records.size(), 1);
    const double s1 = st.records[0]["S1"].toDouble(), s2 = st.records[0]["S2"].toDouble(),
                 s3 = st.records[0]["S3"].toDouble(), s4 = st.records[0]["S4"].toDouble();
    // Worked areas: part 1 twice at 0.9 × 0.6 plus part 2 at 0.3 × 0.7 give 1.29 m² (S2). Each
    // used 2000 × 1000 sheet adds 2 m² to S1, and S4 is what is left after S2 and S3.
    EXPECT_NEAR(s2, (2 * 0.9 * 0.6 + 0.3 * 0.7), 1e-4);
    EXPECT_NEAR(s1, 2.0 * w.db().scalar("select count(*) from RVLST where NBVRT = ?", {sections[0]}).toInt(), 1e-4);
    EXPECT_NEAR(s4, s1 - s2 - s3, 2e-4);
    EXPECT_FALSE(exportVariantStatistics(w.db(), sections, w.outDir(), "a/b", w.templates()));

    // Hand-over mode: Rpath.ini is missing: the message, then the normal mode.
    w.db().exec("update RCNF set DialogDet = ?", {QString(19, '0') + "1"});
    dialogs.shown.clear();
    ArchiveRequest r;
    r.nbvr = w.nbvr;
    r.sections = sections;
    r.targetDir = w.out("hand");
    r.name = "x";
    r.dbDir = w.dbDir();
    r.templateFolder = w.templates();
    QStringList started;
    // start records the program instead of launching it. Returning true reports a successful
    // start.
    r.start = [&](const QString& program, const QString&) {
        started << program;
        return true;
    };
    // Without Rpath.ini the message is shown and the export still writes the archive in the normal
    // mode.
    EXPECT_EQ(exportVariantArchive(w.db(), r), ArchiveOutcome::Written);
    EXPECT_EQ(dialogs.shown.first(), "Не найден файл настройки для подключения внешних программ" + w.dbDir() +
                                         "Rpath.ini");
    // With Rpath.ini naming an existing program the file goes to the target folder itself.
    QFile ini(w.dbDir() + "Rpath.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The program path follows the bracketed label on the fifth line. The test names Rpath.ini
    // itself, because any existing file will do.
    ini.write(("1\n2\n3\n4\n[Окно]" + w.dbDir() + "Rpath.ini\n").toUtf8());
    ini.close();
    dialogs.shown.clear();
    // In hand-over mode no dialog is shown, the program is started once, and the file goes
    // straight into the target folder, not into a date subfolder.
    EXPECT_EQ(exportVariantArchive(w.db(), r), ArchiveOutcome::HandedOver);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(started, QStringList{w.dbDir() + "Rpath.ini"});
    EXPECT_TRUE(QFile::exists(w.out("hand") + "/Vx.dbf"));

    // One header line plus one line per placed piece: part 1 twice and part 2 once make 3.
    const QString csv = QString::fromUtf8(variantCsv(w.db(), sections));
    const QStringList lines = csv.split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines[0], "Материал,Лист,Деталь,Заказ,Номер детали,X,Y,Длина,Ширина,Повернута");
    EXPECT_EQ(lines.size(), 1 + 3);
    // The pieces in the CSV's order: parts only (NBDET not 0) that lie on a sheet (NUMLST > 0).
    RecordSet pieces = w.db().select("select * from RVDET where NBVR = ? and NBDET <> 0 and NUMLST > 0 "
                                     "order by NUMLST, NUMD, NBVDET", {w.nbvr});
    pieces.first();
    const QStringList f = lines[1].split(',');
    EXPECT_EQ(f[0], "ДСП Белый 16");
    EXPECT_EQ(f[3], pieces.str("NZ"));
    EXPECT_EQ(f[5].toDouble(), pieces.d("XDET"));
    EXPECT_EQ(f[7].toDouble(), pieces.d("G1DET"));
    // A piece counts as turned when its placed length differs from its part's G1 (900 for part 1,
    // 300 for part 2).
    const bool turned = pieces.d("G1DET") != (pieces.d("NP") == 1 ? 900 : 300);
    EXPECT_EQ(f[9], turned ? "да" : "нет");
}

// Returns the first python3 that can import ezdxf, trying /usr/bin before the PATH. Returns an
// empty string when there is none.
QString python3WithEzdxf()
{
    for (const QString& candidate :
         {QStandardPaths::findExecutable("python3", {"/usr/bin"}), QStandardPaths::findExecutable("python3")}) {
        if (candidate.isEmpty())
            continue;
        if (QProcess::execute(candidate, {"-c", "import ezdxf"}) == 0)
            return candidate;
    }
    return {};
}

TEST(VariantExports, DxfReadByEzdxf)
{
    VariantWorkshop w;
    const QString python = python3WithEzdxf();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/install-deps.sh installs it)";
    const CliRun r = runCli({"export", w.dbDir(), "dxf", w.out("dxf"), "--variant", "Неделя"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // The command prints one written file per line. Only the first is read, and the counts below
    // are of sheet 1 of the first section.
    const QStringList files = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(files.isEmpty());
    const qint64 nbvrt = sectionIds(w.db(), w.nbvr).first();
    // Parts and remnants are both RVDET rows of the sheet. Remnants have NBDET 0.
    const int parts = w.db().scalar("select count(*) from RVDET where NBVRT = ? and NUMLST = 1 and NBDET <> 0",
                                    {nbvrt}).toInt();
    const int remnants = w.db().scalar("select count(*) from RVDET where NBVRT = ? and NUMLST = 1 and NBDET = 0",
                                       {nbvrt}).toInt();
    RecordSet first = w.db().select("select * from RVDET where NBVRT = ? and NUMLST = 1 and NBDET <> 0 "
                                    "order by NUMD, NBVDET", {nbvrt});
    // ezdxf prints: the number of entities, then per entity its type, layer and points or text.
    const QString script = QStringLiteral(
        "import ezdxf, sys\n"
        "d = ezdxf.readfile(sys.argv[1])\n"
        "m = d.modelspace()\n"
        "print(len(m))\n"
        "for e in m:\n"
        "    if e.dxftype() == 'POLYLINE':\n"
        "        print('P', e.dxf.layer, int(e.is_closed), ';'.join('%g,%g' % (v.dxf.location[0], v.dxf.location[1]) for v in e.vertices))\n"
        "    else:\n"
        "        print('T', e.dxf.layer, e.dxf.text)\n");
    QProcess p;
    p.start(python, {"-c", script, files[0]});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The sheet outline, per part a polyline and two texts, per remnant a polyline and its size.
    EXPECT_EQ(out[0].toInt(), 1 + 3 * parts + 2 * remnants);
    // The sheet outline is a closed polyline on layer SHEET with its corners at the origin and at
    // 2000 × 1000.
    EXPECT_EQ(out[1], "P SHEET 1 0,0;2000,0;2000,1000;0,1000");
    first.first();
    const double x = first.d("XDET"), y = first.d("YDET"), gw = first.d("G1DET"), gh = first.d("G2DET");
    // Each part is a closed rectangle on layer ORDER_<order>, from XDET, YDET to XDET + G1DET,
    // YDET + G2DET, followed by its number and its size as texts.
    EXPECT_EQ(out[2], QStringLiteral("P ORDER_%1 1 %2,%3;%4,%3;%4,%5;%2,%5")
                          .arg(first.str("NZ"))
                          .arg(x)
                          .arg(y)
                          .arg(x + gw)
                          .arg(y + gh));
    EXPECT_EQ(out[3], QStringLiteral("T ORDER_%1 %2").arg(first.str("NZ")).arg(first.d("NUMD")));
    EXPECT_EQ(out[4], QStringLiteral("T ORDER_%1 %2x%3").arg(first.str("NZ")).arg(gw).arg(gh));
    EXPECT_EQ(out.filter(QRegularExpression("^P REMNANTS ")).size(), remnants);
}

// Runs every part format through the CLI. The two Cutting files must be byte-identical to the
// library output with the default notes, OrderAndNumber and NoteAndOrder.
TEST(ExportCommand, EveryFormatAndItsErrors)
{
    PartsWorkshop w;
    for (const char* f : {"cut194", "cut200", "astra", "bestcut", "reidet", "reilst", "reilstst"}) {
        const CliRun r = runCli({"export", w.dbDir(), f, w.out(f), "--order", "К-1"});
        EXPECT_EQ(r.rc, 0) << f << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(w.out(f))) << f;
    }
    RecordSet p = w.parts();
    RecordSet s = w.stock();
    EXPECT_EQ(fileBytes(w.out("cut194")), cutting194(p, NoteChoice::OrderAndNumber));
    EXPECT_EQ(fileBytes(w.out("cut200")), cutting200(p, s, NoteChoice::NoteAndOrder));
    // An unknown format and a variant export without --variant end with 2. A CSV export of a
    // variant that does not exist ends with 1.
    EXPECT_EQ(runCli({"export", w.dbDir(), "pdf", w.out("x")}).rc, 2);
    EXPECT_EQ(runCli({"export", w.dbDir(), "variant", w.out("Vx.dbf")}).rc, 2);
    EXPECT_EQ(runCli({"export", w.dbDir(), "csv", w.out("x.csv"), "--variant", "нет"}).rc, 1);
}

} // namespace
