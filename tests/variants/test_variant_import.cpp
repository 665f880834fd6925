// The import of a variant file: sections, sheets and their stock keys,
// pieces, block components found through NBVBDET (more than a hundred
// blocks), statistics, and the refusals of an empty file and of a name that
// exists.

#include "support/QtTestMain.h"
#include "Workshop.h"

#include "common/dbf/DbfTable.h"
#include "cutting/VariantImport.h"
#include "variants/VariantCommands.h"

#include <QtTest>

using namespace sarnelo;
using namespace sarnelo::test;
using dbf::FieldDef;

namespace {

// Builds the field list of a variant file. n adds a numeric field, 12 wide with 2 decimals unless
// given otherwise, and c adds a character field of the given width.
QList<FieldDef> raseiFields()
{
    QList<FieldDef> f;
    const auto n = [&](const char* name, int w = 12, int d = 2) { f << FieldDef::numeric(QString::fromLatin1(name), w, d); };
    const auto c = [&](const char* name, int w) { f << FieldDef::character(QString::fromLatin1(name), w); };
    c("VRT", 30);
    n("MTD", 3, 0);
    n("LKR");
    n("LREZ");
    n("NUMLST");
    n("G1LST");
    n("G2LST");
    n("G3LST");
    c("TMAT", 30);
    c("MAT", 100);
    c("NLS", 10);
    n("NUMD");
    c("NZ", 50);
    n("NP");
    for (const char* g : {"G1DET", "G2DET", "GP1", "GP2", "GPK1", "GPK2", "XDET", "YDET"})
        n(g);
    n("CNT", 6, 0);
    c("PRIM", 30);
    for (const char* p : {"PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE"})
        c(p, 30);
    for (const char* k : {"KB", "KC", "KD", "KE"})
        n(k);
    for (const char* k : {"KNB", "KNC", "KND", "KNE", "UTK"})
        c(k, 30);
    c("KODAK", 120);
    n("ORN", 3, 0);
    n("NBDET", 10, 0);
    n("NBVR", 10, 0);
    n("NBVRT", 10, 0);
    f << FieldDef::logical(QStringLiteral("CHBL"));
    // On component rows, NBVBDET holds the NBVDET key of the block piece they belong to, and their
    // own NBVDET is 0.
    n("NBVBDET", 10, 0);
    c("PRE", 50);
    n("NBVDET", 10, 0);
    for (const char* u : {"UPD", "NPD", "UROV", "RROV"})
        n(u, 6, 0);
    return f;
}

// A variant file: kind ЛДСП/Белый/16 on two sheets, МДФ/Серый/19 on one.
class VariantFile {
public:
    // Creates the DBF at path with the variant-file fields; name fills VRT on every row written
    // through piece and component.
    explicit VariantFile(const QString& path, const QString& name = QStringLiteral("V1"))
        : table(dbf::DbfTable::create(path, raseiFields())), m_name(name)
    {
    }
    // Appends one row built from the defaults of a white 16 mm piece, with the given values
    // replacing them. The key pair comes from the counter, so the first call writes NBVDET 1001
    // and NBDET 1501. It returns NBVDET, which is the caller's own value when values supplies one.
    int piece(const QVariantMap& values)
    {
        QVariantMap v = {{"VRT", m_name}, {"MTD", 1}, {"LKR", 10}, {"LREZ", 4}, {"TMAT", "ЛДСП"},
                         {"MAT", "Белый"}, {"G3LST", 16}, {"G1LST", 2800}, {"G2LST", 2070}, {"CNT", 1},
                         {"NBVDET", ++m_key}, {"NBDET", 500 + m_key}, {"NZ", "K-1"}};
        for (auto it = values.begin(); it != values.end(); ++it)
            v.insert(it.key(), it.value());
        table.append(v);
        return v.value(QStringLiteral("NBVDET")).toInt();
    }
    // Appends a component of the block with key blockKey: NBVDET 0, NBVBDET set to that key, and
    // NP telling the pairs apart.
    void component(int blockKey, double np)
    {
        table.append({{"VRT", m_name}, {"NBVDET", 0}, {"NBVBDET", blockKey}, {"NP", np}, {"G1DET", 5},
                      {"G2DET", 5}, {"NUMLST", 1}, {"PRIM", "Часть"}, {"NBDET", 9}});
    }
    dbf::DbfTable table;

private:
    QString m_name;
    // The counter starts at 1000, so the first piece key is 1001.
    int m_key = 1000;
};

} // namespace

class TestVariantImport : public QObject {
    Q_OBJECT
private slots:
    void importBuildsTheWholeVariant()
    {
        Workshop w;
        // The third argument is the stock piece count: 3 and 2, so 5 for the kind, which the
        // OSTLST check uses.
        const int a1 = w.sheet(2800, 2070, 3, {{"NLS", "A-1"}});
        const int a2 = w.sheet(2800, 2070, 2, {{"NLS", "A-2"}});
        Q_UNUSED(a1);

        VariantFile f(w.dir() + QStringLiteral("V1.dbf"));
        f.piece({{"NUMLST", 1}, {"NLS", "A-2"}, {"NUMD", 1}, {"G1DET", 600}, {"G2DET", 400}, {"NP", 1}});
        f.piece({{"NUMLST", 1}, {"NLS", "A-2"}, {"NUMD", 2}, {"G1DET", 600}, {"G2DET", 400}, {"XDET", 600}});
        f.piece({{"NUMLST", 2}, {"NLS", "ZZ"}, {"NUMD", 3}, {"G1DET", 1000}, {"G2DET", 1000}});
        // NUMLST -1 puts the piece on no sheet; it is the only row with CNT 3, which matches
        // OSTDET 3 below.
        f.piece({{"NUMLST", -1}, {"NLS", "НРД"}, {"NUMD", 4}, {"G1DET", 3000}, {"G2DET", 3000}, {"CNT", 3}});
        const int blocks = 120;
        QVector<int> blockKeys;
        for (int i = 0; i < blocks; ++i)
            blockKeys << f.piece({{"NUMLST", 1}, {"NLS", "A-2"}, {"NUMD", 10 + i}, {"G1DET", 10}, {"G2DET", 10},
                                  {"CHBL", true}});
        f.piece({{"TMAT", "МДФ"}, {"MAT", "Серый"}, {"G3LST", 19}, {"NUMLST", 1}, {"NLS", "M-1"}, {"NUMD", 1},
                 {"G1DET", 500}, {"G2DET", 500}, {"MTD", 2}});
        // The components after all pieces, in reverse block order.
        for (int i = blocks - 1; i >= 0; --i) {
            f.component(blockKeys[i], 2000 + 2 * i);
            f.component(blockKeys[i], 2000 + 2 * i + 1);
        }
        // A record marked deleted does not count.
        const int dead = f.table.append({{"VRT", "V1"}, {"NBVDET", 99999}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                                         {"G3LST", 16}, {"NUMLST", 1}});
        f.table.setDeleted(dead, true);

        // 4 single white pieces plus 120 blocks plus 1 grey piece plus 240 components makes 365
        // records; the deleted row is not counted.
        QCOMPARE(importRecordCount(f.table), 4 + blocks + 1 + 2 * blocks);
        const ImportedVariant r = ImportVariant(w.db(), f.table);
        QCOMPARE(r.sections, 2);
        // White uses sheets 1 and 2 and grey uses sheet 1, which gives 2 sections and 3 sheets.
        QCOMPARE(r.sheets, 3);
        QCOMPARE(r.pieces, 4 + blocks + 1);
        QCOMPARE(r.blocks, blocks);
        QCOMPARE(r.components, 2 * blocks);
        QCOMPARE(w.scalar(QStringLiteral("select VNAME from RVR where NBVR = ? and OV = 0"), {r.nbvr}).toString(),
                 QStringLiteral("V1"));

        // Sections with the method, trim and kerf of their rows, and statistics.
        RecordSet s = w.db().select(QStringLiteral("select * from RVRT where NBVR = ? order by NBVRT"), {r.nbvr});
        QCOMPARE(s.count(), 2);
        QCOMPARE(s.str("TMAT"), QStringLiteral("ЛДСП"));
        QCOMPARE(s.i("MTD"), 1);
        QCOMPARE(s.d("LKR"), 10.0);
        QCOMPARE(s.d("LREZ"), 4.0);
        QCOMPARE(s.i("OV"), 0);
        QCOMPARE(s.d("ISPLST"), 2.0);
        // 5 stock pieces of the kind minus 2 sheets used leaves 3.
        QCOMPARE(s.d("OSTLST"), 5.0 - 2);    // the kind's stock pieces minus the sheets used
        QCOMPARE(s.d("OSTDET"), 3.0);
        const qint64 white = s.i64("NBVRT");
        s.next();
        QCOMPARE(s.i("MTD"), 2);
        const qint64 grey = s.i64("NBVRT");

        // Sheets: the stock row of the same article, else the kind's first, else 1.
        const auto nblst = [&](qint64 nbvrt, int num) {
            return w.scalar(QStringLiteral("select NBLST from RVLST where NBVRT = ? and NUM = ?"), {nbvrt, num}).toInt();
        };
        // Sheet 1 carries NLS A-2, which matches the second stock row; ZZ matches none, so the
        // kind's smallest NBLST is used; grey has no stock row, so it gets 1.
        QCOMPARE(nblst(white, 1), a2);
        QCOMPARE(nblst(white, 2), w.count(QStringLiteral("select min(NBLST) from RLST where TMAT = 'ЛДСП'")));
        QCOMPARE(nblst(grey, 1), 1);
        const double sdet = w.scalar(QStringLiteral("select SDET from RVLST where NBVRT = ? and NUM = 2"), {white})
                                .toDouble();
        // Sheet 2 holds one 1000 x 1000 piece on a 2800 x 2070 sheet: 100 * 1e6 / 5796000 ≈
        // 17.2533 percent, and the tolerance checks the four-decimal rounding.
        QVERIFY(qAbs(sdet - 100.0 * 1000 * 1000 / (2800 * 2070)) < 1e-4);   // kept with four decimals

        // Every block keeps its own two components, under its new key.
        RecordSet b = w.db().select(QStringLiteral("select NBVDET, NUMD from RVDET where NBVR = ? and CHBL <> 0 order by NUMD"),
                                    {r.nbvr});
        QCOMPARE(b.count(), blocks);
        for (b.first(); !b.eof(); b.next()) {
            const int i = b.i("NUMD") - 10;
            // Components are found through the block's new NBVDET. Because the file lists them in
            // reverse block order, each pair matching NP 2000 + 2i and 2000 + 2i + 1 shows that
            // the key mapping, not the row order, joined them.
            RecordSet c = w.db().select(QStringLiteral("select NP, NBVRT, NBVR, NUMPP from RVBDET where NBVDET = ? order by NP"),
                                        {b.i64("NBVDET")});
            QCOMPARE(c.count(), 2);
            QCOMPARE(c.d("NP"), 2000.0 + 2 * i);
            QCOMPARE(c.i64("NBVRT"), white);
            QCOMPARE(c.i64("NBVR"), r.nbvr);
            c.next();
            QCOMPARE(c.d("NP"), 2000.0 + 2 * i + 1);
        }
        // The new kind is registered in use.
        QCOMPARE(w.count(QStringLiteral("select count(*) from RGRP where TMAT = 'МДФ' and TIP = 0")), 1);
    }

    void refusals()
    {
        Workshop w;
        Dialogs d;
        {
            // The table object ends with the scope, before importVariantFile opens the file with
            // no data rows.
            VariantFile empty(w.dir() + QStringLiteral("EMPTY.DBF"));
        }
        QCOMPARE(importVariantFile(w.db(), w.dir() + QStringLiteral("EMPTY.DBF")).outcome, ImportOutcome::Empty);
        QCOMPARE(d.shown().last(), QStringLiteral("Внимание ! Нет данных для импорта варианта файл ") +
                                       QDir::toNativeSeparators(w.dir() + QStringLiteral("EMPTY.DBF")));

        {
            VariantFile f(w.dir() + QStringLiteral("V1.dbf"), QStringLiteral("Кухня"));
            f.piece({{"NUMLST", 1}, {"G1DET", 600}, {"G2DET", 400}});
        }
        // The name is refused whether the existing RVR row has OV 0 or 1, and a refusal adds no
        // RVR or RVDET rows.
        for (int ov : {0, 1}) {
            w.db().exec(QStringLiteral("delete from RVR"));
            w.db().exec(QStringLiteral("insert into RVR (VNAME, OV) values ('Кухня', ?)"), {ov});
            QCOMPARE(importVariantFile(w.db(), w.dir() + QStringLiteral("V1.dbf")).outcome, ImportOutcome::NameExists);
            QCOMPARE(d.shown().last(), QStringLiteral("Внимание ! Вариант с названием [ Кухня ] существует в списке вариантов!"));
            QCOMPARE(w.count(QStringLiteral("select count(*) from RVR")), 1);
            QCOMPARE(w.count(QStringLiteral("select count(*) from RVDET")), 0);
        }
        w.db().exec(QStringLiteral("delete from RVR"));
        // With RVR empty the same file imports, and its one piece is counted.
        const ImportFileResult ok = importVariantFile(w.db(), w.dir() + QStringLiteral("V1.dbf"));
        QCOMPARE(ok.outcome, ImportOutcome::Imported);
        QCOMPARE(ok.variant.pieces, 1);

        const int before = int(d.shown().size());
        // A file that does not exist gives Unreadable with exactly one message.
        QCOMPARE(importVariantFile(w.db(), w.dir() + QStringLiteral("missing.dbf")).outcome, ImportOutcome::Unreadable);
        QCOMPARE(int(d.shown().size()), before + 1);
    }
};

SARNELO_TEST_CLASS(TestVariantImport);
#include "test_variant_import.moc"
