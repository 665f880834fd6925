// The technology cards: the card table RPR, the lines of a card and the
// settings that hide parts of it.

#include "ReportFixture.h"

#include "common/Database.h"
#include "plugins/reports/Reports.h"
#include "plugins/reports/TechCards.h"

#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::reports;

namespace {

// Makes a sheet id and sheet number with `pieces` consecutive piece numbers starting at firstNumd,
// which is the input cardRows takes.
SheetPieces sheet(qint64 nblst, int num, int pieces, int firstNumd = 1)
{
    SheetPieces s{nblst, num, {}};
    for (int i = 0; i < pieces; ++i)
        s.numd << firstNumd + i;
    return s;
}

// Fills only the named groove slots of a default piece; slot indexes come from the enum below.
Piece groovePiece(std::initializer_list<std::pair<int, const char*>> grooves)
{
    Piece p;
    for (const auto& [side, text] : grooves)
        p.groove[side] = QString::fromUtf8(text);
    return p;
}

// Names the groove slot indexes in order; grooveLine's output depends on which slots are filled
// and whether their texts match.
enum { PAB, PAC, PAD, PAE, PFB, PFC, PFD, PFE };

} // namespace

// cardRows puts three pieces on a row and starts a fresh row for each sheet, padding a short row
// with zeros. It then adds empty rows until the count is a multiple of eight. For example, 4 and 2
// pieces give three rows plus five fillers, 25 pieces give nine rows plus seven fillers, and no
// sheets give no rows.
TEST(CardTable, SheetsStartNewRowsAndFillerRowsCompleteThePage)
{
    // Two sheets with 4 and 2 pieces: (3), (1), (2) and five filler rows.
    const QVector<CardRow> rows = cardRows({sheet(11, 1, 4), sheet(12, 2, 2, 5)});
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0], (CardRow{11, 1, {1, 2, 3}}));
    EXPECT_EQ(rows[1], (CardRow{11, 1, {4, 0, 0}}));
    EXPECT_EQ(rows[2], (CardRow{12, 2, {5, 6, 0}}));
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(rows[i], CardRow{}) << i;
    // 25 pieces on one sheet: nine rows and seven filler rows, two pages.
    const QVector<CardRow> many = cardRows({sheet(11, 1, 25)});
    ASSERT_EQ(many.size(), 16);
    EXPECT_EQ(many[8], (CardRow{11, 1, {25, 0, 0}}));
    EXPECT_EQ(many[9], CardRow{});
    // Nothing to print: no rows at all.
    EXPECT_TRUE(cardRows({}).isEmpty());
}

TEST(CardTable, IsRewrittenFromTheSectionWithOrWithoutRemnants)
{
    test::ReportFixture f;
    const Database& db = f.db.db();
    db.exec(QStringLiteral("insert into RPR (KDRX, N1) values (999, 999)"));
    QVector<CardRow> rows = fillCardTable(db, f.sectionA, false);
    EXPECT_EQ(readCardTable(db), rows);
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0], (CardRow{f.stockSheet, 1, {1, 2, 3}}));
    EXPECT_EQ(rows[1], (CardRow{f.stockSheet, 1, {4, 0, 0}}));
    // The second sheet's row carries sheet id 0, while the first carries the stock sheet's id.
    EXPECT_EQ(rows[2], (CardRow{0, 2, {5, 6, 0}}));
    // With remnants included, remnant piece 10 fills the free slot in sheet 1's second row.
    rows = fillCardTable(db, f.sectionA, true);
    EXPECT_EQ(rows[1], (CardRow{f.stockSheet, 1, {4, 10, 0}}));

    // A section that does not exist: the 8 x 3 printout does nothing and RPR
    // stays; the 6 x 3 and remnant printouts are empty.
    EXPECT_FALSE(buildReport(db, ReportKind::Cards1, {{}, 0, 9999}));
    // The refused 8 x 3 printout leaves the eight rows written above untouched.
    EXPECT_EQ(readCardTable(db).size(), 8);
    EXPECT_TRUE(buildReport(db, ReportKind::Cards6, {{}, 0, 9999})->pages.isEmpty());
    EXPECT_TRUE(buildReport(db, ReportKind::RemnantCards, {{}, 0, 9999})->pages.isEmpty());
}

// Matching texts on PAB and PFB, or on PAE and PAD, print one size with its slot codes. Differing
// texts, or the PAB and PFC pair, print the drawing reference instead. Blanks around a size are
// trimmed.
TEST(CardLines, GrooveText)
{
    struct Case {
        Piece piece;
        const char* line;
    };
    const Case cases[] = {
        {groovePiece({}), ""},
        {groovePiece({{PAB, "4x8"}, {PFB, "4x8"}}), "  Паз  4x8 (3-56)"},
        {groovePiece({{PAB, "4x8"}, {PAC, "4x10"}}), "  Паз  см. чертеж"},
        {groovePiece({{PAB, "4x8"}, {PFC, "4x8"}}), "  Паз  см. чертеж"},
        {groovePiece({{PAE, "4x8"}, {PAD, "4x8"}}), "  Паз  4x8 (42-5)"},
        {groovePiece({{PFC, " 6x6 "}}), "  Паз  6x6 (1-6)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grooveLine(c.piece), QString::fromUtf8(c.line)) << c.line;
}

// UTK holds seven flag digits followed by an optional fastening text. That text becomes the
// fastening line; all-zero flags print no drilling unless a text follows; a value shorter than
// seven characters prints nothing.
TEST(CardLines, DrillingAndFastening)
{
    struct Case {
        const char* utk;
        const char* drilling;
        const char* fastening;
    };
    const Case cases[] = {
        {"0110000 конфирмат", "Сверловка(13-)", "конфирмат"},
        {"0000000см.чертеж", "Сверловка", "см.чертеж"},
        {"0000010", "Сверловка_", ""},
        {"0000001", "Сверловка_", ""},
        {"0000000", "", ""},
        {"0101011", "Сверловка(34-56)", ""},
        {"1", "", ""},
    };
    for (const Case& c : cases) {
        const auto [drilling, fastening] = drillingLines(QString::fromUtf8(c.utk));
        EXPECT_EQ(drilling, QString::fromUtf8(c.drilling)) << c.utk;
        EXPECT_EQ(fastening, QString::fromUtf8(c.fastening)) << c.utk;
    }
    // The contour note in brackets appears only once gp1 is set, and it shows gpk1 as its first
    // number.
    Piece p;
    p.utk = QStringLiteral("1000000");
    EXPECT_EQ(contourLine(p), "Контур ");
    p.gp1 = 2;
    p.gpk1 = 1.5;
    EXPECT_EQ(contourLine(p), "Контур  (1.5x0)");
}

// card8 fills one card position from a piece and its table row; the third argument chooses between
// two layouts.
TEST(Card8, FormsSizesEdgesAndRemnants)
{
    Piece p;
    p.nz = QStringLiteral("К-101");
    p.np = 12;
    p.g1det = 600;
    p.g2det = 400;
    p.gp1 = 2;
    p.edge[0] = 0.4;   // KB
    p.edge[1] = 2;     // KC
    p.edgeName[3] = QStringLiteral("ПВХ 2.0 белый");   // E
    p.edgeName[1] = QStringLiteral(" ");               // C: blank
    p.mat = QStringLiteral("Белый");
    p.kodak = QStringLiteral("Ч-7");
    p.nbdet = 5;
    const CardRow row{11, 3, {1, 0, 0}};
    // Layout 1 joins order and part number with a dot; value[1] differs from the plain size field,
    // which always shows one decimal per side. The date uses a two-digit year, and a blank edge
    // name counts as none.
    Card8 c = card8(&p, row, 1, QDate(2026, 12, 12));
    EXPECT_EQ(c.value[0], "К-101.12");
    EXPECT_EQ(c.value[1], "600.4x400.0");
    EXPECT_EQ(c.value[2], "Ч-7");
    EXPECT_EQ(c.size, "600.0x400.0");
    EXPECT_EQ(c.sheet, "3");
    EXPECT_EQ(c.date, "12.12.26");
    EXPECT_EQ(c.edgeValue[0], "2 ПВХ ");
    EXPECT_EQ(c.edgeValue[2], "1 _ _");
    EXPECT_EQ(c.edgeCaption[0], "Вд");

    // Layout 2 splits the order and part number into separate captioned values.
    c = card8(&p, row, 2, QDate(2026, 12, 12));
    EXPECT_EQ(c.caption[0], "Заказ:");
    EXPECT_EQ(c.value[0], "К-101");
    EXPECT_EQ(c.value[1], "12");

    // A block piece shows its block number after the order, and setting orn swaps the edge
    // captions.
    p.block = true;
    p.nbbl = 4;
    p.orn = 1;
    c = card8(&p, row, 1, QDate(2026, 12, 12));
    EXPECT_EQ(c.value[0], "К-101.Б4");
    EXPECT_EQ(c.edgeCaption[0], "Поп");
    EXPECT_EQ(c.edgeCaption[1], "Вд");

    // An empty position keeps the reset card.
    c = card8(nullptr, row, 1, QDate(2026, 12, 12));
    EXPECT_EQ(c.size, "   x");
    EXPECT_EQ(c.sizeNote, "(В х П)");
    EXPECT_TRUE(c.value[0].isEmpty());
}

TEST(Card8, RemnantInTheThirdColumnAndTheSettingsThatHide)
{
    test::ReportFixture f;
    const Database& db = f.db.db();
    // This RCNF setting marks the remnant on its card; the UTK and PAB updates give part 1
    // drilling, fastening and a groove to print.
    db.exec(QStringLiteral("update RCNF set ChUtkOst = 1"));
    db.exec(QStringLiteral("update RVDET set UTK = '0110000 шкант', PAB = '4x8' where NUMD = 1 and NBVRT = ?"),
            {f.sectionA});
    // Sheet 1 with remnants: (1, 2, 3), (4, 10): the remnant sits second in
    // the second row; moved to the third column by one more part before it.
    db.exec(QStringLiteral("update RVDET set NUMD = 11 where NUMD = 10 and NBVRT = ?"), {f.sectionA});
    // The unplaced piece 7 moves onto sheet 1 as number 9, so it falls between 4 and the
    // renumbered remnant 11.
    db.exec(QStringLiteral("update RVDET set NUMLST = 1, NUMD = 9 where NUMD = 7 and NBVRT = ?"), {f.sectionA});
    // Building Cards1 also rewrites RPR, and readCardTable then shows the new rows.
    const Report r = *buildReport(db, ReportKind::Cards1, {{}, 0, f.sectionA});
    const QVector<CardRow> rows = readCardTable(db);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[1], (CardRow{f.stockSheet, 1, {4, 9, 11}}));
    ASSERT_EQ(r.pages.size(), 1);
    QStringList texts = r.texts();
    EXPECT_TRUE(texts.contains("Ост-к"));
    EXPECT_TRUE(texts.contains("Сверловка(13-)"));
    EXPECT_TRUE(texts.contains("шкант"));
    EXPECT_TRUE(texts.contains("  Паз  4x8 (3-5)"));
    EXPECT_TRUE(texts.contains("Маршрут:"));
    EXPECT_TRUE(texts.contains("Вд"));
    EXPECT_TRUE(texts.contains("1 - 5 -3"));

    // With these three settings at zero, the route, edge, drilling, fastening and groove texts all
    // disappear together.
    db.exec(QStringLiteral("update RCNF set Ckd = 0, Txp = 0, Krm = 0"));
    const Report hidden = *buildReport(db, ReportKind::Cards1, {{}, 0, f.sectionA});
    texts = hidden.texts();
    for (const char* gone : {"Маршрут:", "Вд", "Поп", "1 - 5 -3", "Сверловка(13-)", "шкант", "  Паз  4x8 (3-5)"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(gone))) << gone;
    // The material runs across the card.
    double widest = 0;
    // Finds the widest text item equal to the material name on the first page.
    for (const Item& i : hidden.pages[0].items)
        if (i.kind == Item::Text && i.text == QStringLiteral("Белый"))
            widest = qMax(widest, i.rect.width());
    EXPECT_NEAR(widest, mm(52.9), 0.01);
}

TEST(Card6AndRemnantCards, LinesOfTheSmallerCards)
{
    Piece p;
    p.edgeName[0] = QStringLiteral("ПВХ 2");
    p.edgeName[1] = QStringLiteral("ПВХ 2");
    p.edgeName[3] = QStringLiteral("ABS");
    p.edge[2] = 0.4;
    p.np = 3.5;
    p.utk = QStringLiteral("0000100");
    p.groove[5] = QStringLiteral("  ");
    // Duplicate edge names print once, an edge with zero thickness prints the no-text, a blank
    // groove counts as none, and any set drilling flag prints the yes-text.
    const Card6 c = card6(p);
    EXPECT_EQ(c.edges, " ПВХ 2 ABS");
    EXPECT_EQ(c.thick[0], "0.40");   // D
    EXPECT_EQ(c.thick[1], "Нет");    // E
    EXPECT_EQ(c.part, "3.5");
    EXPECT_EQ(c.groove, "Нет");
    EXPECT_EQ(c.drilling, "Да");

    test::ReportFixture f;
    // The section's six-per-page printout fits on one page, with one material caption per part.
    const Report cards6 = *buildReport(f.db.db(), ReportKind::Cards6, {{}, 0, f.sectionA});
    ASSERT_EQ(cards6.pages.size(), 1);
    // Seven parts (the unplaced one first: sheet -1), no remnant.
    EXPECT_EQ(cards6.texts().count("Материал:"), 7);
    // An archived section's remnant card shows its storage place and size; the current section's
    // card shows only material and size.
    const Report archived = *buildReport(f.db.db(), ReportKind::RemnantCards, {{}, 0, f.archivedSection});
    EXPECT_TRUE(archived.texts().contains("Склад 2"));
    EXPECT_TRUE(archived.texts().contains("900 x 450"));
    const Report current = *buildReport(f.db.db(), ReportKind::RemnantCards, {{}, 0, f.sectionA});
    EXPECT_EQ(current.texts(), QStringList({"ЛДСП Белый 16", "1000 x 500"}));
}
