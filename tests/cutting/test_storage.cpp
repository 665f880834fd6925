// Storing a layout as a variant section, and its statistics.

#include "common/Database.h"
#include "cutting/VariantStorage.h"
#include "cutting/strip_engine.h"
#include "database/Records.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace sarnelo;
using cutting::StripRecord;

namespace {

// Each test gets a fresh test database. The helpers create parts and stock of one kind (ЛДСП,
// Белый, 16), the same kind section() prepares, so they match.
class Storage : public ::testing::Test {
protected:
    test::TestDb t;
    const Database& db() { return t.db(); }

    // Inserts a variant row and fills a section for the shared kind. PrepareSection and then
    // PrepareSectionRows with both parts and stock present give the section its row, whose key
    // ends up in s.nbvrt.
    Section section()
    {
        Section s;
        s.db = db();
        s.nbvr = RowWriter(db(), "RVR", {"VNAME", "OV"}).insert({"V1", 0});
        s.vname = "V1";
        s.tmat = "ЛДСП";
        s.mat = "Белый";
        s.g3 = 16;
        PrepareSection(s);
        PrepareSectionRows(s, true, true);
        return s;
    }
    // Adds the kind's fields over the extra ones, and customer number K-1 unless one is given.
    // Returns the key of the new part row.
    int part(double g1, double g2, int cnt, FieldValues extra = {})
    {
        extra.insert("G1", g1);
        extra.insert("G2", g2);
        extra.insert("CNT", cnt);
        extra.insert("TMAT", "ЛДСП");
        extra.insert("MAT", "Белый");
        extra.insert("G3", 16);
        if (!extra.contains("CUSTNUM"))
            extra.insert("CUSTNUM", "K-1");
        return insertPart(db(), extra);
    }
    // NLS defaults to "W", and PRIM is "склад"; the stored sheet rows copy both.
    int stock(double g1, double g2, int cnt = 1, const char* nls = "W")
    {
        return insertStock(db(), {{"G1", g1}, {"G2", g2}, {"CNT", cnt}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                                  {"G3", 16}, {"NLS", nls}, {"PRIM", "склад"}});
    }
    // A record as the engine hands it back: Key names the part row, and Sheet is an index into the
    // sheet list, or -1 when the piece is unplaced.
    static StripRecord piece(int key, int sheet, double x = 0, double y = 0)
    {
        StripRecord r;
        r.Key = key;
        r.Sheet = sheet;
        r.X = x;
        r.Y = y;
        return r;
    }
    // A sheet-list record needs only the key of its stock row.
    static StripRecord sheetRec(int key)
    {
        StripRecord r;
        r.Key = key;
        return r;
    }
};

// Two of the five pieces are unplaced and three lie on sheet index 0. Each placed piece becomes
// its own row with CNT 1, numbered on sheet 1. The unplaced pieces merge into a single row of CNT
// 2, marked НРД in both NLS and PRIM. That row keeps only the thickness from the sheet sizes.
TEST_F(Storage, FiveOfWhichThreePlacedGiveThreeRowsAndOneUnplacedRowOfTwo)
{
    const int p = part(600, 400, 5, {{"PRIM", "Полка"}});
    const int st = stock(2800, 2070);
    Section s = section();
    std::vector<StripRecord> parts = {piece(p, -1), piece(p, -1), piece(p, 0, 0, 0), piece(p, 0, 0, 400),
                                      piece(p, 0, 600, 0)};
    StoreStripResult(s, 0, parts, {sheetRec(st)});

    RecordSet placed = db().select("select * from RVDET where NBVRT = ? and NUMLST <> -1 order by NUMPP", {s.nbvrt});
    ASSERT_EQ(placed.count(), 3);
    for (placed.first(); !placed.eof(); placed.next()) {
        EXPECT_EQ(placed.i("CNT"), 1);
        EXPECT_EQ(placed.d("NUMLST"), 1.0);
        EXPECT_EQ(placed.str("NLS"), QString("W"));
        EXPECT_EQ(placed.d("NUMD"), placed.d("NUMPP"));
        EXPECT_EQ(placed.str("PRIM"), QStringLiteral("Полка"));
    }
    RecordSet un = db().select("select * from RVDET where NBVRT = ? and NUMLST = -1", {s.nbvrt});
    ASSERT_EQ(un.count(), 1);
    EXPECT_EQ(un.i("CNT"), 2);
    EXPECT_EQ(un.str("NLS"), QStringLiteral("НРД"));
    EXPECT_EQ(un.str("PRIM"), QStringLiteral("Полка (НРД)"));
    EXPECT_EQ(un.d("NUMPP"), 4.0);       // after the placed rows
    EXPECT_EQ(un.d("G1LST"), 0.0);
    EXPECT_EQ(un.d("G3LST"), 16.0);
    EXPECT_EQ(un.d("XDET"), 0.0);
}

// Pieces lie on stock indexes 0 and 2, so the unused stock at index 1 gets no row. NUM runs 1, 2
// over the stored sheets, while Nlst keeps the position in the stock list plus one, which gives 3
// for c.
TEST_F(Storage, SheetsAreNumberedInOrderOfUseSkippingEmptyOnes)
{
    const int p = part(500, 500, 2);
    const int a = stock(1000, 1000, 1, "A");
    const int b = stock(1000, 1000, 1, "B");
    const int c = stock(2000, 1000, 1, "C");
    Section s = section();
    StoreStripResult(s, 0, {piece(p, 0), piece(p, 2)}, {sheetRec(a), sheetRec(b), sheetRec(c)});
    RecordSet sheets = db().select("select * from RVLST where NBVRT = ? order by NUM", {s.nbvrt});
    ASSERT_EQ(sheets.count(), 2);
    EXPECT_EQ(sheets.i("Nlst"), 1);
    EXPECT_EQ(sheets.str("NLS"), QString("A"));
    EXPECT_EQ(sheets.str("PRIM"), QStringLiteral("склад"));
    EXPECT_EQ(sheets.i("CNT"), 1);
    sheets.next();
    EXPECT_EQ(sheets.i("NUM"), 2);
    EXPECT_EQ(sheets.i("Nlst"), 3);
    EXPECT_EQ(sheets.d("G1"), 2000.0);
    EXPECT_EQ(sheets.i("NBLST"), c);
}

// Each case first deletes every variant row. Method 0 stores X and Y as the engine gave them,
// while methods 1 and 3 exchange them.
TEST_F(Storage, PositionsAreExchangedForTheLongitudinalAndLinearMethods)
{
    struct Case {
        int method;
        double x, y;
    };
    const Case cases[] = {{0, 10, 414}, {1, 414, 10}, {3, 414, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        db().exec("delete from RVR");
        const int p = part(600, 300, 1);
        const int st = stock(2800, 2070);
        Section s = section();
        StoreStripResult(s, c.method, {piece(p, 0, 10, 414)}, {sheetRec(st)});
        RecordSet r = db().select("select * from RVDET where NBVRT = ?", {s.nbvrt});
        EXPECT_EQ(r.d("XDET"), c.x);
        EXPECT_EQ(r.d("YDET"), c.y);
    }
}

// The block's NBL is stored in the row's NBBL, and UPD is copied over. Its two components go to
// RVBDET, linked by NBVDET and by the block's part key. Their offsets are exchanged, so DBY
// becomes XDET and DBX becomes YDET. G1LST takes the block's length of 1000 rather than the
// stock's.
TEST_F(Storage, APlacedBlockCarriesItsComponentsWithTheirPositionsExchanged)
{
    const int block = part(1000, 600, 1, {{"CHBL", true}, {"NBL", 7}, {"UPD", 3}});
    part(496, 600, 1, {{"NBBL", block}, {"DBX", 0}, {"DBY", 0}, {"PRIM", "Левая"}});
    part(500, 600, 1, {{"NBBL", block}, {"DBX", 500}, {"DBY", 12}, {"PRIM", "Правая"}});
    const int st = stock(2800, 2070);
    Section s = section();
    StoreStripResult(s, 0, {piece(block, 0, 10, 10)}, {sheetRec(st)});

    RecordSet row = db().select("select * from RVDET where NBVRT = ?", {s.nbvrt});
    ASSERT_EQ(row.count(), 1);
    EXPECT_TRUE(row.b("CHBL"));
    EXPECT_EQ(row.i("NBBL"), 7);
    EXPECT_EQ(row.i("UPD"), 3);
    RecordSet comps = db().select("select * from RVBDET where NBVRT = ? order by NBVBDET", {s.nbvrt});
    ASSERT_EQ(comps.count(), 2);
    // Moves to the second component, which is "Правая".
    comps.next();
    EXPECT_EQ(comps.str("PRIM"), QStringLiteral("Правая"));
    EXPECT_EQ(comps.d("XDET"), 12.0);     // from DBY
    EXPECT_EQ(comps.d("YDET"), 500.0);    // from DBX
    EXPECT_EQ(comps.i("NBVDET"), row.i("NBVDET"));
    EXPECT_EQ(comps.i("NBDET"), block);
    EXPECT_EQ(comps.d("G1LST"), 1000.0);
    EXPECT_EQ(comps.d("NUMD"), row.d("NUMD"));
    EXPECT_EQ(comps.d("NUMPP"), 0.0);
}

// Keys p + 100 and st + 50 name no rows. No part row is stored at all, since the piece on the
// missing stock is dropped too, while one sheet row still is.
TEST_F(Storage, ResultsNamingVanishedRowsAreSkipped)
{
    const int p = part(600, 400, 1);
    const int st = stock(2800, 2070);
    Section s = section();
    StoreStripResult(s, 0, {piece(p + 100, 0), piece(p, 1), piece(p + 100, -1)}, {sheetRec(st), sheetRec(st + 50)});
    EXPECT_EQ(db().scalar("select count(*) from RVDET").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from RVLST").toInt(), 1);
}

TEST_F(Storage, StatisticsOfSheetsAndSection)
{
    // Trim 10 and kerf 4. One of the two 200 × 100 pieces lies on the 1000 × 500 stock; the other
    // goes on the zero-size stock row inserted below.
    db().exec("update RCNF set Lkr = 10, Lrez = 4");
    const int p = part(200, 100, 2);
    const int st = stock(1000, 500, 3);
    db().exec("insert into RLST (G1, G2, TMAT, MAT, G3, CNT, OV, VID) values (0, 0, 'ЛДСП', 'Белый', 16, 1, 0, 1)");
    const int zero = db().scalar("select max(NBLST) from RLST").toInt();
    Section s = section();
    StoreStripResult(s, 0, {piece(p, -1), piece(p, 0), piece(p, 1)}, {sheetRec(st), sheetRec(zero)});
    SectionStatistics(s, 4);

    RecordSet sh = db().select("select * from RVLST where NBVRT = ? order by NUM", {s.nbvrt});
    ASSERT_EQ(sh.count(), 2);
    const double area = 1000.0 * 500.0;
    // The shares are percentages of the sheet area 500000. The piece covers 20000, which is 4%.
    // The cut is the kerf-grown 204 × 104 minus the piece, 1216, which is 0.2432%. The trim is two
    // strips of 10 × 1000 and two of 10 × 480, since the short side loses both trims, totalling
    // 29600, which is 5.92%.
    EXPECT_NEAR(sh.d("SDET"), 100 * 20000 / area, 1e-4);
    EXPECT_NEAR(sh.d("SREZ"), 100 * (204.0 * 104 - 20000) / area, 1e-4);
    EXPECT_NEAR(sh.d("SKR"), 100 * (2 * 10 * 1000 + 2 * 10 * 480.0) / area, 1e-4);
    EXPECT_NEAR(sh.d("SDET") + sh.d("SREZ") + sh.d("SKR") + sh.d("SOST"), 100.0, 1e-3);
    // The piece area 20000 mm² in square metres, and its perimeter 2 × (200 + 100) = 600 mm in
    // metres.
    EXPECT_NEAR(sh.d("PLDET"), 0.02, 1e-6);
    EXPECT_NEAR(sh.d("PRDET"), 0.6, 1e-6);
    EXPECT_NEAR(sh.d("KIM"), 4.0, 1e-4);
    sh.next();
    // A sheet of zero area keeps every statistic at 0 instead of dividing by it.
    EXPECT_EQ(sh.d("G1"), 0.0);            // zero area: left at 0
    EXPECT_EQ(sh.d("SDET"), 0.0);
    EXPECT_EQ(sh.d("KIM"), 0.0);

    RecordSet sec = db().select("select * from RVRT where NBVRT = ?", {s.nbvrt});
    // Two sheets are used. Two are left: the 1000 × 500 row had 3 and used 1, and the zero row had
    // 1 and used it. One piece stays unplaced.
    EXPECT_EQ(sec.d("ISPLST"), 2.0);
    EXPECT_EQ(sec.d("OSTLST"), 2.0);
    EXPECT_EQ(sec.d("OSTDET"), 1.0);
}

TEST_F(Storage, PrepareSectionEmptiesOrDropsTheSection)
{
    const int p = part(600, 400, 1);
    const int st = stock(2800, 2070);
    Section s = section();
    const qint64 first = s.nbvrt;
    StoreStripResult(s, 0, {piece(p, 0)}, {sheetRec(st)});
    EXPECT_EQ(db().scalar("select count(*) from RVDET").toInt(), 1);

    struct Case {
        const char* name;
        bool parts, stock;
        bool sameRow;
        int sections;
    };
    // The cases run in order, and each starts from the section the previous one left. Every
    // PrepareSection empties the stored pieces and sheets. The flags then decide whether the same
    // row is kept, a new row is made, or the row is dropped.
    const Case cases[] = {
        {"recalculated: emptied, same row", true, true, true, 1},
        {"parts without stock: a new row", true, false, false, 1},
        {"no parts: dropped", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Section again = s;
        PrepareSection(again);
        EXPECT_EQ(db().scalar("select count(*) from RVDET").toInt(), 0);
        EXPECT_EQ(db().scalar("select count(*) from RVLST").toInt(), 0);
        PrepareSectionRows(again, c.parts, c.stock);
        EXPECT_EQ(again.nbvrt == first, c.sameRow);
        EXPECT_EQ(db().scalar("select count(*) from RVRT").toInt(), c.sections);
        s = again;
        // A dropped section has no row left to store into.
        if (s.nbvrt)
            StoreStripResult(s, 0, {piece(p, 0)}, {sheetRec(st)});
    }
}

// With no stock for the kind, every top-level part, selected by NBBL = 0, becomes one unplaced row
// carrying its whole count. Rows are numbered in the order of the record set. UPD and CHBL are
// copied, and the block's one component is stored linked to the block's row.
TEST_F(Storage, AllUnplacedForAKindWithoutStockKeepTheirAttributesAndMembers)
{
    const int block = part(600, 400, 3, {{"UPD", 9}, {"CHBL", true}});
    part(300, 400, 1, {{"NBBL", block}});
    part(300, 200, 2);
    Section s = section();
    RecordSet parts = db().select("select * from RDET where NBBL = 0 order by NBDET");
    StoreAllUnplaced(s, parts);
    RecordSet r = db().select("select * from RVDET where NBVRT = ? order by NUMPP", {s.nbvrt});
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.i("CNT"), 3);
    EXPECT_EQ(r.d("NUMPP"), 1.0);
    EXPECT_EQ(r.d("NUMLST"), -1.0);
    EXPECT_EQ(r.i("UPD"), 9);
    EXPECT_TRUE(r.b("CHBL"));
    EXPECT_EQ(db().scalar("select count(*) from RVBDET where NBVDET = ?", {r.i("NBVDET")}).toInt(), 1);
    r.next();
    EXPECT_EQ(r.d("NUMD"), 2.0);
    EXPECT_EQ(r.i("CNT"), 2);
}

} // namespace
