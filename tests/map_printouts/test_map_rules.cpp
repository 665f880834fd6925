// The rules of the printed cutting maps, on the page model alone: the scale,
// the label forms, the marks, the side lists and the orders line.

#include "plugins/map_printouts/MapPages.h"

#include <gtest/gtest.h>

using namespace sarnelo::maps;

namespace {

// Builds a piece on sheet 1 of 2800 x 2070 with nbdet 100; numd, np and nz default to 1, 12 and
// К-10, and in the Kr1 caption they print as nz/np-numd.
PieceRow part(double g1, double g2, double numd = 1, double np = 12, const QString& nz = QStringLiteral("К-10"))
{
    PieceRow r;
    r.numd = numd;
    r.np = np;
    r.nz = nz;
    r.nbdet = 100;
    r.g1det = g1;
    r.g2det = g2;
    r.g1lst = 2800;
    r.g2lst = 2070;
    r.numlst = 1;
    return r;
}

// The same piece with np 0, order text Остаток and nbdet 0; the tests below expect such a row to
// print as a remnant and to be left out of the Kr2 list and the orders line.
PieceRow remnant(double g1, double g2, double numd)
{
    PieceRow r = part(g1, g2, numd, 0, QStringLiteral("Остаток"));
    r.nbdet = 0;
    return r;
}

// pr1 governs the groove marks here: MapMarks turns it off and keeps only the two edge marks, and
// with both settings off no mark is made.
MapSettings marksOn()
{
    MapSettings s;
    s.kr1 = true;
    s.pr1 = true;
    return s;
}

} // namespace

// The scale is the smaller of width / g1 and 607 / g2, the band height. Take 2800 x 2070 in 900:
// 900 / 2800 would draw the height at 665.4, so 607 / 2070 is used and the width becomes 821.1,
// rounded to 821.
TEST(MapScale, SheetFillsTheWidthUnlessTheHeightOverflows)
{
    struct Case {
        double g1, g2;
        int width;
        int drawnW, drawnH;
    };
    const Case cases[] = {
        {2800, 2070, 900, 821, 607},    // 2070 x 900/2800 = 665.4 > 607: the height decides
        {2800, 2070, 830, 821, 607},
        {2800, 1000, 900, 900, 321},    // the width decides
        {3000, 600, 830, 830, 166},
        {607, 607, 900, 607, 607},
    };
    for (const Case& c : cases) {
        const double s = mapScale(c.g1, c.g2, c.width);
        EXPECT_EQ(roundEven(c.g1 * s), c.drawnW) << c.g1 << "x" << c.g2 << " in " << c.width;
        EXPECT_EQ(roundEven(c.g2 * s), c.drawnH) << c.g1 << "x" << c.g2 << " in " << c.width;
    }
    EXPECT_NEAR(mapScale(2800, 2070, 900), 607.0 / 2070, 1e-12);
    // A zero or negative sheet side gives a scale of 0, so every piece of that sheet is drawn at
    // size 0.
    EXPECT_EQ(mapScale(0, 2070, 900), 0);
    EXPECT_EQ(mapScale(2800, -1, 900), 0);
    // roundEven rounds halves to the even neighbour, and every drawn size and position in these
    // tests goes through it.
    EXPECT_EQ(roundEven(2.5), 2);
    EXPECT_EQ(roundEven(3.5), 4);
}

TEST(MapScale, PieceStandsAtItsPlaceWithTheOriginBottomLeft)
{
    PieceRow r = part(1000, 500);
    r.xdet = 1400;
    r.ydet = 1035;
    // The height-limited scale of a 2800 x 2070 sheet drawn 900 wide, as in the first case above.
    const double s = 607.0 / 2070;
    const QRect rect = pieceRect(r, 900);
    EXPECT_EQ(rect.x(), roundEven(1400 * s));
    EXPECT_EQ(rect.width(), roundEven(1000 * s));
    EXPECT_EQ(rect.height(), roundEven(500 * s));
    // Page y grows downward while ydet grows up from the sheet's bottom edge, so the bottom of the
    // rectangle is the band height minus the scaled ydet: 1035 x 607 / 2070 = 303.5, which rounds
    // to 304.
    EXPECT_EQ(rect.y() + rect.height(), kBandHeight - roundEven(1035 * s));
    // A piece at the origin touches the map's bottom left.
    r.xdet = r.ydet = 0;
    EXPECT_EQ(pieceRect(r, 900).topLeft(), QPoint(0, kBandHeight - roundEven(500 * s)));
}

// A full label needs 8 units of width per character and a height of 18; one unit less in either
// direction gives the number alone. The Kr2 form "numd-np [g1xg2]" has 15 characters, so it needs
// 120. Every label starts 5 right of and 2 below the rectangle's corner.
TEST(MapLabels, SectionalCaptionNeedsEightUnitsPerCharacterAndEighteenHigh)
{
    // "К-10/12-34 [600x400]" has 20 characters: it needs 160 x 18.
    const PieceRow r = part(600, 400, 34, 12);
    struct Case {
        Printout printout;
        int w, h;
        LabelForm form;
        const char* text;
    };
    const Case cases[] = {
        {Printout::Kr1, 160, 18, LabelForm::Full, "К-10/12-34 [600x400]"},
        {Printout::Kr1, 159, 18, LabelForm::NumberOnly, "34"},
        {Printout::Kr1, 160, 17, LabelForm::NumberOnly, "34"},
        {Printout::Kr3, 160, 18, LabelForm::Full, "К-10/12-34 [600x400]"},
        {Printout::Kr2, 120, 18, LabelForm::Full, "34-12 [600x400]"},
        {Printout::Kr2, 119, 18, LabelForm::NumberOnly, "34"},
    };
    for (const Case& c : cases) {
        const LabelResult l = labelFor(c.printout, r, QRect(10, 20, c.w, c.h));
        EXPECT_EQ(l.form, c.form) << entryName(c.printout) << " " << c.w << "x" << c.h;
        ASSERT_EQ(l.labels.size(), 1);
        EXPECT_EQ(l.labels[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(l.labels[0].at, QPoint(15, 22));
        EXPECT_EQ(l.labels[0].font, c.form == LabelForm::Full ? FontRole::Caption : FontRole::Number);
    }
    // Remnants: the order text and the number.
    EXPECT_EQ(labelFor(Printout::Kr1, remnant(600.5, 400, 7), QRect(0, 0, 500, 50)).labels[0].text,
              QStringLiteral("Остаток 7 [600.5x400]"));
    // Kr1 prints a remnant's order text before its number, while Kr2 prints the number alone;
    // sizes keep a fraction when they have one, as in 600.5.
    EXPECT_EQ(labelFor(Printout::Kr2, remnant(600, 400, 7), QRect(0, 0, 500, 50)).labels[0].text,
              QStringLiteral("7 [600x400]"));
}

// Kr5 and Kr7 add a second rotated label with g2 only when the text fits and g2 is at least 120.
// It sits at x + 5 and y + 2 + roundEven(h / 2 - 5): for h 18 that is 20 + 2 + 4 = 26. The first
// label stands 7 right and 4 below the corner.
TEST(MapLabels, NumberedLabelsShowBothSizesOnlyWhenTheyFit)
{
    // "№12  600" has 8 characters: 64 units wide, 18 high, and a width of 120 mm at least.
    struct Case {
        double g2;
        int w, h;
        LabelForm form;
    };
    const Case cases[] = {
        {400, 64, 18, LabelForm::Full},
        {400, 63, 18, LabelForm::NumberOnly},
        {400, 64, 17, LabelForm::NumberOnly},
        {120, 64, 18, LabelForm::Full},
        {119, 600, 600, LabelForm::NumberOnly},   // never labelled, however large it is drawn
    };
    for (const Printout p : {Printout::Kr5, Printout::Kr7}) {
        for (const Case& c : cases) {
            const LabelResult l = labelFor(p, part(600, c.g2, 3, 12), QRect(10, 20, c.w, c.h));
            EXPECT_EQ(l.form, c.form) << c.g2 << " " << c.w << "x" << c.h;
            ASSERT_FALSE(l.labels.isEmpty());
            EXPECT_EQ(l.labels[0].at, QPoint(17, 24));
            if (c.form == LabelForm::Full) {
                ASSERT_EQ(l.labels.size(), 2);
                EXPECT_EQ(l.labels[0].text, QStringLiteral("№12  600"));
                EXPECT_TRUE(l.labels[1].rotated);
                EXPECT_EQ(l.labels[1].text, QString::number(c.g2));
                EXPECT_EQ(l.labels[1].at, QPoint(15, 22 + roundEven(c.h / 2.0 - 5)));
            } else {
                ASSERT_EQ(l.labels.size(), 1);
                EXPECT_EQ(l.labels[0].text, QStringLiteral("№12"));
            }
        }
    }
    // In the numbered styles a remnant is written as R followed by its g1.
    EXPECT_EQ(labelFor(Printout::Kr5, remnant(600, 400, 3), QRect(0, 0, 300, 100)).labels[0].text,
              QStringLiteral("R  600"));
}

// Edge B has a thickness, C only a name, and D a blank name without thickness, which counts as no
// edge; the groove is on side 4. The edges of B and C and the groove give three marks, and a piece
// gets them only when its drawn width or height exceeds 100.
TEST(MapMarks, EdgesAndGroovesOnPiecesLargerThanAHundredUnits)
{
    PieceRow r = part(600, 400);
    r.edge[0] = 2;                            // B: thickness
    r.edgeName[1] = QStringLiteral("ПВХ");    // C: a name without thickness still counts
    r.edgeName[2] = QStringLiteral("   ");    // D: blanks and no thickness: no edge
    r.groove[3] = QStringLiteral("пропил 4x8");
    const MapSettings on = marksOn();

    // 100 x 100 gets nothing; 101 in either direction gets the marks.
    EXPECT_TRUE(marksFor(Printout::Kr1, r, QRect(0, 0, 100, 100), on).isEmpty());
    EXPECT_EQ(marksFor(Printout::Kr1, r, QRect(0, 0, 101, 40), on).size(), 3);
    EXPECT_EQ(marksFor(Printout::Kr1, r, QRect(0, 0, 40, 101), on).size(), 3);

    const QVector<Mark> marks = marksFor(Printout::Kr1, r, QRect(10, 100, 200, 120), on);
    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ(marks[0].text, QStringLiteral(">"));
    // The thickness edge's mark stands 18 in from the right side at mid height (100 + 120 / 2 =
    // 160); the named edge's stands 2 in from the left.
    EXPECT_EQ(marks[0].at, QPoint(10 + 200 - 18, 100 + 60));
    EXPECT_EQ(marks[1].text, QStringLiteral("<"));
    EXPECT_EQ(marks[1].at, QPoint(12, 160));
    EXPECT_EQ(marks[2].kind, Mark::Groove);
    EXPECT_EQ(marks[2].text, QStringLiteral("*"));
    // The groove mark stands 12 right of the horizontal middle and 17 above the bottom.
    EXPECT_EQ(marks[2].at, QPoint(10 + 100 + 12, 100 + 120 - 17));

    // The numbered printouts move the C mark and show no grooves; blocks show nothing.
    const QVector<Mark> numbered = marksFor(Printout::Kr5, r, QRect(10, 100, 200, 120), on);
    ASSERT_EQ(numbered.size(), 2);
    // Kr5 moves the named edge's mark to 17 in from the left and leaves out the groove, which
    // leaves two marks.
    EXPECT_EQ(numbered[1].at, QPoint(27, 160));
    EXPECT_TRUE(marksFor(Printout::Kr3, r, QRect(10, 100, 200, 120), on).isEmpty());

    // Switched off in the settings.
    MapSettings edgesOnly = on;
    edgesOnly.pr1 = false;
    EXPECT_EQ(marksFor(Printout::Kr2, r, QRect(10, 100, 200, 120), edgesOnly).size(), 2);
    EXPECT_TRUE(marksFor(Printout::Kr2, r, QRect(10, 100, 200, 120), MapSettings{}).isEmpty());
}

// Kr1 leaves out labelled pieces and lists at most 42 unlabelled ones under a heading and a rule
// line. The 45 here give 2 + 42 + 1 lines, the last pointing to the appendix; odd numbers are
// parts and even ones remnants.
TEST(MapSideLists, FirstStyleListsFortyTwoAndThenPointsToTheAppendix)
{
    SideListBuilder b(Printout::Kr1);
    b.add(part(600, 400, 1, 12), LabelForm::Full);   // labelled: not listed
    for (int i = 1; i <= 45; ++i)
        b.add(i % 2 ? part(60, 40, i, 12) : remnant(60, 40, i), LabelForm::NumberOnly);
    const SideList l = b.result();
    ASSERT_EQ(l.first.size(), 2 + 42 + 1);
    EXPECT_EQ(l.first[0], QStringLiteral("Неподписан. детали"));
    EXPECT_EQ(l.first[1], QStringLiteral("================"));
    EXPECT_EQ(l.first[2], QStringLiteral("1- К-10/12 [60x40]"));
    EXPECT_EQ(l.first[3], QStringLiteral("2- Остаток [60x40]"));
    EXPECT_EQ(l.first.last(), QStringLiteral("... см. Приложение № 1"));
    EXPECT_EQ(l.firstLeft, 909);
    EXPECT_TRUE(l.second.isEmpty());
}

// Kr2 lists parts only, as numd- np_g1xg2, in two columns of 48. The second column holds numbers
// 49 to 95 and ends with a pointer to the appendix, so 95 of the 100 are listed.
TEST(MapSideLists, SecondStyleFillsTwoColumnsWithPartsOnly)
{
    SideListBuilder b(Printout::Kr2);
    b.add(remnant(60, 40, 999), LabelForm::NumberOnly);   // remnants are not listed
    for (int i = 1; i <= 100; ++i)
        b.add(part(60, 40, i, 5), LabelForm::NumberOnly);
    const SideList l = b.result();
    EXPECT_EQ(l.heading, QStringLiteral("Неподписанные детали"));
    ASSERT_EQ(l.first.size(), 48);
    ASSERT_EQ(l.second.size(), 48);
    EXPECT_EQ(l.first[0], QStringLiteral("1- 5_60x40"));
    EXPECT_EQ(l.second[0], QStringLiteral("49- 5_60x40"));
    EXPECT_EQ(l.second[46], QStringLiteral("95- 5_60x40"));
    EXPECT_EQ(l.second[47], QStringLiteral("см. Прил. №1"));
    EXPECT_TRUE(l.rightAligned);
}

// Unlabelled pieces of the same np and size share one line, in order of first appearance. The
// count goes in the second column: np 5 appears twice and np 50 three times.
TEST(MapSideLists, NumberedStylesGroupEqualPiecesWithTheirCount)
{
    SideListBuilder b(Printout::Kr5);
    b.add(part(300, 100, 1, 5), LabelForm::NumberOnly);
    b.add(part(300, 100, 2, 50), LabelForm::NumberOnly);
    b.add(part(300, 100, 3, 5), LabelForm::NumberOnly);     // same as the first: counted there
    b.add(part(300, 100, 4, 50), LabelForm::NumberOnly);
    b.add(part(300, 100, 5, 50), LabelForm::NumberOnly);
    b.add(remnant(300, 90, 6), LabelForm::NumberOnly);
    b.add(part(300, 100, 7, 5), LabelForm::Full);           // labelled: not listed
    const SideList l = b.result();
    EXPECT_EQ(l.first, QStringList({"№5  300x100", "№50  300x100", "R  300x90"}));
    EXPECT_EQ(l.second, QStringList({"2 шт.", "3 шт.", "1 шт."}));
    EXPECT_EQ(l.firstLeft, 845);
    EXPECT_EQ(l.secondLeft, 973);
}

TEST(MapSideLists, NumberedStylesStopAfterFortyEightLines)
{
    SideListBuilder b(Printout::Kr7);
    for (int i = 1; i <= 52; ++i)
        b.add(part(300, 100, i, i), LabelForm::NumberOnly);
    const SideList l = b.result();
    ASSERT_EQ(l.first.size(), 49);
    EXPECT_EQ(l.first[47], QStringLiteral("№48  300x100"));
    EXPECT_EQ(l.first[48], QStringLiteral("см. Производ"));
    EXPECT_EQ(l.second[48], QStringLiteral("Задание"));
}

// Orders are listed by whole order text, each once and followed by a semicolon. The rows whose
// order text is Остаток or Остатки do not appear, and an empty page gives only the prefix.
TEST(MapOrders, OrdersOfThePageInOrderOfFirstAppearance)
{
    const QVector<PieceRow> rows = {part(1, 1, 1, 1, "К-101"), remnant(1, 1, 2), part(1, 1, 3, 1, "Ш-102"),
                                    part(1, 1, 4, 2, "К-101"), part(1, 1, 5, 1, "1"),
                                    part(1, 1, 6, 1, "Остатки")};
    // "1" is an order of its own, not a part of "К-101;".
    EXPECT_EQ(ordersLine(rows), QStringLiteral("Заказы № :К-101;Ш-102;1;"));
    EXPECT_EQ(ordersLine({}), QStringLiteral("Заказы № :"));
}

TEST(MapPieces, ColoursFollowTheSettings)
{
    MapSettings s;
    // The colour values are read with red in the lowest byte, so 0x0000FF fills red. fntOst 1
    // makes the remnant's text white, and a block gets the block colour both as fill and as
    // background.
    s.clrDet = 0x0000FF;   // red
    s.clrOst = 0x00FF00;   // green
    s.clrBlk = 0xFF0000;   // blue
    s.fntOst = 1;
    SheetRow sheet;
    sheet.num = 1;
    sheet.g1 = 2800;
    sheet.g2 = 2070;
    PieceRow block = part(600, 400, 3);
    block.block = true;
    block.orn = 2;
    PieceRow grain = part(600, 400, 4);
    grain.orn = 0;
    const MapPage page = buildSheetPage(Printout::Kr1, "T", sheet, {part(600, 400, 1), remnant(600, 400, 2), block, grain},
                                        s, 1, 1, false, QString());
    ASSERT_EQ(page.pieces.size(), 4);
    EXPECT_EQ(page.pieces[0].fill, QColor(Qt::red));
    EXPECT_EQ(page.pieces[0].text, QColor(Qt::black));
    EXPECT_EQ(page.pieces[1].fill, QColor(Qt::green));
    EXPECT_EQ(page.pieces[1].text, QColor(Qt::white));
    EXPECT_EQ(page.pieces[2].fill, QColor(Qt::blue));
    EXPECT_EQ(page.pieces[2].background, QColor(Qt::blue));
    // The texture direction is shown for parts that have one.
    EXPECT_FALSE(page.pieces[2].grain);
    EXPECT_TRUE(page.pieces[3].grain);
    EXPECT_FALSE(page.pieces[1].grain);
}

TEST(MapPieces, FinishedSizeUnderTheLabelWhenAllowancesMakeItDiffer)
{
    SheetRow sheet;
    sheet.num = 1;
    sheet.g1 = 2800;
    sheet.g2 = 2070;
    PieceRow allowed = part(1000, 600, 1, 12);
    allowed.gp1 = 4;
    allowed.gpk2 = 30.5;
    PieceRow plain = part(1000, 600, 2, 13);
    PieceRow small = allowed;    // drawn 29 x 18: the number alone, no finished size
    small.g1det = 100;
    small.g2det = 60;
    for (const Printout p : {Printout::Kr1, Printout::Kr5}) {
        const MapPage page = buildSheetPage(p, "T", sheet, {allowed, plain, small}, MapSettings{}, 1, 1, false, {});
        ASSERT_EQ(page.pieces.size(), 3);
        // The finished size subtracts the allowances, 1000 - 4 = 996 and 600 - 30.5 = 569.5, and
        // is set 14 below the first label. The small copy is drawn at 29 x 18, too narrow for its
        // full label, so it gets none.
        EXPECT_EQ(page.pieces[0].labels.last().text, QStringLiteral("чист. 996x569.5")) << entryName(p);
        EXPECT_EQ(page.pieces[0].labels.last().at.y(), page.pieces[0].labels.first().at.y() + 14);
        for (const Label& l : page.pieces[1].labels + page.pieces[2].labels)
            EXPECT_FALSE(l.text.startsWith(QStringLiteral("чист."))) << entryName(p);
    }
}
