// Remnants found on laid-out sheets.

#include "common/Database.h"
#include "cutting/Remnants.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

// Compares every field with exact floating equality, so expected remnants must match the stored
// coordinates to the last bit; the values used here are whole millimetres.
struct Rect {
    double x, y, w, h;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Lets gtest print a failing remnant as "(x,y wxh)" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

// Each test gets a fresh database. SetUp stores one variant and one section with trim 10 and kerf
// 4, and keeps the section id that sheet(), piece() and remnants() all key their rows on.
class Remnants : public ::testing::Test {
protected:
    test::TestDb t;
    qint64 section = 0;
    const Database& db() { return t.db(); }

    void SetUp() override
    {
        const qint64 nbvr = RowWriter(db(), "RVR", {"VNAME", "OV"}).insert({"V", 0});
        section = RowWriter(db(), "RVRT", {"VNAME", "TMAT", "MAT", "G3", "LKR", "LREZ", "NBVR", "OV"})
                      .insert({"V", "ЛДСП", "Белый", 16, 10, 4, nbvr, 0});
    }
    void settings(double minSize, double minS)
    {
        // Updates every RCNF row, so the thresholds apply to all later extractions in the test.
        db().exec("update RCNF set MinSize = ?, MinS = ?", {minSize, minS});
    }
    void trimAndKerf(double lkr, double lrez)
    {
        // Rewrites LKR and LREZ on every RVRT row; only the one section from SetUp exists.
        db().exec("update RVRT set LKR = ?, LREZ = ?", {lkr, lrez});
    }
    void sheet(int num, double g1, double g2)
    {
        RowWriter(db(), "RVLST", {"NUM", "G1", "G2", "G3", "TMAT", "MAT", "NLS", "NBVRT"})
            .insert({num, g1, g2, 16, "ЛДСП", "Белый", "W980", section});
    }
    void piece(int num, double x, double y, double w, double h)
    {
        // The static counter persists across tests in the process, so NUMD values are unique but
        // not predictable; tests compare against max(NUMD) rather than fixed numbers. NBDET = 100
        // + numd is never 0, which keeps pieces apart from remnant rows.
        static int numd = 0;
        ++numd;
        RowWriter(db(), "RVDET", {"NUMLST", "XDET", "YDET", "G1DET", "G2DET", "NBDET", "NUMD", "NBVRT", "CNT"})
            .insert({num, x, y, w, h, 100 + numd, numd, section, 1});
    }
    std::vector<Rect> remnants(int num)
    {
        std::vector<Rect> out;
        // Remnant rows are the ones with NBDET = 0, returned in the order of the numbers they were
        // given.
        RecordSet rs = db().select("select * from RVDET where NBDET = 0 and NBVRT = ? and NUMLST = ? order by NUMD",
                                   {section, num});
        for (rs.first(); !rs.eof(); rs.next())
            out.push_back({rs.d("XDET"), rs.d("YDET"), rs.d("G1DET"), rs.d("G2DET")});
        return out;
    }
};

TEST_F(Remnants, AnEmptySheetIsOneRemnantOfItsUsableArea)
{
    settings(50, 0);
    sheet(1, 2800, 2070);
    // Both cuts run on the same sheet; the second run must replace the first run's rows, not add
    // to them.
    for (RemnantCut cut : {RemnantCut::Across, RemnantCut::Along}) {
        EXPECT_EQ(ExtractRemnants(db(), section, 1, cut), 1);
        // The usable area is the sheet less the trim of 10 on each side: 2800 - 20 = 2780 and 2070
        // - 20 = 2050, starting at (10, 10).
        EXPECT_EQ(remnants(1), (std::vector<Rect>{{10, 10, 2780, 2050}}));
    }
    RecordSet r = db().select("select * from RVDET where NBDET = 0");
    ASSERT_EQ(r.count(), 1);   // a second run replaces the first one's rows
    EXPECT_EQ(r.str("NZ"), QStringLiteral("Остаток"));
    EXPECT_EQ(r.str("PRIM"), QStringLiteral("Остаток на листе № 1"));
    EXPECT_EQ(r.str("UTK"), QString("000000000"));
    EXPECT_EQ(r.str("NLS"), QString("W980"));
    EXPECT_EQ(r.d("G1LST"), 2800.0);
    EXPECT_EQ(r.d("NUMPP"), 0.0);
    EXPECT_EQ(r.i("CNT"), 1);
}

TEST_F(Remnants, OnePieceInTheCornerAcrossAndAlong)
{
    // A 1000 x 500 sheet, trim 10, kerf 4, one piece 600 x 300 in the corner.
    settings(50, 0);
    sheet(1, 1000, 500);
    piece(1, 10, 10, 600, 300);
    // Across: strips at X 6, 10, 610, 614; the strip 10..610 is free above
    // the piece, 614.. is free over the whole width.
    EXPECT_EQ(ExtractRemnants(db(), section, 1, RemnantCut::Across), 2);
    // The piece ends at y 310; plus kerf 4 gives 314, and up to 490 gives height 176. Right of the
    // piece, 610 + 4 = 614, and up to 990 gives width 376, height 480.
    EXPECT_EQ(remnants(1), (std::vector<Rect>{{10, 314, 600, 176}, {614, 10, 376, 480}}));
    // Along: the strip 10..310 is free right of the piece, 314.. over the
    // whole length.
    EXPECT_EQ(ExtractRemnants(db(), section, 1, RemnantCut::Along), 2);
    EXPECT_EQ(remnants(1), (std::vector<Rect>{{614, 10, 376, 300}, {10, 314, 980, 176}}));
}

TEST_F(Remnants, SizeThresholds)
{
    // Leaves a free band 30 mm high above a full-length piece.
    struct Case {
        const char* name;
        double minSize, minS;
        int kept;
    };
    // The band is 1000 x 30 mm, an area of 0.03. A MinSize of 5 becomes 20, so the band is kept; a
    // side equal to MinSize is dropped, so only a strictly larger side passes.
    const Case cases[] = {
        {"MinSize below 10 counts as 20", 5, 0, 1},
        {"a side equal to the minimum is not kept", 30, 0, 0},
        {"just above the minimum", 29, 0, 1},
        {"area below MinS", 5, 0.031, 0},
        {"area at MinS", 5, 0.03, 1},
    };
    sheet(1, 1000, 500);
    trimAndKerf(0, 0);
    // With zero trim and kerf, the free band is exactly 500 - 470 = 30 high.
    piece(1, 0, 0, 1000, 470);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings(c.minSize, c.minS);
        EXPECT_EQ(ExtractRemnants(db(), section, 1, RemnantCut::Across), c.kept);
    }
    settings(5, 0);
    ExtractRemnants(db(), section, 1, RemnantCut::Across);
    EXPECT_EQ(remnants(1), (std::vector<Rect>{{0, 470, 1000, 30}}));
}

TEST_F(Remnants, NumbersContinueAfterTheHighestInTheSection)
{
    settings(50, 0);
    sheet(1, 1000, 500);
    sheet(2, 1000, 500);
    piece(1, 10, 10, 600, 300);
    piece(2, 10, 10, 300, 300);
    // This is read before extraction, because the remnants are numbered after the highest NUMD
    // already present.
    const double highest = db().scalar("select max(NUMD) from RVDET").toDouble();
    ASSERT_EQ(ExtractRemnants(db(), section, 1, RemnantCut::Across), 2);
    ASSERT_EQ(ExtractRemnants(db(), section, 2, RemnantCut::Across), 2);
    RecordSet rs = db().select("select NUMD, NUMLST from RVDET where NBDET = 0 order by NUMD");
    ASSERT_EQ(rs.count(), 4);
    for (rs.first(); !rs.eof(); rs.next()) {
        // The first two rows are expected to come from sheet 1, and with highest + 1 + recNo the
        // first row gets highest + 1.
        EXPECT_EQ(rs.d("NUMD"), highest + 1 + rs.recNo());
        EXPECT_EQ(rs.d("NUMLST"), rs.recNo() < 2 ? 1.0 : 2.0);
    }
}

TEST_F(Remnants, ManyPiecesNeedMoreThanAFixedTable)
{
    // 400 narrow pieces in a row give 800 cut coordinates: every strip keeps
    // the free band above its pieces, and the sheet's end is free.
    settings(10, 0);
    trimAndKerf(0, 0);
    sheet(1, 10000, 200);
    // The pieces are 12 wide on a 25 step. That leaves 400 bands above the pieces and 400 free
    // strips 13 wide (399 gaps plus the sheet's end), 800 remnants in all, each wider than MinSize
    // 10.
    for (int i = 0; i < 400; ++i)
        piece(1, i * 25, 0, 12, 100);
    const int n = ExtractRemnants(db(), section, 1, RemnantCut::Across);
    EXPECT_EQ(n, 800);
}

} // namespace
