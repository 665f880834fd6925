// Moving a variant to the archive and applying it to parts, stock and cells.

#include "common/Database.h"
#include "common/DialogService.h"
#include "cutting/Archive.h"
#include "database/Records.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

// SetUp builds the variant "Заказ 1" with one section. It has sheets 1 and 2 cut from stock3 (3
// sheets, in cell A-1), three pieces of part5 (CNT 5) on sheet 1, two unplaced (NUMLST -1), the
// block on sheet 2, and two remnants with NBDET 0. The lists also hold the block's component and
// CNT 0 rows of another material.
class Archive : public ::testing::Test {
protected:
    test::TestDb t;
    RecordingDialogService dialogs;
    // The questions and messages of ArchiveVariant land in dialogs.shown, and its replies come
    // from dialogs.answers.
    std::unique_ptr<ScopedDialogService> scope;
    qint64 nbvr = 0, nbvrt = 0;
    int part5 = 0, block = 0, stock3 = 0;

    const Database& db() { return t.db(); }
    int count(const QString& sql, const QVariantList& p = {}) { return db().scalar(sql, p).toInt(); }

    void SetUp() override
    {
        scope = std::make_unique<ScopedDialogService>(dialogs);
        part5 = insertPart(db(), {{"G1", 600}, {"G2", 400}, {"CNT", 5}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}});
        block = insertPart(db(), {{"G1", 1000}, {"G2", 600}, {"CNT", 1}, {"CHBL", true}, {"TMAT", "ЛДСП"},
                                  {"MAT", "Белый"}, {"G3", 16}});
        insertPart(db(), {{"G1", 496}, {"G2", 600}, {"NBBL", block}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}});
        insertPart(db(), {{"G1", 300}, {"G2", 300}, {"CNT", 0}, {"CUSTNUM", "other"}, {"TMAT", "МДФ"}, {"MAT", "В"}, {"G3", 18}});
        stock3 = insertStock(db(), {{"G1", 2800}, {"G2", 2070}, {"CNT", 3}, {"NUMCELL", "A-1"}, {"TMAT", "ЛДСП"},
                                    {"MAT", "Белый"}, {"G3", 16}, {"NLS", "W"}});
        insertStock(db(), {{"G1", 900}, {"G2", 600}, {"CNT", 0}, {"TMAT", "МДФ"}, {"MAT", "В"}, {"G3", 18}});
        db().exec("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values ('A-1', 3000, 2100, 20, ?)", {stock3});

        nbvr = RowWriter(db(), "RVR", {"VNAME", "OV"}).insert({"Заказ 1", 0});
        nbvrt = RowWriter(db(), "RVRT", {"VNAME", "TMAT", "MAT", "G3", "NBVR", "OV"}).insert({"Заказ 1", "ЛДСП", "Белый", 16, nbvr, 0});
        RowWriter sheets(db(), "RVLST", {"NUM", "NBLST", "CNT", "G1", "G2", "NBVR", "NBVRT"});
        sheets.insert({1, stock3, 1, 2800, 2070, nbvr, nbvrt});
        sheets.insert({2, stock3, 1, 2800, 2070, nbvr, nbvrt});
        RowWriter pieces(db(), "RVDET", {"NUMLST", "NBDET", "CNT", "G1DET", "G2DET", "G3LST", "TMAT", "MAT", "NLS",
                                         "PRIM", "NBVR", "NBVRT"});
        for (int i = 0; i < 3; ++i)
            pieces.insert({1, part5, 1, 600, 400, 16, "ЛДСП", "Белый", "W", "", nbvr, nbvrt});
        pieces.insert({-1, part5, 2, 600, 400, 16, "ЛДСП", "Белый", "НРД", " (НРД)", nbvr, nbvrt});
        pieces.insert({2, block, 1, 1000, 600, 16, "ЛДСП", "Белый", "W", "", nbvr, nbvrt});
        // Remnants: 800 x 300 and a large one.
        pieces.insert({1, 0, 1, 800, 300, 16, "ЛДСП", "Белый", "W", "Остаток на листе № 1", nbvr, nbvrt});
        pieces.insert({2, 0, 1, 2000, 1500, 16, "ЛДСП", "Белый", "W", "Остаток на листе № 2", nbvr, nbvrt});
    }
    // The tests show that ChArc1 to ChArc4 decide whether archiving changes parts, sheets,
    // remnants and cells, in that order.
    void settings(bool parts, bool sheets, bool remnants, bool cells)
    {
        db().exec("update RCNF set ChArc1 = ?, ChArc2 = ?, ChArc3 = ?, ChArc4 = ?", {parts, sheets, remnants, cells});
    }
};

TEST_F(Archive, TheQuestionAndAWrongNameChangeNothing)
{
    // The first call gets No and stops; the second name matches no variant. Both calls return
    // false, two dialogs are shown, and neither OV nor the part count changes.
    dialogs.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(ArchiveVariant(db(), "Заказ 1"));
    EXPECT_FALSE(ArchiveVariant(db(), "Нет такого"));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0], QStringLiteral(
        "Операция переноса варианта предполагает изменение исходных списков деталей и материалов согласно "
        "установкам программы в режиме ПАРАМЕТРЫ. Перенести вариант с название (Заказ 1) из текущего списка в архивный ?"));
    EXPECT_EQ(count("select OV from RVR"), 0);
    EXPECT_EQ(count("select CNT from RDET where NBDET = ?", {part5}), 5);
}

TEST_F(Archive, PartsSheetsAndRemnantsAreApplied)
{
    // Empty cells: 'small' cannot hold 800 x 300, 'turned' holds it only rotated, and 'thick'
    // holds it either way but is thicker.
    db().exec("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values ('thick', 900, 900, 25, 0)");
    db().exec("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values ('small', 500, 500, 16, 0)");
    db().exec("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values ('turned', 400, 900, 18, 0)");
    settings(true, true, true, true);
    ASSERT_TRUE(ArchiveVariant(db(), "Заказ 1"));

    // The variant and every one of its sections get OV 1.
    EXPECT_EQ(count("select OV from RVR"), 1);
    EXPECT_EQ(count("select min(OV) from RVRT"), 1);
    // 3 of 5 placed: 2 left; the block and its component are gone with CNT 0,
    // and so is the other order's part that had 0.
    EXPECT_EQ(count("select CNT from RDET where NBDET = ?", {part5}), 2);
    // Only part5 is left in RDET.
    EXPECT_EQ(count("select count(*) from RDET"), 1);
    // Two of three sheets used: one left, without its cell; the cell is free.
    RecordSet st = db().select("select * from RLST where NBLST = ?", {stock3});
    EXPECT_EQ(st.i("CNT"), 1);
    EXPECT_EQ(st.str("NUMCELL"), QString(""));
    // The used sheet's note in RVLST now names the cell it left.
    EXPECT_EQ(db().scalar("select PRIM from RVLST where NUM = 1").toString(), QString("A-1"));
    // Stock rows with nothing left are deleted, whatever their kind.
    EXPECT_EQ(count("select count(*) from RLST where CNT <= 0"), 0);
    // The 800 x 300 x 16 remnant goes turned into the thinner fitting cell.
    RecordSet rem = db().select("select * from RLST where VID = 2 order by NBLST");
    ASSERT_EQ(rem.count(), 2);
    // Remnants come in NBLST order, so the 800 x 300 one is first, and the cell stores its NBLST.
    EXPECT_EQ(rem.str("NUMCELL"), QString("turned"));
    EXPECT_EQ(rem.str("LO"), QStringLiteral("Остаток"));
    EXPECT_EQ(rem.str("PRIM"), QStringLiteral("Остаток листа W"));
    EXPECT_EQ(count("select NBLST from RCELL where NUMCELL = 'turned'"), rem.i("NBLST"));
    rem.next();
    EXPECT_EQ(rem.str("NUMCELL"), QString("A-1"));   // the cell the used sheet freed
    EXPECT_EQ(count("select NBLST from RCELL where NUMCELL = 'A-1'"), rem.i("NBLST"));
    // Each remnant's note in the variant now names the cell it went to.
    RecordSet notes = db().select("select PRIM from RVDET where NBDET = 0 order by NBVDET");
    EXPECT_EQ(notes.str("PRIM"), QString("turned"));
    notes.next();
    EXPECT_EQ(notes.str("PRIM"), QString("A-1"));
}

TEST_F(Archive, RemnantsWithoutCellsKeepTheirNotesAndNothingElseMoves)
{
    settings(false, false, true, false);
    ASSERT_TRUE(ArchiveVariant(db(), "Заказ 1"));
    EXPECT_EQ(count("select count(*) from RLST where VID = 2 and NUMCELL = ''"), 2);
    EXPECT_EQ(db().scalar("select PRIM from RVDET where NBDET = 0 order by NBVDET").toString(),
              QStringLiteral("Остаток на листе № 1"));
    EXPECT_EQ(count("select CNT from RDET where NBDET = ?", {part5}), 5);
    EXPECT_EQ(count("select CNT from RLST where NBLST = ?", {stock3}), 3);
    // All four part rows stay, including the block, its component and the zero-count row.
    EXPECT_EQ(count("select count(*) from RDET"), 4);
}

} // namespace

namespace {

TEST_F(Archive, AVariantWithoutSectionsIsRefusedWithAMessage)
{
    // This variant has no RVRT row.
    RowWriter(db(), "RVR", {"VNAME", "OV"}).insert({"Пустой", 0});
    // In the window the refusal is a message; no question is asked.
    EXPECT_FALSE(ArchiveVariant(db(), "Пустой"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString text = QStringLiteral("Вариант \"Пустой\" не содержит ни одного рассчитанного вида материала и не "
                                        "может быть перемещен в архив.");
    EXPECT_EQ(dialogs.shown[0], text);
    // A caller that reports it itself gets the text.
    QString refusal;
    // Passing a refusal string adds no dialog, and OV stays 0 after both calls.
    EXPECT_FALSE(ArchiveVariant(db(), "Пустой", nullptr, &refusal));
    EXPECT_EQ(refusal, text);
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(count("select OV from RVR where VNAME = 'Пустой'"), 0);
}

} // namespace
