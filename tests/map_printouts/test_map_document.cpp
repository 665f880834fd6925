// The pages of each printout read from a small database: one page per sheet
// (per block), the header of each, what is drawn, the unplaced warning, the
// archived variant, and the variant or section that does not exist.

#include "MapFixture.h"

#include "plugins/map_printouts/MapPages.h"

#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::maps;

TEST(MapDocument, OnePagePerSheetOfTheSection)
{
    test::MapFixture f;
    const MapDocument doc = loadMapDocument(f.db.db(), Printout::Kr1, 0, f.sectionA);
    EXPECT_EQ(doc.title, QStringLiteral("Карта раскроя вариант № Неделя 50"));
    EXPECT_FALSE(doc.unplacedParts);   // the question belongs to the variant printout only
    ASSERT_EQ(doc.pages.size(), 2);

    const MapPage& first = doc.pages[0];
    EXPECT_EQ(first.title, doc.title);
    EXPECT_EQ(first.numberCaption + first.number, QStringLiteral("Лист-1"));
    EXPECT_EQ(first.size, QStringLiteral("2800x2070x16"));
    EXPECT_EQ(first.cell, QStringLiteral("A-3"));
    EXPECT_FALSE(first.archived);
    EXPECT_EQ(first.pageText, QStringLiteral("Страница 1 из 2"));
    EXPECT_TRUE(first.statistics.isEmpty());
    EXPECT_TRUE(first.hasOutline);
    EXPECT_EQ(first.outline, QRect(0, 0, 821, 607));
    // The part, the remnant and the block; the part not placed is not drawn.
    ASSERT_EQ(first.pieces.size(), 3);
    EXPECT_EQ(first.pieces[0].labels[0].text, QStringLiteral("К-101/1-1 [600.5x400]"));
    EXPECT_EQ(first.pieces[0].marks.size(), 2);   // edge B, groove E
    EXPECT_TRUE(first.pieces[0].grain);
    EXPECT_EQ(first.pieces[2].fill, QColor(Qt::blue));
    EXPECT_TRUE(first.ordersLine.isEmpty());      // the first style has no orders line

    // The second sheet has nothing on it: it prints without its outline.
    const MapPage& second = doc.pages[1];
    EXPECT_EQ(second.number, QStringLiteral("2"));
    EXPECT_TRUE(second.cell.isEmpty());
    EXPECT_FALSE(second.hasOutline);
    EXPECT_TRUE(second.pieces.isEmpty());
    EXPECT_EQ(second.pageText, QStringLiteral("Страница 2 из 2"));
}

TEST(MapDocument, StylesDifferInHeaderListsAndOrdersLine)
{
    test::MapFixture f;
    const MapPage kr2 = loadMapDocument(f.db.db(), Printout::Kr2, 0, f.sectionA).pages[0];
    EXPECT_EQ(kr2.mapWidth, 830);
    EXPECT_EQ(kr2.cell, QStringLiteral("A-3"));
    EXPECT_EQ(kr2.ordersLine, QStringLiteral("Заказы № :К-101;"));
    EXPECT_EQ(kr2.list.heading, QStringLiteral("Неподписанные детали"));

    const MapPage kr5 = loadMapDocument(f.db.db(), Printout::Kr5, 0, f.sectionA).pages[0];
    EXPECT_TRUE(kr5.cell.isEmpty());
    EXPECT_TRUE(kr5.statistics.startsWith(QStringLiteral(" S деталей КИМ  (%) = 45.68")));
    EXPECT_TRUE(kr5.statistics.contains(QStringLiteral("Площадь деталей  (кв.м.) = 2.64")));
    EXPECT_TRUE(kr5.statistics.contains(QStringLiteral("Периметр деталей  (м.)= 12.50")));
    EXPECT_EQ(kr5.pieces[0].labels[0].text, QStringLiteral("№1  600.5"));
    EXPECT_EQ(kr5.pieces[0].labels[1].text, QStringLiteral("400"));
}

TEST(MapDocument, VariantPrintoutNumbersSheetsAcrossSectionsAndWarnsOfUnplacedParts)
{
    test::MapFixture f;
    const MapDocument doc = loadMapDocument(f.db.db(), Printout::Kr7, f.week, 0);
    EXPECT_TRUE(doc.unplacedParts);
    ASSERT_EQ(doc.pages.size(), 3);
    QStringList numbers, kinds;
    for (const MapPage& p : doc.pages) {
        numbers << p.number;
        kinds << p.pageText;
    }
    EXPECT_EQ(numbers, QStringList({"1", "2", "3"}));
    EXPECT_EQ(kinds.last(), QStringLiteral("Страница 3 из 3"));
    EXPECT_EQ(doc.pages[2].ordersLine, QStringLiteral("Заказы № :Ш-102;"));

    // Limited to one section; a variant without unplaced parts gives no warning.
    EXPECT_EQ(loadMapDocument(f.db.db(), Printout::Kr7, f.week, 0, {f.sectionB}).pages.size(), 1);
    EXPECT_FALSE(loadMapDocument(f.db.db(), Printout::Kr7, f.archive, 0).unplacedParts);
    EXPECT_EQ(unplacedQuestion(), QStringLiteral("Внимание! В варианте раскроя присутствуют неразмещенные детали. "
                                                 "Продолжить печать карт раскроя?"));
}

TEST(MapDocument, BlockPrintoutHasOnePagePerBlock)
{
    test::MapFixture f;
    const MapDocument doc = loadMapDocument(f.db.db(), Printout::Kr3, 0, f.sectionA);
    EXPECT_EQ(doc.title, QStringLiteral("Карта раскроя блоков  - вариант Неделя 50"));
    ASSERT_EQ(doc.pages.size(), 1);
    const MapPage& page = doc.pages[0];
    EXPECT_EQ(page.numberCaption + page.number, QStringLiteral("Блок-3"));
    EXPECT_EQ(page.size, QStringLiteral("800x600x16"));
    EXPECT_TRUE(page.pageText.isEmpty());
    EXPECT_EQ(page.outlineFill, QColor(Qt::blue));
    // 800 x 600 in 900 x 607: the height decides.
    EXPECT_EQ(page.outline, QRect(0, 0, 809, 607));
    ASSERT_EQ(page.pieces.size(), 2);
    EXPECT_EQ(page.pieces[1].rect.x(), roundEven(400 * 607.0 / 600));
    EXPECT_EQ(page.pieces[0].fill, QColor(Qt::red));
    EXPECT_EQ(page.pieces[0].labels[0].text, QStringLiteral("К-101/20-3 [400x600]"));
    EXPECT_TRUE(page.pieces[0].marks.isEmpty());

    // A section without blocks: the title alone.
    const MapDocument none = loadMapDocument(f.db.db(), Printout::Kr3, 0, f.sectionB);
    ASSERT_EQ(none.pages.size(), 1);
    EXPECT_TRUE(none.pages[0].pieces.isEmpty());
    EXPECT_EQ(none.pages[0].title, QStringLiteral("Карта раскроя блоков  - вариант Неделя 50"));
}

TEST(MapDocument, ArchivedVariantShowsTheSheetNoteInPlaceOfTheCell)
{
    test::MapFixture f;
    const MapPage page = loadMapDocument(f.db.db(), Printout::Kr1, f.archive, f.archivedSection).pages[0];
    EXPECT_TRUE(page.archived);
    EXPECT_EQ(page.cell, QStringLiteral("Склад 2"));
}

TEST(MapDocument, MissingVariantOrSectionIsAnError)
{
    test::MapFixture f;
    for (const Printout p : {Printout::Kr1, Printout::Kr2, Printout::Kr3, Printout::Kr5})
        EXPECT_THROW(loadMapDocument(f.db.db(), p, f.week, 9999), MapError) << entryName(p);
    EXPECT_THROW(loadMapDocument(f.db.db(), Printout::Kr7, 9999, f.sectionA), MapError);
}
