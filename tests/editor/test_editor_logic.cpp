// The editor's logic without windows: loading a section into the working
// tables, remnants, strips, placing, turning, blanks, the overlap check,
// blocks, undo and redo, and saving.

#include "EditorFixture.h"

#include "common/DialogService.h"
#include "editor/EditorGeometry.h"

#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::editor;

namespace {

// Keeps only rows that report isRemnant; pieces with true as its second argument is the call that
// returns them together with the parts.
std::vector<RectMm> remnantsOf(Session& s, int num)
{
    std::vector<RectMm> out;
    for (const Piece& p : s.pieces(num, true))
        if (p.isRemnant())
            out.push_back(p.rect());
    return out;
}

// Compares all four fields exactly, so a remnant off by any amount does not match.
bool has(const std::vector<RectMm>& v, RectMm r)
{
    for (const RectMm& x : v)
        if (x.x == r.x && x.y == r.y && x.w == r.w && x.h == r.h)
            return true;
    return false;
}

// ---------------------------------------------------------------- loading

TEST(EditorLoad, StoreRowsSheetsAndBlankMark)
{
    // The unplaced row of count 3 becomes three store pieces numbered 1 to 3, and each note loses
    // the mark together with the space before it. The placed part is numbered after them, as 4.
    test::EditorFixture f;
    f.sheet(1, 7);
    f.piece(1, 11, 10, 10, 600, 400);
    f.piece(-1, 17, 0, 0, 300, 200, 3, {{"PRIM", "Полка (НРД)"}});
    f.stock(5);   // stock kind 1 ... is the key of this row
    Session& s = f.load();

    const QVector<Piece> store = s.storePieces();
    ASSERT_EQ(store.size(), 3);
    QList<double> numbers;
    for (const Piece& p : store) {
        EXPECT_EQ(p.prim, "Полка");   // the mark goes with the space before it
        numbers << p.numd;
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<double>{1, 2, 3}));   // unplaced rows come first, numbered on
    EXPECT_EQ(s.pieces(1, false).first().numd, 4);

    // Sheet 1, the block field with the last sheet's size, the free stock.
    const QVector<Sheet> sheets = s.sheets();
    ASSERT_GE(sheets.size(), 3);
    EXPECT_EQ(sheets[0].num, 1);
    EXPECT_TRUE(sheets[0].ch);
    EXPECT_EQ(sheets[1].num, kBlockField);
    EXPECT_EQ(sheets[1].g1, 2800);
    // Only the section's own sheet counts as an editor sheet, not the block field or the free
    // stock.
    EXPECT_EQ(s.editorSheets().size(), 1);
    // Trim and kerf come from the section's LKR 10 and LREZ 4, and method 0 gives cross strips.
    EXPECT_EQ(s.trim(), 10);
    EXPECT_EQ(s.kerf(), 4);
    EXPECT_EQ(s.direction(), Direction::Cross);
}

// The number of free rows is the unused count of the stock kind, but never fewer than one. So 5
// used of 5 gives 1, 2 used of 5 gives 3, and 0 used of 1 gives 1.
TEST(EditorLoad, FreeSheetRowsAtLeastOnePerStockKind)
{
    struct Case {
        int stockCount, used, freeRows;
    } cases[] = {{5, 5, 1}, {5, 2, 3}, {1, 0, 1}};
    for (const Case& c : cases) {
        test::EditorFixture f;
        const qint64 kind = f.stock(c.stockCount);
        for (int n = 1; n <= c.used; ++n)
            f.sheet(n, kind);
        Session& s = f.load();
        const QVector<Sheet> free = s.freeSheets();
        ASSERT_EQ(free.size(), c.freeRows) << c.stockCount << " " << c.used;
        EXPECT_EQ(free.first().num, c.used + 1);   // numbers continue after the section's sheets
        EXPECT_EQ(free.first().nblst, kind);
        EXPECT_EQ(free.first().g1, 2800);
    }
}

TEST(EditorLoad, MethodSelectsTheStripDirection)
{
    // Method 0 gives cross strips; methods 1 and 2 both give strips along.
    for (auto [method, dir] : {std::pair{0, Direction::Cross}, {1, Direction::Along}, {2, Direction::Along}}) {
        test::EditorFixture f(method);
        EXPECT_EQ(f.load().direction(), dir) << method;
    }
}

// A row with CHBL set, plus one RVBDET row pointing at it through NBVDET, loads as a block with
// one member.
TEST(EditorLoad, BlockMembersFollowTheirBlock)
{
    test::EditorFixture f;
    f.sheet(1);
    const qint64 block = f.piece(1, 1, 10, 10, 1004, 300, 1, {{"CHBL", true}, {"NBBL", 1}});
    RowWriter(f.db(), "RVBDET", {"NBVDET", "NBVRT", "NP", "G1DET", "G2DET", "XDET", "YDET"})
        .insert({block, f.nbvrt, 5, 500, 300, 0, 0});
    Session& s = f.load();
    const Piece b = s.pieces(1, false).first();
    EXPECT_TRUE(b.block);
    EXPECT_EQ(s.memberCount(b.key), 1);
}

// With NBVRT pointing at no section, load throws DbError, and the static failure message ends with
// the failing query in brackets.
TEST(EditorLoad, MissingSectionFailsWithTheMessage)
{
    test::EditorFixture f;
    f.db().exec("update RCNF set NBVRT = 999");
    Session s(f.db());
    EXPECT_THROW(s.load(), DbError);
    EXPECT_TRUE(Session::loadFailureMessage().startsWith("Нельзя открыть"));
    EXPECT_TRUE(Session::loadFailureMessage().endsWith("[select * from RZDET]"));
}

// ---------------------------------------------------------------- remnants and strips

TEST(EditorRemnants, EmptySheetAndOnePart)
{
    // The empty 2800 x 2070 sheet, less trim 10 on each side, leaves one remnant of 2780 x 2050. A
    // 600 x 400 part at (10, 10) plus kerf 4 leaves two remnants. One lies above it, from y 414
    // and 2050 - 404 = 1646 high. The other lies to its right, from x 614 and 2790 - 614 = 2176
    // wide.
    test::EditorFixture f;
    f.sheet(1);
    f.sheet(2);
    f.piece(2, 11, 10, 10, 600, 400);
    Session& s = f.load();
    s.setMin10(true);
    s.recomputeRemnants(1);
    const auto empty = remnantsOf(s, 1);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(has(empty, {10, 10, 2780, 2050}));

    s.recomputeRemnants(2);
    const auto one = remnantsOf(s, 2);
    EXPECT_EQ(one.size(), 2u);
    EXPECT_TRUE(has(one, {10, 414, 600, 1646}));
    EXPECT_TRUE(has(one, {614, 10, 2176, 2050}));
    // Remnant rows say what they are.
    for (const Piece& p : s.pieces(2, true)) {
        if (p.isRemnant()) {
            EXPECT_EQ(p.prim, "Остаток на листе № 2");
        }
    }
}

TEST(EditorRemnants, SizeRules)
{
    // A part from x 10 of width w leaves an end rectangle 2776 - w wide.
    for (auto [w, kept] : {std::pair{2765.0, true}, {2766.0, false}}) {
        test::EditorFixture f;
        f.sheet(1);
        // The part fills the height, so only the end rectangle beside it can remain. w 2765 leaves
        // 11 mm, which is kept; w 2766 leaves 10 mm, which is dropped despite MinSize 50.
        f.piece(1, 11, 10, 10, w, 2050);
        f.db().exec("update RCNF set MinSize = 50, MinS = 1");
        Session& s = f.load();
        s.setMin10(true);   // 11 wide is a remnant, 10 wide is not, whatever the settings say
        s.recomputeRemnants(1);
        bool end = false;
        for (const RectMm& r : remnantsOf(s, 1))
            end = end || r.x == 14 + w;
        EXPECT_EQ(end, kept) << w;
    }
    // MinS 0.1 drops a 300 x 300 rectangle.
    test::EditorFixture f;
    // Trim 10 on a 320 x 320 sheet leaves a 300 x 300 rectangle of 90 000 mm². MinS 0.1 drops it
    // and 0.08 keeps it.
    f.sheet(1, 1, 320, 320);
    f.db().exec("update RCNF set MinSize = 10, MinS = 0.1");
    Session& s = f.load();
    s.recomputeRemnants(1);
    EXPECT_TRUE(remnantsOf(s, 1).empty());
    f.db().exec("update RCNF set MinS = 0.08");
    // The second check uses a session loaded after the settings change.
    Session s2(f.db());
    s2.load();
    s2.recomputeRemnants(1);
    EXPECT_EQ(remnantsOf(s2, 1).size(), 1u);
}

TEST(EditorRemnants, CoordinatesEqualAsTextCountOnce)
{
    // The two X values differ only in the third decimal, and both lie within 0.01 of 10.12; RPR
    // gets a single row for them.
    test::EditorFixture f;
    f.sheet(1);
    f.piece(1, 11, 10.121, 10, 500, 400);
    f.piece(1, 12, 10.124, 500, 500, 400);
    Session& s = f.load();
    s.setMin10(true);
    s.recomputeRemnants(1);
    EXPECT_EQ(f.db().scalar("select count(*) from RPR where abs(KDRX - 10.12) < 0.01").toInt(), 1);
}

// This uses length 2800, trim 10 and kerf 4, and with no rows one strip covers 10 to 2790. A strip
// is as wide as the widest part starting at its position, so parts at x 10 of widths 600 and 700
// make strip 1 700 wide. The part at 714 makes strip 2, and the rest starts at 714 + 300 + 4 =
// 1018 and is 2790 - 1018 = 1772 wide. A part at x 0 leaves a rest from 504 that is 2286 wide.
TEST(EditorStrips, StartsWidthsAndTheRest)
{
    struct Case {
        QVector<StripRow> rows;
        QVector<Strip> expected;
    } cases[] = {
        {{}, {{10, 2780, 1}}},
        {{{10, 10, 600, 400}, {10, 500, 700, 400}, {714, 10, 300, 300}},
         {{10, 700, 1}, {714, 300, 2}, {1018, 1772, 3}}},
        {{{0, 0, 500, 100}}, {{0, 500, 1}, {504, 2286, 2}}},
    };
    for (const Case& c : cases) {
        const QVector<Strip> got = buildStrips(c.rows, Direction::Cross, 2800, 10, 4);
        ASSERT_EQ(got.size(), c.expected.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, c.expected[i].start);
            EXPECT_EQ(got[i].width, c.expected[i].width);
            EXPECT_EQ(got[i].number, c.expected[i].number);
        }
    }
    // Along the width the same with Y.
    const QVector<Strip> along = buildStrips({{10, 10, 600, 400}}, Direction::Along, 2070, 10, 4);
    // Along uses Y and the 2070 side: the rest begins at 10 + 400 + 4 = 414 and is 2060 - 414 =
    // 1646 wide.
    ASSERT_EQ(along.size(), 2);
    EXPECT_EQ(along[1].start, 414);
    EXPECT_EQ(along[1].width, 1646);
}

TEST(EditorStore, CascadesStacksAndRows)
{
    // Pieces of equal width cascade by 5 in each direction. Another width opens a stack right of
    // the last cascaded piece, at 7 + 40 = 47. A piece that would pass the width 100 starts a row
    // below the lowest bottom so far, at 7 + 30 = 37.
    const QVector<QPoint> p = storeLayout({{40, 30}, {40, 30}, {20, 10}, {50, 20}, {30, 10}}, 100);
    EXPECT_EQ(p[0], QPoint(2, 2));
    EXPECT_EQ(p[1], QPoint(7, 7));     // same width: a cascade
    EXPECT_EQ(p[2], QPoint(47, 0));    // another width: a new stack
    EXPECT_EQ(p[3], QPoint(2, 37));    // beyond the right edge: a new row under the tallest
    EXPECT_EQ(p[4], QPoint(52, 37));
}

// ---------------------------------------------------------------- placing

TEST(EditorPlacing, EqualPartLandsInEveryCornerLongerIsRefused)
{
    // A part the same size as the remnant lands at the remnant's origin from any corner. For 100 x
    // 100, corner 1 puts it at y 10 + 400 - 100 = 310, and corner 4 puts it at x 614 + 600 - 100 =
    // 1114.
    const RectMm remnant{614, 10, 600, 400};
    for (int corner = 1; corner <= 4; ++corner)
        EXPECT_EQ(cornerPosition(remnant, 600, 400, corner), QPointF(614, 10)) << corner;
    EXPECT_EQ(cornerPosition(remnant, 100, 100, 1), QPointF(614, 310));
    EXPECT_EQ(cornerPosition(remnant, 100, 100, 4), QPointF(1114, 10));

    Piece part;
    part.w = 600;
    part.h = 400;
    Piece r;
    r.w = 600;
    r.h = 400;
    r.numlst = 1;
    // fitsRemnant needs both sides no larger than the remnant's, so a width of 601 against 600 is
    // refused.
    EXPECT_TRUE(Session::fitsRemnant(part, r));
    part.w = 601;
    EXPECT_FALSE(Session::fitsRemnant(part, r));
    part.w = 100;
    part.block = true;
    r.numlst = kBlockField;
    EXPECT_FALSE(Session::fitsRemnant(part, r));   // a block never goes into the block field
}

TEST(EditorPlacing, PlaceSendToStoreAndTheOverlapRule)
{
    test::EditorFixture f;
    f.sheet(1);
    f.piece(1, 11, 10, 10, 600, 400);
    f.piece(-1, 12, 0, 0, 600, 400);
    Session& s = f.load();
    const qint64 key = s.storePieces().first().key;
    // The store part may not overlap the laid part, enter the trim below x 10, or pass the far
    // edge, since 2200 + 600 = 2800 exceeds 2790. A refused place leaves the sheet as it was. x
    // 614 = 10 + 600 + 4 lies just past the laid part and its kerf.
    EXPECT_FALSE(s.canPlace(key, 1, 300, 10));     // over the laid part
    EXPECT_FALSE(s.canPlace(key, 1, 5, 500));      // into the trim
    EXPECT_FALSE(s.canPlace(key, 1, 2200, 10));    // beyond the far trim
    EXPECT_FALSE(s.place(key, 1, 300, 10));
    EXPECT_EQ(s.pieces(1, false).size(), 1);
    EXPECT_TRUE(s.place(key, 1, 614, 10));         // touching edges is fine
    EXPECT_EQ(s.pieces(1, false).size(), 2);
    EXPECT_TRUE(s.storePieces().isEmpty());
    s.sendToStore(key);
    EXPECT_EQ(s.storePieces().size(), 1);
}

// freePosition with scale 9 maps the outline corner (40, 45) to x 614 + 9 * 40 = 974 and y 10 + 9
// * 45 = 415.
TEST(EditorPlacing, FreeModeOutline)
{
    // Centred on the pointer, kept inside the rectangle.
    EXPECT_EQ(freeOutline(50, 50, 20, 10, 100, 100), QPoint(40, 45));
    // The outline is centred on the pointer, so (50, 50) gives 50 - 10 = 40 and 50 - 5 = 45. It is
    // clamped to 0 and to 100 - 20 = 80 and 100 - 10 = 90.
    EXPECT_EQ(freeOutline(2, 2, 20, 10, 100, 100), QPoint(0, 0));
    EXPECT_EQ(freeOutline(99, 99, 20, 10, 100, 100), QPoint(80, 90));
    // Back to millimetres, origin at the bottom left.
    EXPECT_EQ(freePosition({614, 10, 900, 900}, 9, QPoint(40, 45), 100, 10), QPointF(614 + 360, 10 + 9 * 45));
    // Corners by quadrant: 1 for low x and low y, 2 for low x and high y, 3 for high x and low y,
    // and 4 when both are high.
    EXPECT_EQ(cornerUnderPointer(10, 10, 100, 100), 1);
    EXPECT_EQ(cornerUnderPointer(10, 90, 100, 100), 2);
    EXPECT_EQ(cornerUnderPointer(90, 10, 100, 100), 3);
    EXPECT_EQ(cornerUnderPointer(90, 90, 100, 100), 4);
}

TEST(EditorPlacing, OverlapCheckNamesBothAndSendsTheFirstToTheStore)
{
    test::EditorFixture f;
    // LKR 0 lets both parts sit at (0, 0) on sheet 3, overlapping. overlapCheck returns 1, shows
    // one message and moves the first part in the table, numbered 1, to the store.
    f.db().exec("update RVRT set LKR = 0");
    f.sheet(1);
    f.sheet(2);
    f.sheet(3);
    f.piece(3, 11, 0, 0, 600, 400);
    f.piece(3, 12, 0, 0, 300, 200);
    Session& s = f.load();
    RecordingDialogService d;
    ScopedDialogService scope(d);
    EXPECT_EQ(s.overlapCheck(), 1);
    ASSERT_EQ(d.shown.size(), 1);
    EXPECT_EQ(d.shown[0], "Найдено наложение. Детали №-2и №-1. Последняя отправлена в \"МАГАЗИН\"");
    ASSERT_EQ(s.storePieces().size(), 1);
    EXPECT_EQ(s.storePieces().first().numd, 1);   // the first in the table
    EXPECT_EQ(s.pieces(3, false).size(), 1);
}

// ---------------------------------------------------------------- turning, blanks

TEST(EditorTurning, SidesCodeGrainAndTexture)
{
    // Turning a store part swaps G1DET with G2DET and KB with KE, sets ORN from 0 to 1, and copies
    // PAC into PAD; GP1 stays 401. PRE swaps between G1 and G2, and an empty PRE becomes G1. In
    // UTK the characters in places 2 to 5 are reversed, so 1234567 gives 1543267, and longer codes
    // keep their tail. A code shorter than seven becomes 0000000.
    struct Case {
        QString utk, pre;
        QString utkAfter, preAfter;
    } cases[] = {
        {"1234567", "G2", "1543267", "G1"},
        {"12", "G1", "0000000", "G2"},
        {"123456789", "", "154326789", "G1"},
    };
    for (const Case& c : cases) {
        test::EditorFixture f;
        f.piece(-1, 11, 0, 0, 600, 400, 1,
                {{"UTK", c.utk}, {"PRE", c.pre}, {"GP1", 601}, {"GP2", 401}, {"KB", 2}, {"KE", 0.4}, {"ORN", 0},
                 {"PAC", "паз"}});
        Session& s = f.load();
        const qint64 key = s.storePieces().first().key;
        ASSERT_TRUE(s.turn(key));
        RecordSet rs = f.db().select("select * from RZDET where NBZDET = ?", {key});
        EXPECT_EQ(rs.str("UTK"), c.utkAfter);
        EXPECT_EQ(rs.str("PRE"), c.preAfter);
        EXPECT_EQ(rs.d("G1DET"), 400);
        EXPECT_EQ(rs.d("G2DET"), 600);
        EXPECT_EQ(rs.d("GP1"), 401);
        EXPECT_EQ(rs.d("KB"), 0.4);
        EXPECT_EQ(rs.d("KE"), 2);
        EXPECT_EQ(rs.str("PAD"), "паз");
        EXPECT_EQ(rs.i("ORN"), 1);
    }
    // Only a part of the store turns.
    test::EditorFixture f;
    f.sheet(1);
    f.piece(1, 11, 10, 10, 600, 400);
    Session& s = f.load();
    EXPECT_FALSE(s.turn(s.pieces(1, false).first().key));
}

TEST(EditorBlanks, AddAndDeleteOnlyBlanks)
{
    test::EditorFixture f;
    f.sheet(1);
    f.piece(1, 11, 10, 10, 600, 400);
    Session& s = f.load();
    RecordingDialogService d;
    ScopedDialogService scope(d);

    // Order parts are never deleted; the refusal shows a message.
    EXPECT_FALSE(s.deletePiece(s.pieces(1, false).first().key));
    EXPECT_EQ(d.shown.last(), "Нельзя удалять детали");

    // A blank goes to the store with NUMLST -1, NBDET -1 and a zero edge code; its first argument
    // becomes G1DET.
    const qint64 blank = s.addBlank(700, 300);
    RecordSet rs = f.db().select("select * from RZDET where NBZDET = ?", {blank});
    EXPECT_EQ(rs.i("NUMLST"), -1);
    EXPECT_EQ(rs.i("NBDET"), -1);
    EXPECT_EQ(rs.str("NZ"), "Склад");
    EXPECT_EQ(rs.str("PRIM"), "Заготовка");
    EXPECT_EQ(rs.str("UTK"), "0000000");
    EXPECT_EQ(rs.d("G1DET"), 700);
    EXPECT_EQ(rs.d("NUMD"), 1);   // the rows there were before it

    // Queued answers drive the confirmation: No keeps the blank and Yes deletes it.
    d.answers = {Answer::No};
    EXPECT_FALSE(s.deletePiece(blank));
    EXPECT_EQ(d.shown.last(), "Вы действительно хотите удалить эту заготовку?");
    EXPECT_TRUE(s.piece(blank).has_value());
    d.answers = {Answer::Yes};
    EXPECT_TRUE(s.deletePiece(blank));
    EXPECT_FALSE(s.piece(blank).has_value());
}

// ---------------------------------------------------------------- blocks

TEST(EditorBlocks, MakeFitFinishAndPlace)
{
    test::EditorFixture f;
    f.sheet(1);
    f.piece(-1, 11, 0, 0, 500, 300);
    f.piece(-1, 12, 0, 0, 500, 300);
    Session& s = f.load();
    // Asking for a block kerf of 80 returns 50; the block then uses kerf 4.
    EXPECT_EQ(s.setBlockKerf(80), 50);
    s.setBlockKerf(4);
    ASSERT_TRUE(s.createBlock(1));
    EXPECT_EQ(s.blockState().number, 1);
    EXPECT_EQ(s.sheet(kBlockField)->g1, 2800);
    const QVector<Piece> store = s.storePieces();
    // The two 500 x 300 parts lie side by side at x 10 and at 514 = 10 + 500 + 4.
    ASSERT_TRUE(s.place(store[0].key, kBlockField, 10, 10));
    ASSERT_TRUE(s.place(store[1].key, kBlockField, 514, 10));
    // fitField shrinks the field to the content plus trim, 1004 + 20 = 1024 by 300 + 20 = 320. The
    // finished block is 1004 x 300.
    ASSERT_TRUE(s.fitField());
    EXPECT_EQ(s.sheet(kBlockField)->g1, 1024);
    EXPECT_EQ(s.sheet(kBlockField)->g2, 320);
    ASSERT_TRUE(s.finishBlock());
    const std::optional<Piece> block = s.blockInField();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->w, 1004);
    EXPECT_EQ(block->h, 300);
    EXPECT_EQ(block->prim, "Новый Блок");
    EXPECT_EQ(block->nbdet, -1);   // no order part stands behind it
    RecordingDialogService d;
    ScopedDialogService scope(d);
    EXPECT_FALSE(s.deletePiece(block->key));   // blocks go with the block field's "Удалить"
    EXPECT_EQ(d.shown.last(), "Нельзя удалять детали");
    EXPECT_EQ(block->nz, "З1");
    // Members are stored relative to the block, the first at (0, 0) and the second at x 504.
    RecordSet m = f.db().select("select * from RZBDET where NBZDET = ? order by XDET", {block->key});
    ASSERT_EQ(m.count(), 2);
    EXPECT_EQ(m.d("XDET"), 0);
    EXPECT_EQ(m.d("YDET"), 0);
    EXPECT_EQ(m.i("NUMLST"), 3);
    m.next();
    EXPECT_EQ(m.d("XDET"), 504);
    EXPECT_TRUE(s.pieces(kBlockField, true).size() == 1);   // only the block is left in the field

    // The block goes onto the sheet like a part; the next block is number 2.
    ASSERT_TRUE(s.place(block->key, 1, 10, 10));
    s.showBlockField(true);
    ASSERT_TRUE(s.createBlock(1));
    EXPECT_EQ(s.blockState().number, 2);
}

// An existing block with two members is loaded and opened. putBlockIntoField and changeBlock lay
// the members out at the field's inner corner, so the second lands at 10 + 504 = 514. The block
// row itself moves to kHiddenBlock, and finishBlock keeps the block's key.
TEST(EditorBlocks, ChangeAndDeleteWithMembersMovedOut)
{
    test::EditorFixture f;
    f.sheet(1);
    const qint64 block = f.piece(1, 1, 10, 10, 1004, 300, 1, {{"CHBL", true}, {"NBBL", 1}});
    RowWriter(f.db(), "RVBDET", {"NBVDET", "NBVRT", "NP", "NZ", "NBDET", "G1DET", "G2DET", "XDET", "YDET"})
        .insert({block, f.nbvrt, 5, "З1", 21, 500, 300, 0, 0});
    RowWriter(f.db(), "RVBDET", {"NBVDET", "NBVRT", "NP", "NZ", "NBDET", "G1DET", "G2DET", "XDET", "YDET"})
        .insert({block, f.nbvrt, 6, "З1", 22, 500, 300, 504, 0});
    Session& s = f.load();
    const qint64 key = s.pieces(1, false).first().key;
    ASSERT_TRUE(s.putBlockIntoField(key));
    ASSERT_TRUE(s.changeBlock());
    const QVector<Piece> inField = s.pieces(kBlockField, false);
    ASSERT_EQ(inField.size(), 2);
    EXPECT_EQ(inField[1].x, 514);   // members lie at the field's inner corner
    EXPECT_EQ(s.piece(key)->numlst, kHiddenBlock);
    ASSERT_TRUE(s.finishBlock());
    EXPECT_EQ(s.blockInField()->key, key);
    EXPECT_EQ(s.memberCount(key), 2);

    RecordingDialogService d;
    ScopedDialogService scope(d);
    // Two Yes answers confirm the deletion and move both members to the store, leaving RZBDET
    // empty.
    d.answers = {Answer::Yes, Answer::Yes};
    ASSERT_TRUE(s.deleteBlock());
    EXPECT_EQ(d.shown, (QStringList{"Вы действительно хотите удалить блок?",
                                    "Этот блок содержит детали. Переместить их в неразмещенные?"}));
    EXPECT_FALSE(s.piece(key));
    EXPECT_EQ(s.storePieces().size(), 2);
    EXPECT_EQ(f.db().scalar("select count(*) from RZBDET").toInt(), 0);
}

// ---------------------------------------------------------------- undo

TEST(EditorUndo, PlacementTurnAndBlockChangeReturnTheWorkingTables)
{
    // Each step is checked against text snapshots of the working tables. After a placement
    // followed by a remnant recompute, a single undo returns the tables to start.
    test::EditorFixture f;
    f.sheet(1);
    f.piece(1, 11, 10, 10, 600, 400);
    f.piece(-1, 12, 0, 0, 500, 300);
    f.piece(-1, 13, 0, 0, 500, 300);
    Session& s = f.load();
    s.recomputeRemnants(1);
    const QStringList start = f.workingRows();
    const qint64 part = s.storePieces().first().key;

    ASSERT_TRUE(s.place(part, 1, 614, 10));
    s.recomputeRemnants(1);
    const QStringList placed = f.workingRows();
    s.undo();
    EXPECT_EQ(f.workingRows(), start);
    s.redo();
    EXPECT_EQ(f.workingRows(), placed);
    s.undo();

    ASSERT_TRUE(s.turn(part));
    EXPECT_NE(f.workingRows(), start);
    s.undo();
    EXPECT_EQ(f.workingRows(), start);

    ASSERT_TRUE(s.createBlock(1));
    const QStringList opened = f.workingRows();
    const QVector<Piece> store = s.storePieces();
    ASSERT_TRUE(s.place(store[0].key, kBlockField, 10, 10));
    ASSERT_TRUE(s.finishBlock());
    EXPECT_FALSE(s.blockState().editing);
    s.undo();   // the block is open again, its part in the field
    EXPECT_TRUE(s.blockState().editing);
    // The second undo takes back the placement into the field and the third takes back the block's
    // creation. Nothing is left to undo, since the earlier steps were already undone.
    s.undo();
    EXPECT_EQ(f.workingRows(), opened);
    s.undo();
    EXPECT_EQ(f.workingRows(), start);
    EXPECT_FALSE(s.blockState().editing);
    EXPECT_FALSE(s.canUndo());
}

// ---------------------------------------------------------------- saving

TEST(EditorSave, UnplacedMarkStandsOnceWithinThirtyCharacters)
{
    // withUnplacedMark adds the mark exactly once: a doubled space before it collapses and text
    // after it is dropped. A long note is cut so the whole is at most 30 characters, which is 24
    // kept plus the 6 of the mark. Applying it twice changes nothing, and withoutUnplacedMark
    // removes the mark and everything after it.
    struct Case {
        const char* stored;
        const char* saved;
    };
    const Case cases[] = {
        {"Полка", "Полка (НРД)"},
        {"Полка (НРД)", "Полка (НРД)"},
        {"Полка  (НРД)", "Полка (НРД)"},            // grown by an earlier save
        {"Полка (НРД) мало листов", "Полка (НРД)"}, // the run's reason
        {"", " (НРД)"},
        {"Боковина левая нижняя длинная 1", "Боковина левая нижняя дл (НРД)"},
    };
    for (const Case& c : cases) {
        const QString saved = editor::withUnplacedMark(QString::fromUtf8(c.stored));
        EXPECT_EQ(saved, QString::fromUtf8(c.saved)) << c.stored;
        EXPECT_LE(saved.size(), 30);
        EXPECT_EQ(editor::withUnplacedMark(saved), saved) << c.stored;
    }
    EXPECT_EQ(editor::withoutUnplacedMark(QStringLiteral("Полка (НРД)")), QStringLiteral("Полка"));
    EXPECT_EQ(editor::withoutUnplacedMark(QStringLiteral("Полка (НРД) нет места")), QStringLiteral("Полка"));
}

// Each round loads and saves again, and the note must stay marked exactly once after every save.
TEST(EditorSave, UnplacedPartKeepsItsNoteOverManySaves)
{
    test::EditorFixture f;
    f.sheet(1);
    f.piece(1, 11, 10, 10, 600, 400);
    f.piece(-1, 17, 0, 0, 300, 200, 1, {{"PRIM", "Полка"}});
    for (int round = 0; round < 4; ++round) {
        f.load().save();
        EXPECT_EQ(f.db().scalar("select PRIM from RVDET where NBVRT = ? and NUMLST = -1", {f.nbvrt}).toString(),
                  QStringLiteral("Полка (НРД)"))
            << "after save " << round + 1;
    }
}

// After save, the emptied sheet 2 is gone, and the old sheet 3, still named A3, becomes sheet 2
// with its 1000-wide part.
TEST(EditorSave, RewritesSheetsPartsMembersAndStatistics)
{
    test::EditorFixture f;
    f.sheet(1);
    f.sheet(2);
    f.sheet(3);
    f.piece(1, 11, 10, 10, 600, 400);
    const qint64 emptied = f.piece(2, 12, 10, 10, 600, 400);
    f.piece(3, 13, 10, 10, 1000, 500);
    f.piece(-1, 17, 0, 0, 300, 200, 3, {{"PRIM", "Полка (НРД)"}});
    Q_UNUSED(emptied);
    Session& s = f.load();

    // Sheet 2 emptied, a blank alone on sheet 1's neighbour, two blanks unplaced.
    s.sendToStore(s.pieces(2, false).first().key);
    s.addBlank(100, 100);
    s.addBlank(100, 100);
    const qint64 onSheet = s.addBlank(200, 200);
    ASSERT_TRUE(s.place(onSheet, 1, 614, 10));
    // A block of one part, left in the store.
    ASSERT_TRUE(s.createBlock(1));
    qint64 member = 0;
    for (const Piece& p : s.storePieces())
        if (p.w == 300)
            member = p.key;
    ASSERT_TRUE(s.place(member, kBlockField, 10, 10));
    ASSERT_TRUE(s.fitField());
    ASSERT_TRUE(s.finishBlock());
    s.sendToStore(s.blockInField()->key);

    s.save();

    RecordSet sheets = f.db().select("select * from RVLST where NBVRT = ? order by NUM", {f.nbvrt});
    ASSERT_EQ(sheets.count(), 2);
    sheets.last();
    EXPECT_EQ(sheets.str("NLS"), "A3");   // the old sheet 3 is now 2
    EXPECT_EQ(f.db().scalar("select G1DET from RVDET where NBVRT = ? and NUMLST = 2", {f.nbvrt}).toDouble(), 1000);
    sheets.first();
    // Sheet 1's shares are percentages of the 2800 x 2070 area. SDET comes from the net area of
    // the 600 x 400 part and the 200 x 200 blank. SREZ comes from the same pieces grown by kerf 4,
    // less the net area.
    const double area = 2800.0 * 2070;
    EXPECT_NEAR(sheets.d("SKR"), 100 * 97000 / area, 1e-3);
    const double net = 600 * 400 + 200 * 200;
    EXPECT_NEAR(sheets.d("SDET"), 100 * net / area, 1e-3);
    EXPECT_NEAR(sheets.d("SREZ"), 100 * (604.0 * 404 + 204 * 204 - net) / area, 1e-3);

    // Unplaced: kind 17 merged (two of three left, one is in the block),
    // kind 12 once, two blanks, the block with its member.
    RecordSet kind17 = f.db().select("select * from RVDET where NBVRT = ? and NUMLST = -1 and NBDET = 17", {f.nbvrt});
    ASSERT_EQ(kind17.count(), 1);
    EXPECT_EQ(kind17.i("CNT"), 2);
    EXPECT_EQ(kind17.str("PRIM"), "Полка (НРД)");
    // The two 100 x 100 blanks are saved as separate rows with NBDET -1 and CHBL 0. No remnant
    // rows (NBDET 0) are written.
    EXPECT_EQ(f.db().scalar("select count(*) from RVDET where NBVRT = ? and NUMLST = -1 and NBDET = -1 and CHBL = 0",
                            {f.nbvrt})
                  .toInt(),
              2);
    RecordSet block = f.db().select("select * from RVDET where NBVRT = ? and CHBL = 1", {f.nbvrt});
    ASSERT_EQ(block.count(), 1);
    // The block row gets a block note ending in the unplaced mark, and it keeps its one member in
    // RVBDET.
    EXPECT_EQ(block.str("PRIM"), "Б1-Блок № 1 (НРД)");
    EXPECT_EQ(f.db().scalar("select count(*) from RVBDET where NBVDET = ?", {block.i64("NBVDET")}).toInt(), 1);
    EXPECT_FALSE(f.db().scalar("select count(*) from RVDET where NBVRT = ? and NBDET = 0", {f.nbvrt}).toInt());

    RecordSet section = f.db().select("select * from RVRT where NBVRT = ?", {f.nbvrt});
    // ISPLST counts the used sheets. OSTDET sums the unplaced counts 2 + 1 + 2 + 1, and OSTLST is
    // the three editor sheets less the two used.
    EXPECT_EQ(section.d("ISPLST"), 2);
    EXPECT_EQ(section.d("OSTDET"), 2 + 1 + 2 + 1);
    EXPECT_EQ(section.d("OSTLST"), 3 - 2);   // three editor sheets, two used
}

// Remnant rows (NBDET 0) reach RVDET only when the remnant view is on at save time.
TEST(EditorSave, RemnantsAreSavedOnlyWithTheRemnantView)
{
    for (bool view : {false, true}) {
        test::EditorFixture f;
        f.sheet(1);
        f.piece(1, 11, 10, 10, 600, 400);
        Session& s = f.load();
        s.recomputeRemnants(1);
        s.setRemnantView(view);
        s.save();
        EXPECT_EQ(f.db().scalar("select count(*) from RVDET where NBVRT = ? and NBDET = 0", {f.nbvrt}).toInt() > 0,
                  view);
    }
}

TEST(EditorSave, AFailingSaveLeavesTheSectionAsItWas)
{
    test::EditorFixture f;
    f.sheet(1);
    f.piece(1, 11, 10, 10, 600, 400);
    Session& s = f.load();
    s.sendToStore(s.pieces(1, false).first().key);
    s.addBlank(100, 100);
    ASSERT_TRUE(s.place(s.storePieces().last().key, 1, 10, 10));
    const QStringList before = f.sectionRows();
    // The two triggers make writes to RVBDET and RVRT abort, so save throws. Every row of the
    // section must then match the snapshot, so nothing written earlier in the save remains.
    f.db().exec("create trigger refuse before insert on RVBDET begin select raise(abort, 'refused'); end");
    f.db().exec("create trigger refuse2 before update on RVRT begin select raise(abort, 'refused'); end");
    EXPECT_THROW(s.save(), DbError);
    EXPECT_EQ(f.sectionRows(), before);
}

} // namespace
