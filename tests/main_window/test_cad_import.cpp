// The import of the design program's exchange table: sizes by the edges and
// the allowances, rounding, grain, versions, blocks, linear parts, the
// replacement of an order, a bad part number, and the main window's menu
// command and start-up import.

#include "CadFile.h"
#include "Fixture.h"
#include "support/QtTestMain.h"

#include "common/DialogService.h"
#include "common/dbf/DbfTable.h"
#include "database/Startup.h"
#include "main_window/CadImport.h"
#include "main_window/GridModel.h"
#include "main_window/MainWindow.h"
#include "main_window/MainWindowHooks.h"
#include "main_window/ProgressOverlay.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QtTest>

#include <functional>
#include <memory>

using namespace sarnelo;
using namespace sarnelo::test;

namespace {

// Records what the overlay was asked to show.
struct RecordingProgress : ProgressSink {
    // Each begin() adds its caption in order, so a test can tell which phases ran, for example
    // deletion before import.
    QStringList captions;
    // Counts step() calls. The 240-row test expects exactly 240.
    int steps = 0;
    bool ended = false;
    void begin(const QString& caption, Animation, int) override { captions << caption; }
    void restart(int) override {}
    void step() override { ++steps; }
    void end() override { ended = true; }
};

// Bundles the result with what the import reported. It lives on the heap, so the progress sink
// handed over by reference keeps one address.
struct Run {
    CadImportResult result;
    QStringList status;
    RecordingProgress progress;
};

// Writes the file into the workshop's folder and imports it.
std::unique_ptr<Run> importRows(const Workshop& w, const QVector<QVariantMap>& rows, bool version3 = true,
                                dbf::CodePage cp = dbf::CodePage::Cp866)
{
    // Always the same name in the workshop's folder, so a second call overwrites the first file.
    const QString path = w.dir() + "TRELMRAS.DBF";
    writeCadFile(path, rows, version3, cp);
    auto run = std::make_unique<Run>();
    // Every status message is appended, and tests compare the whole sequence, not just the last
    // one.
    run->result = importCadFile(w.db(), path, run->progress, [&](const QString& s) { run->status << s; });
    return run;
}

RecordSet parts(const Workshop& w)
{
    // Ordered by key, so next() walks the parts in the order the checks expect.
    return w.db().select("select * from RDET order by NBDET");
}

} // namespace

class TestCadImport : public QObject {
    Q_OBJECT
private slots:
    // Hooks are reset before and after every test, so one test's hooks never reach the next.
    void init() { mainWindowHooks() = MainWindowHooks{}; }
    void cleanup() { mainWindowHooks() = MainWindowHooks{}; }

    void sizesByTheEdgesAndTheAllowances()
    {
        // Worked numbers: GD1 = 600 − 2 − 0.4 = 597.6 and GD2 = 400 − 1 = 399. ChDelta adds 5 and
        // 3 (602.6, 402). ChDeltaK adds 2 and 1 only when UTK is not "0" (599.6, 400). With both:
        // 604.6 and 403.
        struct Case {
            const char* name;
            bool delta, deltaK;
            const char* utk;
            double g1, gd1, gp1, gpk1, g2, gd2;
        };
        // G1 600 less KB 2 and KC 0.4; G2 400 less KD 1 and KE 0.
        const Case cases[] = {
            {"no allowances", false, false, "1", 597.6, 597.6, 0, 0, 399, 399},
            {"ChDelta 5 / 3", true, false, "0", 602.6, 597.6, 5, 0, 402, 399},
            {"ChDeltaK on a straight part", false, true, "0", 597.6, 597.6, 0, 0, 399, 399},
            {"ChDeltaK on a curved part", false, true, "1000", 599.6, 597.6, 0, 2, 400, 399},
            {"both", true, true, "1", 604.6, 597.6, 5, 2, 403, 399},
        };
        for (const Case& c : cases) {
            // A fresh workshop for each case, so the RCNF settings of one case never carry into
            // the next.
            Workshop w;
            w.db().exec("update RCNF set ChDelta=?, ChDeltaK=?, DeltaG1=5, DeltaG2=3, DeltaKG1=2, DeltaKG2=1",
                        {c.delta ? 1 : 0, c.deltaK ? 1 : 0});
            // Edge widths KB, KC and KD are what get subtracted from the part's sizes.
            auto run = importRows(w, {cadRow({{"KB", 2}, {"KC", 0.4}, {"KD", 1}, {"UTK", c.utk}})});
            QCOMPARE(run->result.imported, 1);
            RecordSet p = parts(w);
            // Fuzzy comparison, because 597.6 comes from subtracting a fraction. GP1 and GPK1 are
            // whole allowances and are compared exactly.
            QVERIFY2(qFuzzyCompare(p.d("GD1"), c.gd1), c.name);
            QVERIFY2(qFuzzyCompare(p.d("G1"), c.g1), c.name);
            QVERIFY2(qFuzzyCompare(p.d("G2"), c.g2), c.name);
            QVERIFY2(qFuzzyCompare(p.d("GD2"), c.gd2), c.name);
            QCOMPARE(p.d("GP1"), c.gp1);
            QCOMPARE(p.d("GPK1"), c.gpk1);
            // PK is "Ф" when UTK starts with '1', otherwise "П".
            QCOMPARE(p.str("PK"), QString(c.utk[0] == '1' ? "Ф" : "П"));
        }
    }

    void roundingGrainAndTheCopiedColumns()
    {
        Workshop w;
        // Exercises rounding: G3 3.2 becomes 3 and 15.6 becomes 16; UPD 2.6 becomes 3 and RROV 1.2
        // becomes 1. CUSTID comes with spaces, a leading zero and as zero.
        auto run = importRows(w, {cadRow({{"G3", 3.2}, {"CUSTID", " 1 "}, {"NP", " 12.5 "}, {"COUNT", 2}}),
                                  cadRow({{"G3", 15.6}, {"CUSTID", "01"}, {"UPD", 2.6}, {"RROV", 1.2},
                                          {"DBY", 7.5}, {"PRE", "x"}, {"KODAK", "Ч-1"}, {"PAD", "2"}}),
                                  cadRow({{"CUSTID", "0"}, {"PRIM", "Фасад"}})});
        QVERIFY(run->result.version3);
        // Exactly two messages: the version found, then done.
        QCOMPARE(run->status, QStringList({kCadVersion3, kCadDone}));
        RecordSet p = parts(w);
        QCOMPARE(p.d("G3"), 3.0);
        // " 1 " is read as 1 despite its surrounding blanks.
        QCOMPARE(p.i("CUSTID"), 1);
        QCOMPARE(p.str("ORN"), QString("П"));
        // NP " 12.5 " is trimmed and kept as a fraction.
        QCOMPARE(p.d("NP"), 12.5);
        QCOMPARE(p.i("CNT"), 2);
        QCOMPARE(p.str("NAMEVID"), QString("Деталь"));
        QCOMPARE(p.i("OV"), 0);
        QCOMPARE(p.i("CODEIZD"), 0);
        QCOMPARE(p.i("MATID"), 7);
        p.next();
        QCOMPARE(p.d("G3"), 16.0);
        QCOMPARE(p.i("CUSTID"), 2);
        QCOMPARE(p.str("ORN"), QString("="));
        QCOMPARE(p.i("UPD"), 3);
        QCOMPARE(p.i("RROV"), 1);
        QCOMPARE(p.d("DBY"), 7.5);
        QCOMPARE(p.str("PRE"), QString("x"));
        QCOMPARE(p.str("KODAK"), QString("Ч-1"));
        QCOMPARE(p.str("PAD"), QString("2"));
        p.next();
        QCOMPARE(p.i("CUSTID"), 0);
        QCOMPARE(p.str("ORN"), QString("В"));
        QCOMPARE(p.str("PRIM"), QString("Фасад"));
        // Kinds by their rounded thickness, the order flagged.
        QCOMPARE(w.tip("ЛДСП", "Белый", 3), 0);
        QCOMPARE(w.tip("ЛДСП", "Белый", 16), 0);
        QCOMPARE(w.custId("A1"), 1);
        // A successful import deletes the exchange file.
        QVERIFY(!QFile::exists(w.dir() + "TRELMRAS.DBF"));
    }

    void anOlderFileReadsItsMissingColumnsAsEmpty()
    {
        Workshop w;
        // false writes the 2.XX layout, which lacks the block columns.
        auto run = importRows(w, {cadRow(), cadRow({{"NP", "2"}})}, false);
        QVERIFY(!run->result.version3);
        QCOMPARE(run->status, QStringList({kCadVersion2, kCadDone}));
        QCOMPARE(run->result.imported, 2);
        // The absent NBL and NDB read as 0, so both rows become plain parts with no block link.
        QCOMPARE(w.count("select count(*) from RDET where CHBL=0 and NBL=0 and NBBL=0 and NAMEVID='Деталь'"), 2);
    }

    void blocksAreLinkedAfterEveryRow()
    {
        Workshop w;
        // Links are resolved only after every row is read. Row 1 names block 5 before that block
        // appears. Row 3 names block 9, which never appears. Row 4 is a second block 5, and no
        // member is linked to it.
        auto run = importRows(w, {cadRow({{"NP", "1"}, {"NDB", 5}}),            // a member before its block
                                  cadRow({{"NP", "2"}, {"NBL", 5}}),            // the block
                                  cadRow({{"NP", "3"}, {"NDB", 9}}),            // a block that never comes
                                  cadRow({{"NP", "4"}, {"NBL", 5}}),            // a second block 5: not used
                                  cadRow({{"NP", "5"}, {"NDB", 5}})});
        QCOMPARE(run->result.blocks, 2);
        // count() returns the scalar as an int, so here it fetches the block's key.
        const int block = w.count("select NBDET from RDET where NP=2");
        RecordSet p = parts(w);
        QCOMPARE(p.i("NBL"), 5);
        QCOMPARE(p.i("NBBL"), block);
        QCOMPARE(p.str("NAMEVID"), QString("Блок № 5 Деталь блока"));
        p.next();
        QVERIFY(p.b("CHBL"));
        QCOMPARE(p.str("NAMEVID"), QString("Блок № 5"));
        QCOMPARE(p.i("NBL"), 5);
        p.next();
        QCOMPARE(p.i("NBBL"), 9);                    // keeps its raw number
        QCOMPARE(p.str("NAMEVID"), QString("Деталь"));
        p.next();
        // Skips row 4, the unused second block 5.
        p.next();
        QCOMPARE(p.i("NBBL"), block);
    }

    void moreThanNinetyNineBlocksAreImportedWhole()
    {
        Workshop w;
        QVector<QVariantMap> rows;
        // Members get even NPs (2b) and their blocks odd NPs (2b+1), each member just before its
        // block. With 120 blocks, the block numbers go past two digits.
        for (int b = 1; b <= 120; ++b) {
            rows << cadRow({{"NP", QString::number(2 * b)}, {"NDB", b}});
            rows << cadRow({{"NP", QString::number(2 * b + 1)}, {"NBL", b}});
        }
        auto run = importRows(w, rows);
        QCOMPARE(run->result.imported, 240);
        QCOMPARE(run->result.blocks, 120);
        QCOMPARE(run->progress.steps, 240);
        // Every member must join a block row with the same NBL and carry the block member's name
        // suffix.
        QCOMPARE(w.count("select count(*) from RDET m join RDET b on m.NBBL=b.NBDET "
                         "where b.CHBL=1 and b.NBL=m.NBL and m.NAMEVID like '% Деталь блока'"),
                 120);
        // For b = 120, the block has NP 241 and its member NP 240.
        const int last = w.count("select NBDET from RDET where NP=241");
        QCOMPARE(w.count("select NBBL from RDET where NP=240"), last);
    }

    void linearPartsGetTheirTreatmentNote()
    {
        struct Case {
            const char* pab;
            const char* pac;
            double dbx;
            const char* note;
        };
        // Each case pins the note built from PAB, PAC and DBX for a linear part. Any earlier PRIM
        // text is replaced by the note.
        const Case cases[] = {
            {"", "0", 12.5, "Обработка EC-E12.5"},          // an empty PAB is not "0"
            {"0", "0", 0, "Обработка "},
            {"2x", "1", 0, "Обработка EC2-EB1-"},
            {"0", "", 3, "Обработка EB-E3"},
        };
        for (const Case& c : cases) {
            Workshop w;
            // Lrez set here, so the new linear kind's LREZ can be checked against it.
            w.db().exec("update RCNF set Lrez=4");
            importRows(w, {cadRow({{"CODEIZD", 3}, {"TMAT", "Кромка"}, {"MAT", "ПВХ"}, {"G3", 2},
                                   {"PAB", c.pab}, {"PAC", c.pac}, {"PFB", "9"}, {"PRE", "p"},
                                   {"DBX", c.dbx}, {"PRIM", "что-то"}})});
            RecordSet p = parts(w);
            QCOMPARE(p.str("PRIM"), QString(c.note));
            // CODEIZD 3 in the file becomes 1 in the part.
            QCOMPARE(p.i("CODEIZD"), 1);
            QCOMPARE(p.str("NAMEVID"), QString("Длинномер"));
            // The treatment columns are cleared once folded into the note.
            QCOMPARE(p.str("PAB") + p.str("PAC") + p.str("PFB") + p.str("PRE"), QString());
            QCOMPARE(p.d("DBX"), 0.0);
            // A new linear kind: unit "п.м." and its own kerf.
            RecordSet kind = w.db().select("select * from RGRP where TMAT='Кромка'");
            QCOMPARE(kind.i("UID"), 1);
            QVERIFY(kind.b("CHGN"));
            QCOMPARE(kind.d("LREZ"), 4.0);
        }
    }

    void edgesAreRegisteredOnce()
    {
        Workshop w;
        const int before = w.count("select count(*) from RKRM");
        // KNB and KNC share the name "Кромка 2", so only two edges are new.
        importRows(w, {cadRow({{"KNB", "Кромка 2"}, {"KB", 2}, {"KNC", "Кромка 2"}, {"KC", 2},
                               {"KND", "Кромка 0.4"}, {"KD", 0.4}})});
        QCOMPARE(w.count("select count(*) from RKRM") - before, 2);
        QCOMPARE(w.count("select count(*) from RKRM where KrmName='Кромка 2'"), 1);
        // A new edge takes its thickness from the width column next to it, here KD 0.4.
        QCOMPARE(w.db().scalar("select G3 from RKRM where KrmName='Кромка 0.4'").toDouble(), 0.4);
    }

    void anOrderWithPartsIsReplacedOrLeft()
    {
        // Runs once for each answer to the replacement question.
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            Workshop w;
            // Two parts of A1, 100 and 200 long, plus one B2 part the import must not touch.
            w.part(partFields("A1", 100, 100));
            const int other = w.part(partFields("A1", 200, 100));
            w.setList("RDET", other, 1);                      // the additional list counts too
            w.part(partFields("B2", 300, 100));
            RecordingDialogService dialogs;
            dialogs.answers = {answer};
            ScopedDialogService scope(dialogs);
            auto run = importRows(w, {cadRow(), cadRow({{"NP", "2"}})});
            // The question is asked exactly once, naming A1.
            QCOMPARE(dialogs.shown, QStringList{cadReplaceQuestion("A1")});
            QVERIFY(!QFile::exists(w.dir() + "TRELMRAS.DBF"));    // consumed either way
            QCOMPARE(w.count("select count(*) from RDET where CUSTNUM='B2'"), 1);
            if (answer == Answer::Yes) {
                QCOMPARE(run->result.replaced, 2);
                QCOMPARE(run->progress.captions, QStringList({kCadDeleteCaption, kCadImportCaption}));
                QCOMPARE(w.count("select count(*) from RDET where CUSTNUM='A1'"), 2);
                // Both old A1 parts are gone. The two left are the file's rows, 600 long by
                // default.
                QCOMPARE(w.count("select count(*) from RDET where CUSTNUM='A1' and G1=600"), 2);
            } else {
                QCOMPARE(run->result.outcome, CadImportResult::Outcome::Declined);
                QVERIFY(run->progress.captions.isEmpty());
                // Declined: the two old A1 parts remain, and none of the file's rows were added.
                QCOMPARE(w.count("select count(*) from RDET where CUSTNUM='A1' and G1<>600"), 2);
                QCOMPARE(run->status, QStringList({kCadVersion3, kCadDone}));
            }
        }
    }

    void aPartNumberThatIsNoNumberStopsTheImport()
    {
        Workshop w;
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        // Row 3's "12,5" uses a comma and is no number. The block rows before and after it must
        // not be stored either.
        auto run = importRows(w, {cadRow(), cadRow({{"NP", "2"}, {"NBL", 1}}), cadRow({{"NP", "12,5"}}),
                                  cadRow({{"NP", "4"}, {"NDB", 1}})});
        QCOMPARE(run->result.outcome, CadImportResult::Outcome::Stopped);
        QVERIFY(run->result.error.contains("строка 3"));
        QVERIFY(run->result.error.contains("12,5"));
        QVERIFY(run->result.error.contains("Файл не загружен"));
        QCOMPARE(w.count("select count(*) from RDET"), 0);   // the file is imported whole or not at all
        QCOMPARE(w.count("select count(*) from RCUST"), 0);
        QVERIFY(dialogs.shown.isEmpty());                     // refused before anything is asked
        QVERIFY(QFile::exists(w.dir() + "TRELMRAS.DBF"));     // for the corrected hand-over
        // Only the version message. "Done" is never reported.
        QCOMPARE(run->status, QStringList{kCadVersion3});
        // An empty part number is no number either.
        Workshop w2;
        auto empty = importRows(w2, {cadRow({{"NP", ""}})});
        QCOMPARE(empty->result.outcome, CadImportResult::Outcome::Stopped);
        QCOMPARE(w2.count("select count(*) from RDET"), 0);
    }

    // A hostile or broken exchange table: refused with the row (or record)
    // and the column named, and the database exactly as it was, also when
    // the order's earlier parts would have been replaced.
    void aFileThatCannotBeReadWholeIsRefusedAndNothingChanges()
    {
        struct Case {
            const char* label;
            std::function<void(const QString& path)> damage;
            QStringList named;   // what the message must name
        };
        // Damage that overwrites one field of one record. Records count from zero, so the default
        // of 1 is reported as "запись 2" or "строка 2".
        const auto raw = [](const char* field, const QByteArray& text, int record = 1) {
            return [=](const QString& path) { setDbfRawField(path, record, field, text); };
        };
        // Damage that rewrites the file as three readable rows, with a bad value in the second.
        const auto row2 = [](const QVariantMap& more) {
            return [=](const QString& path) {
                writeCadFile(path, {cadRow({{"NP", "1"}}), cadRow(more), cadRow({{"NP", "3"}})});
            };
        };
        // "запись" cases cannot be read as a record at all. "строка" cases are read but hold a
        // value out of range.
        const Case cases[] = {
            {"truncated", [](const QString& p) { cutDbf(p, 40); }, {"обрезан", "3", "2"}},
            {"header count too large", [](const QString& p) { setDbfRecordCount(p, 0x7FFFFFFF); },
             {"2147483647"}},
            {"a word in COUNT", raw("COUNT", "abc"), {"запись 2", "abc", "COUNT"}},
            {"overflow stars in G1", raw("G1", "**********"), {"запись 2", "G1"}},
            {"Inf in G2", raw("G2", "Inf"), {"запись 2", "G2"}},
            {"unknown code page, no Russian in any", [](const QString& p) {
                 // Header without a code page, and texts that cannot tell one: the message must
                 // name the encoding.
                 setDbfLanguageDriver(p, 0);
                 for (int record = 0; record < 3; ++record)
                     for (const char* field : {"MAT", "TMAT"})
                         setDbfRawField(p, record, field, "\xB0\xB1\xB2\xB3 \xB0\xB1\xB2\xB3");
             }, {"кодировка"}},
            {"a stock table", [](const QString& p) {
                 // A table with the stock columns: the message must name the exchange columns it
                 // lacks.
                 dbf::DbfTable::create(p, {dbf::FieldDef::character("NLS", 10), dbf::FieldDef::numeric("G1", 10, 2),
                                           dbf::FieldDef::numeric("G2", 10, 2), dbf::FieldDef::character("MAT", 100),
                                           dbf::FieldDef::character("TMAT", 30), dbf::FieldDef::numeric("G3", 6, 2),
                                           dbf::FieldDef::numeric("CNT", 6), dbf::FieldDef::numeric("VID", 2)})
                     .append({{"G1", 2800}, {"G2", 2070}, {"MAT", "Белый"}, {"TMAT", "ЛДСП"}, {"G3", 16}, {"VID", 1}});
             }, {"CUSTNUM", "NP", "COUNT"}},
            {"negative length", row2({{"G1", -600}}), {"строка 2", "G1"}},
            {"zero width", row2({{"G2", 0}}), {"строка 2", "G2"}},
            {"zero thickness", row2({{"G3", 0}}), {"строка 2", "G3"}},
            {"huge length", raw("G1", "2147483647"), {"строка 2", "G1"}},
            {"1e20", raw("G2", "1e20"), {"строка 2", "G2"}},
            {"huge count", raw("COUNT", "2147483647"), {"строка 2", "COUNT"}},
            {"negative count", row2({{"COUNT", -1}}), {"строка 2", "COUNT"}},
            {"a fraction of a piece", raw("COUNT", "1.5"), {"строка 2", "COUNT"}},
            {"negative edge", row2({{"KB", -2}}), {"строка 2", "KB"}},
            {"edges wider than the part", row2({{"KB", 300}, {"KC", 300}}), {"строка 2", "G1"}},
            {"block number beyond an integer", raw("NBL", "1e20"), {"строка 2", "NBL"}},
        };
        // Every case starts with an A1 part that a Yes answer would replace, so any change shows
        // in the dump.
        for (const Case& c : cases) {
            Workshop w;
            w.part({{"CUSTNUM", "A1"}, {"NP", "9"}, {"G1", 100}, {"G2", 100}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                    {"G3", 16}});
            const QStringList before = databaseDump(w.db());
            RecordingDialogService dialogs;
            // Yes is queued, so an import that wrongly reached the question would delete A1's
            // part.
            dialogs.answers = {Answer::Yes};
            ScopedDialogService scope(dialogs);
            const QString path = w.dir() + "TRELMRAS.DBF";
            writeCadFile(path, {cadRow({{"NP", "1"}}), cadRow({{"NP", "2"}}), cadRow({{"NP", "3"}})});
            c.damage(path);
            QString message;
            // Some damage surfaces as a DbfError thrown while reading instead of a Stopped result.
            // Either way the message is checked.
            try {
                RecordingProgress progress;
                const CadImportResult r = importCadFile(w.db(), path, progress);
                QVERIFY2(r.outcome == CadImportResult::Outcome::Stopped, c.label);
                message = r.error;
            } catch (const dbf::DbfError& e) {
                message = e.message();
            }
            for (const QString& n : c.named)
                QVERIFY2(message.contains(n), qPrintable(QString("%1: %2").arg(c.label, message)));
            // The whole database, table by table, must equal the dump taken before.
            QVERIFY2(databaseDump(w.db()) == before, c.label);
            QVERIFY2(dialogs.shown.isEmpty(), c.label);
            // The file stays for a corrected hand-over.
            QVERIFY2(QFile::exists(path), c.label);
        }
    }

    void deletedRowsAreNoPartsAndAnUnnamedCodePageIsReadFromTheTexts()
    {
        Workshop w;
        const QString path = w.dir() + "TRELMRAS.DBF";
        writeCadFile(path, {cadRow({{"NP", "1"}, {"CUSTNUM", "Удален"}}), cadRow({{"NP", "2"}}),
                            cadRow({{"NP", "3"}}), cadRow({{"NP", "4"}})});
        {
            // The block ends the table's lifetime before the file is patched byte by byte.
            dbf::DbfTable t = dbf::DbfTable::open(path);
            t.setDeleted(0, true);
            t.setDeleted(2, true);
        }
        setDbfRawField(path, 2, "COUNT", "abc");   // a deleted row is not read at all
        RecordingProgress progress;
        const CadImportResult r = importCadFile(w.db(), path, progress);
        QCOMPARE(r.imported, 2);
        QCOMPARE(r.order, QString("A1"));          // the first row that counts
        QCOMPARE(w.count("select count(*) from RDET where NP in (2, 4)"), 2);
        // The deleted row's order is not registered.
        QCOMPARE(w.count("select count(*) from RCUST where CUSTNUM = 'Удален'"), 0);

        // Another program's table without a code page in its header: its
        // texts show which one it is.
        for (const dbf::CodePage cp : {dbf::CodePage::Cp1251, dbf::CodePage::Cp866, dbf::CodePage::Utf8}) {
            Workshop w2;
            const QString p2 = w2.dir() + "TRELMRAS.DBF";
            writeCadFile(p2, {cadRow({{"CUSTNUM", "Заказ-1"}, {"MAT", "Дуб сонома"}, {"TMAT", "ЛДСП"}})}, true, cp);
            setDbfLanguageDriver(p2, 0);
            // One progress sink is reused across these imports.
            importCadFile(w2.db(), p2, progress);
            QVERIFY2(w2.count("select count(*) from RDET where CUSTNUM='Заказ-1' and MAT='Дуб сонома'") == 1,
                     qPrintable(QString::number(int(cp))));
            QCOMPARE(w2.count("select count(*) from RGRP where TMAT='ЛДСП' and MAT='Дуб сонома'"), 1);
        }
    }

    void anEmptyFileAndTheCodePages()
    {
        Workshop w;
        auto run = importRows(w, {});
        // No rows gives the Empty outcome, yet the file is still consumed.
        QCOMPARE(run->result.outcome, CadImportResult::Outcome::Empty);
        QCOMPARE(run->status, QStringList({kCadVersion3, kCadDone}));
        QVERIFY(!QFile::exists(w.dir() + "TRELMRAS.DBF"));
        // No order is registered from an empty file.
        QCOMPARE(w.count("select count(*) from RCUST where CUSTNUM='A1'"), 0);

        for (const dbf::CodePage cp : {dbf::CodePage::Cp866, dbf::CodePage::Cp1251}) {
            Workshop w2;
            importRows(w2, {cadRow({{"CUSTNUM", "Заказ-Ё"}, {"MAT", "Дуб «сонома»"}})}, true, cp);
            QCOMPARE(w2.count("select count(*) from RDET where CUSTNUM='Заказ-Ё' and MAT='Дуб «сонома»'"),
                     cp == dbf::CodePage::Cp1251 ? 1 : 0);   // 866 has no guillemets
            // The order itself is stored under both code pages.
            QCOMPARE(w2.count("select count(*) from RDET where CUSTNUM='Заказ-Ё'"), 1);
        }
    }

    void theMainWindowImportsFromTheMenuAndAtStartUp()
    {
        Workshop w;
        w.part(partFields("K-1", 700, 500));
        // Written in lower case, so start-up must find the file whatever the case of its name.
        writeCadFile(w.dir() + "trelmras.dbf", {cadRow({{"CUSTNUM", "K-2"}})});   // the start-up's file
        RecordingDialogService dialogs;
        ScopedDialogService scope(dialogs);
        MainWindow window(w.dir());
        window.show();
        // Waits up to 5 s for the grid to get its columns, meaning the start-up load is done.
        QVERIFY(QTest::qWaitFor([&] { return window.partsModel()->columnCount() > 0; }, 5000));
        // The K-1 part plus the imported K-2 row.
        QCOMPARE(window.visiblePartCount(), 2);
        QVERIFY(!QFile::exists(w.dir() + "trelmras.dbf"));
        QCOMPARE(window.statusText(), QString(kCadDone));
        QVERIFY(window.orderFilter()->findText("K-2") >= 0);

        // From the menu: nothing there, then a hand-over of another order.
        window.findChild<QAction*>("actLoadCad")->trigger();
        // With no file present, the command shows only the missing-file message.
        QCOMPARE(dialogs.shown, QStringList{kCadFileMissing});
        writeCadFile(w.dir() + "TRELMRAS.DBF", {cadRow({{"CUSTNUM", "K-3"}}), cadRow({{"CUSTNUM", "K-3"}})});
        window.findChild<QAction*>("actLoadCad")->trigger();
        // Two K-3 rows on top of the earlier two.
        QCOMPARE(window.visiblePartCount(), 4);
        QVERIFY(window.orderFilter()->findText("K-3") >= 0);
        QVERIFY(!window.progressOverlay()->isVisible());

        // A bad part number is told, and nothing of the file gets into the list.
        writeCadFile(w.dir() + "TRELMRAS.DBF", {cadRow({{"CUSTNUM", "K-4"}}), cadRow({{"NP", "x"}})});
        window.findChild<QAction*>("actLoadCad")->trigger();
        // A second dialog, naming the row whose number is bad.
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(dialogs.shown[1].contains("строка 2"));
        QCOMPARE(window.visiblePartCount(), 4);
        QVERIFY(QFile::exists(w.dir() + "TRELMRAS.DBF"));
        QVERIFY(!window.progressOverlay()->isVisible());
        window.close();
    }
};

// Registers the class with the shared runner, which creates and runs it.
SARNELO_TEST_CLASS(TestCadImport);
#include "test_cad_import.moc"
