// The selections and sums of the list reports, and what their pages show.

#include "ReportFixture.h"

#include "common/Database.h"
#include "plugins/reports/ListReports.h"
#include "plugins/reports/Reports.h"

#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::reports;

namespace {

const QDateTime kPrinted(QDate(2026, 12, 12), QTime(9, 30));

// Gathers each group's heading in list order, so one list comparison checks both which material
// kinds a selection kept and the order it put them in.
QStringList headings(const StockList& l)
{
    QStringList out;
    for (const auto& g : l.groups)
        out << g.kind.heading();
    return out;
}

} // namespace

// upTo prints at most the given decimals and returns an empty text whenever the rounded value is
// zero. For example, 0.04 at one decimal and 0.4 at none both vanish, 600.45 at one decimal
// becomes 600.5, and 1.25 at three decimals keeps no trailing zeros.
TEST(ReportNumbers, PatternsPrintZeroEmptyAndRoundToTheirDecimals)
{
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    // Each row holds a value, its decimals and the expected text; the streamed failure message
    // names the value and decimals of a case that fails.
    const Case cases[] = {
        {0, 1, ""},        {0.04, 1, ""},     {2800, 1, "2800"}, {600.45, 1, "600.5"}, {-1, 1, "-1"},
        {1.25, 3, "1.25"}, {0, 3, ""},        {7, 0, "7"},       {0.4, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(upTo(c.v, c.decimals), QString::fromUtf8(c.text)) << c.v << " " << c.decimals;
    // Unlike upTo, twoDecimals and fixedOne always print their fixed digits, zero included.
    EXPECT_EQ(twoDecimals(0), "0.00");
    EXPECT_EQ(fixedOne(600), "600.0");
    // calcTime prints only the clock part, with hours and minutes joined by a dot, so 14:05
    // becomes 14.05 whatever the date.
    EXPECT_EQ(calcTime(QDateTime(QDate(1899, 12, 30), QTime(14, 5))), "14.05");
}

TEST(SourceLists, GroupsFollowTheFiltersAndGroupsWithoutRowsAreLeftOut)
{
    test::ReportFixture f;
    const Database& db = f.db.db();
    // Default filters take the main list with every status, thickness and order.
    SourceFilters all;
    // МДФ has no stock: its group is absent, head included.
    StockList stock = selectStock(db, all);
    EXPECT_EQ(headings(stock), QStringList({"ЛДСП   Белый   16 (мм.)", "ЛДСП   Белый   18 (мм.)"}));
    EXPECT_EQ(stock.title, "Основной список исходных материалов            ");
    // The 16 mm kind comes first, and its first row is the sheet stored in cell A-3.
    ASSERT_EQ(stock.groups[0].rows.size(), 2);
    EXPECT_EQ(stock.groups[0].rows[0].numcell, "A-3");

    SourceFilters thick;
    // The thickness filter is given as text, and only kinds of that thickness keep their groups.
    thick.thickness = QStringLiteral("18");
    EXPECT_EQ(headings(selectStock(db, thick)), QStringList({"ЛДСП   Белый   18 (мм.)"}));

    SourceFilters remnants;
    // Status 2 keeps only remnants and appends a status suffix to the title.
    remnants.status = 2;
    stock = selectStock(db, remnants);
    EXPECT_EQ(stock.title, "Основной список исходных материалов             Статус [Остатки]");
    ASSERT_EQ(stock.groups.size(), 1);   // the kind of 18 has no remnant
    EXPECT_EQ(stock.groups[0].rows.size(), 1);
    EXPECT_EQ(stock.groups[0].rows[0].lo, "Остаток");

    SourceFilters additional;
    // List 1 switches to the additional list, which changes the title; only the 16 mm kind has
    // rows in that list.
    additional.list = 1;
    stock = selectStock(db, additional);
    EXPECT_EQ(stock.title, "Дополнительный список исходных материалов      ");
    EXPECT_EQ(headings(stock), QStringList({"ЛДСП   Белый   16 (мм.)"}));

    SourceFilters order;
    // Filtering parts by order number appends the order to the title; part numbers are doubles, so
    // 1.25 survives unrounded.
    order.order = QStringLiteral("К-101");
    const PartsList parts = selectParts(db, order);
    EXPECT_EQ(parts.title, "Основной список исходных деталей  по заказу № К-101");
    ASSERT_EQ(parts.groups.size(), 1);
    EXPECT_EQ(parts.groups[0].rows[0].np, 1.25);

    // A thickness that is no number matches no kind, and nothing breaks.
    SourceFilters odd;
    odd.thickness = QStringLiteral("abc");
    // An unusable thickness yields an empty group list instead of a failure.
    EXPECT_TRUE(selectStock(db, odd).groups.isEmpty());

    // The full parts layout must show the column head, the part number printed as 1.25, the fixed
    // print time and the page number.
    const QStringList texts = layoutParts(selectParts(db, all), kPrinted).texts();
    EXPECT_TRUE(texts.contains("Деталь №"));
    EXPECT_TRUE(texts.contains("1.25"));
    EXPECT_TRUE(texts.contains("12.12.2026  09:30"));
    EXPECT_TRUE(texts.contains("Страница 1"));
}

TEST(SheetLists, SectionsThatUsedSheetsListEverySheetWithItsPieces)
{
    test::ReportFixture f;
    const Database& db = f.db.db();
    // The variant title ends with the variant's name; a section appears only if it used at least
    // one sheet.
    const SheetsReport all = selectVariantSheets(db, f.week);
    EXPECT_EQ(all.title, "Приложение № 1 к сарнелоным картам по варианту Неделя");
    ASSERT_EQ(all.sections.size(), 1);   // section B used no sheets
    const SectionSheets& a = all.sections[0];
    // Section A used two sheets: the first lies in cell A-3, and the second has no cell.
    ASSERT_EQ(a.sheets.size(), 2);
    EXPECT_EQ(a.sheets[0].cell, "A-3");
    EXPECT_EQ(a.sheets[0].pieces.size(), 5);   // remnant included
    EXPECT_EQ(a.sheets[1].pieces.size(), 2);
    EXPECT_TRUE(a.sheets[1].cell.isEmpty());

    const std::optional<SheetsReport> one = selectSectionSheets(db, f.sectionA);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title, "Приложение № 1 к сарнелоной карте  по разделу варианта [ Неделя ]");
    // The single-section layout must carry the sheet number, the calculation stamp with a
    // two-digit year and a dotted time, the usage percentage, the parts' area, the cell and a
    // piece name.
    const QStringList texts = layoutSheets(*one, kPrinted).texts();
    for (const char* expected : {"ЛИСТ  № 1", "Раздел расчитан: 01.12.26 в 14.05", "S деталей КИМ  (%)  45.68",
                                 "Площадь деталей  = 2.64 (кв.м.)", "Детали размещенные на листе № 2", "Ячейка: A-3",
                                 "Цоколь"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;

    // An archived section prints no storage cell.
    const std::optional<SheetsReport> archived = selectSectionSheets(db, f.archivedSection);
    ASSERT_TRUE(archived);
    EXPECT_TRUE(archived->sections[0].sheets[0].cell.isEmpty());

    // A section id that matches nothing: no report, no message.
    EXPECT_FALSE(selectSectionSheets(db, 9999));
    EXPECT_FALSE(selectSectionUnplaced(db, 9999));
}

// A zero count in the unplaced box prints an empty value, not "0".
TEST(SheetLists, AnEmptyUnplacedBoxPrintsNothing)
{
    test::ReportFixture f;
    // The section's unplaced count is zeroed directly in RVRT before the report is built, so the
    // layout reads the zero from the database.
    f.db.db().exec(QStringLiteral("update RVRT set OSTDET = 0 where NBVRT = ?"), {f.sectionA});
    // The arguments are filters, variant id and section id; the dereference relies on section A
    // existing, so the optional is filled.
    const Report r = *buildReport(f.db.db(), ReportKind::Sheets, {{}, 0, f.sectionA}, kPrinted);
    const QStringList texts = r.texts();
    // If the box head is missing, indexOf gives -1 and the assertion stops the test.
    const int head = int(texts.indexOf("Не разм. детали"));
    ASSERT_GE(head, 0);
    // The boxes' values follow their heads: "2" used, "3" left, then nothing
    // for the zero.
    EXPECT_TRUE(texts.contains("2"));
    // The check spans every text on the page, so no other item may print a lone zero either.
    EXPECT_FALSE(texts.contains("0"));
}

TEST(UnplacedLists, SectionsWithoutUnplacedRowsAreLeftOut)
{
    test::ReportFixture f;
    // Only section A has unplaced rows, and its single unplaced piece is number 7.
    const UnplacedReport r = selectVariantUnplaced(f.db.db(), f.week);
    EXPECT_EQ(r.title, "Приложение № 2 неразмещенные детали по варианту Неделя");
    ASSERT_EQ(r.sections.size(), 1);
    EXPECT_EQ(r.sections[0].section.nbvrt, f.sectionA);
    ASSERT_EQ(r.sections[0].pieces.size(), 1);
    EXPECT_EQ(r.sections[0].pieces[0].numd, 7);
    // Section B exists, so the optional is filled, but it holds no sections; its title is the
    // single-section form.
    const std::optional<UnplacedReport> b = selectSectionUnplaced(f.db.db(), f.sectionB);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->sections.isEmpty());
    EXPECT_EQ(b->title, "Приложение № 2 неразмещенные детали  по разделу варианта Неделя");
}

TEST(OrdersReport, SumsCountPlacedRowsOnlyAndTheUsageFlagsStay)
{
    test::ReportFixture f;
    // Orders with no piece in the variant are dropped from the report.
    const OrdersReport r = selectOrders(f.db.db(), f.week);
    EXPECT_EQ(r.title, "Отчет о выполнении заказов  Вариант № Неделя");
    ASSERT_EQ(r.orders.size(), 2);   // Z-9 has no piece in the variant
    const OrderEntry& k = r.orders[0];
    EXPECT_EQ(k.custnum, "К-101");
    // Perimeter and area count placed rows only; the unplaced row is still listed, and sorting by
    // NP puts it third with sheet number -1.
    EXPECT_EQ(twoDecimals(k.perimeter), "4.00");
    EXPECT_EQ(twoDecimals(k.area), "0.48");
    ASSERT_EQ(k.pieces.size(), 3);   // the unplaced row is listed, by NP
    EXPECT_EQ(k.pieces[2].numlst, -1);
    // Ш-102: 2 x (0.5 + 0.3) x 2 + 2 x (0.8 + 0.3) x 2 = 7.60 m; 0.30 + 0.48 = 0.78 m².
    EXPECT_EQ(twoDecimals(r.orders[1].perimeter), "7.60");
    EXPECT_EQ(twoDecimals(r.orders[1].area), "0.78");

    // The layout prints the sums with their units, the material line and the unplaced row's -1.
    const QStringList texts = layoutOrders(r, kPrinted).texts();
    EXPECT_TRUE(texts.contains("Периметр деталей 4.00 м."));
    EXPECT_TRUE(texts.contains("Площадь деталей 0.48 кв.м."));
    EXPECT_TRUE(texts.contains("ЛДСП Белый 16"));
    EXPECT_TRUE(texts.contains("-1"));
    // Every order keeps its in-use flag, the one not in the variant too.
    EXPECT_EQ(f.db.db().scalar(QStringLiteral("select count(*) from RCUST where CUSTID = 1")).toInt(), 3);
}

// For each variant-wide kind, ids 0 and -3 must both throw ReportMessage carrying that kind's
// text. Reaching ADD_FAILURE means nothing was thrown; the orders report has its own message.
TEST(VariantReports, AVariantIdBelowOneGivesItsMessage)
{
    test::ReportFixture f;
    struct Case {
        ReportKind kind;
        QString message;
    };
    const Case cases[] = {{ReportKind::SheetsAll, chooseVariantMessage()},
                          {ReportKind::UnplacedAll, chooseVariantMessage()},
                          {ReportKind::Orders, chooseVariantForOrdersMessage()}};
    for (const Case& c : cases) {
        for (const qint64 id : {qint64(0), qint64(-3)}) {
            try {
                // A valid section id is passed, so the variant id alone causes the refusal.
                buildReport(f.db.db(), c.kind, {{}, id, f.sectionA});
                ADD_FAILURE() << kindName(c.kind).toStdString();
            } catch (const ReportMessage& e) {
                EXPECT_EQ(e.message(), c.message);
            }
        }
    }
    EXPECT_EQ(chooseVariantMessage(), "Для получения отчета необходимо выбрать  вариант !");
}

// Eighty rows are more than one page holds, so the table must break onto a second page.
TEST(ListPages, ALongTableContinuesUnderItsHeadsOnTheNextPage)
{
    PartsList list;
    list.title = QStringLiteral("Основной список исходных деталей ");
    // The list is built in memory, because layoutParts needs no database.
    Group<PartRow> g{Kind{QStringLiteral("ЛДСП"), QStringLiteral("Белый"), 16}, {}};
    for (int i = 1; i <= 80; ++i)
        g.rows << PartRow{double(i), QStringLiteral("К-1"), QString(), 600, 400, 1};
    list.groups << g;
    const Report r = layoutParts(list, kPrinted);
    // The second page repeats the title and column heads, ends with row 80 and carries its own
    // page number.
    ASSERT_EQ(r.pages.size(), 2);
    const QStringList second = r.pages[1].texts();
    EXPECT_EQ(second.first(), list.title);
    EXPECT_TRUE(second.contains("Деталь №"));
    EXPECT_TRUE(second.contains("80"));
    EXPECT_TRUE(second.contains("Страница 2"));
    EXPECT_FALSE(second.contains("ЛДСП   Белый   16 (мм.)"));   // the group band only once
    // Every item lies inside the page's printable area.
    for (const Page& p : r.pages)
        for (const Item& i : p.items)
            EXPECT_LE(i.rect.bottom(), ListBuilder::pageHeight() + 0.01);
}
