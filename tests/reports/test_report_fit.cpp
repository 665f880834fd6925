// The reports' pages with the longest values the columns hold, and the parts
// on labels, cards and lists by their own size whichever way they were laid.

#include "ReportFixture.h"

#include "common/Database.h"
#include "common/Turning.h"
#include "plugins/reports/Labels.h"
#include "plugins/reports/ListReports.h"
#include "plugins/reports/TechCards.h"
#include "support/LongValues.h"

#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::reports;

namespace {

// Tolerance in page units for every size, page-edge and overlap check, so rounding in text
// measurement does not fail a text that fits.
constexpr double kSlack = 0.5;

// Every text of the report: whole, inside its box, its box inside the page
// and clear of the other texts.
void expectFitted(const Report& r, const QSizeF& page, const std::string& name)
{
    const QRectF area(QPointF(0, 0), page);
    for (int n = 0; n < r.pages.size(); ++n) {
        QVector<const Item*> texts;
        for (const Item& i : r.pages[n].items) {
            // Only non-empty text items are checked. Frames and other item kinds are skipped.
            if (i.kind != Item::Text || i.text.isEmpty())
                continue;
            const std::string what = name + " page " + std::to_string(n + 1) + " \"" + i.text.toStdString() + "\"";
            // The drawn lines must carry the whole value, so a value that was cut short fails
            // here.
            EXPECT_TRUE(pages::holdsWhole(i.lines, i.text)) << what << " drawn as " << i.lines.join('|').toStdString();
            for (const QString& line : i.lines)
                EXPECT_LE(pages::textWidth(i.font(), line), i.rect.width() + kSlack) << what << " line "
                                                                                      << line.toStdString();
            // The box must be tall enough for all of its lines at the font's line height.
            EXPECT_LE(i.lines.size() * pages::lineHeight(i.font()), i.rect.height() + kSlack) << what;
            // A box may stick out past each page edge by at most kSlack.
            EXPECT_TRUE(area.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(i.rect)) << what;
            // Each text is compared only with the earlier texts of the same page, so each pair is
            // checked once. A shared strip thinner than kSlack in either direction counts as
            // touching, not as overlapping.
            for (const Item* other : texts) {
                const QRectF common = i.rect.intersected(other->rect);
                EXPECT_TRUE(common.width() < kSlack || common.height() < kSlack)
                    << what << " over \"" << other->text.toStdString() << "\"";
            }
            // Pointers into r stay valid because the report is const and is not changed while the
            // page is scanned.
            texts << &i;
        }
    }
}

// The workshop with the longest texts in the kind, the storage cell, the
// orders, the notes and the edge names of section A.
struct LongFixture : test::ReportFixture {
    QString tmat, mat, cell, order, prim, edge[4];

    LongFixture()
    {
        const Database& d = db.db();
        // Each long value comes from test::longestText for the same table and column it is then
        // written into.
        tmat = test::longestText("RVDET", "TMAT", QStringLiteral("ЛДСП"));
        mat = test::longestText("RVDET", "MAT", QStringLiteral("Дуб Галифакс"));
        cell = test::longestText("RLST", "NUMCELL", QStringLiteral("Стеллаж 3/12"));
        order = test::longestText("RVDET", "NZ", QStringLiteral("К-101"));
        prim = test::longestText("RVDET", "PRIM", QStringLiteral("Цоколь"));
        const char* const sides[4] = {"KNB", "KNC", "KND", "KNE"};
        for (int k = 0; k < 4; ++k)
            edge[k] = test::longestText("RVDET", sides[k], QStringLiteral("ПВХ %1").arg(k));
        // The kind's texts are replaced in every table that holds them, so groups, stock, parts
        // and the variant rows still match one another.
        for (const char* table : {"RVRT", "RVLST", "RVDET", "RGRP", "RLST", "RDET"})
            d.exec(QStringLiteral("update %1 set TMAT = ?, MAT = ?").arg(QLatin1String(table)), {tmat, mat});
        d.exec(QStringLiteral("update RLST set NUMCELL = ?, PRIM = ?"),
               {cell, test::longestText("RLST", "PRIM", QStringLiteral("у стены"))});
        d.exec(QStringLiteral("update RVLST set PRIM = ?"), {test::longestText("RVLST", "PRIM", QStringLiteral("Лист"))});
        // "NBDET <> 0" leaves the remnant pieces' notes and edges as they were.
        d.exec(QStringLiteral("update RVDET set PRIM = ?, KNB = ?, KNC = ?, KND = ?, KNE = ? where NBDET <> 0"),
               {prim, edge[0], edge[1], edge[2], edge[3]});
        // The order number is renamed in the pieces, the order list and the parts alike, so the
        // reports still join them by it.
        d.exec(QStringLiteral("update RVDET set NZ = ? where NZ = ?"), {order, QStringLiteral("К-101")});
        d.exec(QStringLiteral("update RCUST set CUSTNUM = ? where CUSTNUM = ?"), {order, QStringLiteral("К-101")});
        d.exec(QStringLiteral("update RDET set CUSTNUM = ? where CUSTNUM = ?"), {order, QStringLiteral("К-101")});
    }
};

bool hasText(const Report& r, const QString& value)
{
    return r.texts().contains(value);
}

} // namespace

TEST(ReportFit, LongestValuesStandWholeInsideTheirBoxes)
{
    LongFixture f;
    const Database& db = f.db.db();
    const QDateTime printed(QDate(2026, 12, 13), QTime(10, 0));
    const QSizeF list(ListBuilder::pageWidth(), ListBuilder::pageHeight());
    // The kind heading as the sheets and unplaced reports print it: kind, three spaces, material,
    // three spaces, then the thickness in mm.
    const QString kind = f.tmat + QStringLiteral("   ") + f.mat + QStringLiteral("   16 (мм.)");

    // Section A exists, so the optional result is dereferenced directly.
    const Report sheets = layoutSheets(*selectSectionSheets(db, f.sectionA), printed);
    expectFitted(sheets, list, "Приложение № 1");
    EXPECT_TRUE(hasText(sheets, kind));
    EXPECT_TRUE(hasText(sheets, QStringLiteral("Ячейка: ") + f.cell));
    EXPECT_TRUE(hasText(sheets, f.order));

    const Report orders = layoutOrders(selectOrders(db, f.week), printed);
    expectFitted(orders, list, "Заказы по варианту");
    EXPECT_TRUE(hasText(orders, QStringLiteral("Заказ № ") + f.order));
    EXPECT_TRUE(hasText(orders, f.tmat + QLatin1Char(' ') + f.mat + QStringLiteral(" 16")));
    EXPECT_TRUE(hasText(orders, f.prim));

    const Report unplaced = layoutUnplaced(*selectSectionUnplaced(db, f.sectionA), printed);
    expectFitted(unplaced, list, "Приложение № 2");
    EXPECT_TRUE(hasText(unplaced, kind));

    // Default-built filters stand for every stock row and part.
    SourceFilters all;
    expectFitted(layoutStock(selectStock(db, all), printed), list, "исходные материалы");
    expectFitted(layoutParts(selectParts(db, all), printed), list, "исходные детали");

    const QVector<PartLabel> labels = selectLabels(db, f.sectionA);
    const Report sheet = layoutLabels(labels);
    // Labels and cards are checked against an A4 page of 210 x 297 mm.
    expectFitted(sheet, QSizeF(mm(210), mm(297)), "этикетки");
    EXPECT_TRUE(hasText(sheet, QStringLiteral("Заказ ") + f.order));
    EXPECT_TRUE(hasText(sheet, f.tmat + QLatin1Char(' ') + f.mat + QStringLiteral(" 16")));
    EXPECT_TRUE(hasText(sheet, QStringLiteral("Кромка: B ") + f.edge[0] + QStringLiteral("; C ") + f.edge[1] +
                                   QStringLiteral("; D ") + f.edge[2] + QStringLiteral("; E ") + f.edge[3]));

    // The technology cards: their boxes are narrow, so long values shrink and wrap in them.
    for (int form : {1, 2}) {
        const std::optional<Report> cards = cards8Report(db, f.sectionA, form, printed.date());
        // Both forms must build for section A. A missing report would stop the test before it is
        // dereferenced.
        ASSERT_TRUE(cards);
        expectFitted(*cards, QSizeF(mm(210), mm(297)), "карты 8 x 3 форма " + std::to_string(form));
    }
    const Report cards6 = cards6Report(db, f.sectionA);
    expectFitted(cards6, QSizeF(mm(210), mm(297)), "карты 6 x 3");
    EXPECT_TRUE(hasText(cards6, f.order));
    EXPECT_TRUE(hasText(cards6, f.mat));
    expectFitted(remnantCardsReport(db, f.sectionA), QSizeF(mm(210), mm(297)), "карты остатков");
}

TEST(ReportFit, ATableLineGrowsWithAValueThatDoesNotFitItsColumn)
{
    const QVector<Column> cols = {{QStringLiteral("№"), 40}, {QStringLiteral("Вид материала"), 120}};
    const Band shortLine = rowBand(cols, {QStringLiteral("1"), QStringLiteral("ЛДСП Белый 16")});
    // A value that fits its column keeps the line at one row height.
    EXPECT_EQ(shortLine.height, kRowHeight);
    const QString longName = test::longestText("RVDET", "MAT", QStringLiteral("Дуб Галифакс"));
    const Band grown = rowBand(cols, {QStringLiteral("1"), longName});
    // The longest material name wraps into more than two lines in the 120-wide column, so the band
    // grows past twice kRowHeight.
    EXPECT_GT(grown.height, 2 * kRowHeight);
    // Frames and cells of the line all take its height.
    for (const Item& i : grown.items)
        EXPECT_DOUBLE_EQ(i.rect.height(), grown.height) << i.text.toStdString();
    for (const Item& i : grown.items) {
        if (i.text == longName) {
            EXPECT_GT(i.lines.size(), 2);
        }
    }
}

// ------------------------------------------------------------- own size

namespace {

// Part К-101 №3, 564 x 100 with edges on sides B and D, laid once as entered
// and once turned (its sizes, allowances, sides and code exchanged, as the
// cutting stores a turned piece).
struct TurnedFixture : test::ReportFixture {
    // Keys of the two RDET parts the pieces below refer to.
    qint64 part = 0, square = 0;

    TurnedFixture()
    {
        const Database& d = db.db();
        // Section A's own pieces are removed, so the section holds only the four pieces laid here.
        d.exec(QStringLiteral("delete from RVDET where NBVRT = ?"), {sectionA});
        // The part is entered as 566 x 100 with GP1 2. The own-size tests expect its label to read
        // 564 x 100.
        part = insert("RDET", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"NP", 3}, {"CUSTNUM", "К-101"},
                               {"G1", 566}, {"G2", 100}, {"GP1", 2}, {"KB", 2}, {"KNB", "ПВХ B"}, {"KD", 0.4},
                               {"KND", "ПВХ D"}, {"PAB", "паз B"}, {"UTK", "0100000"}, {"CUSTID", 2}, {"CNT", 3},
                               {"OV", 0}},
                      "NBDET");
        square = insert("RDET", {{"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"NP", 4}, {"CUSTNUM", "К-101"},
                                 {"G1", 500}, {"G2", 500}, {"KB", 2}, {"KNB", "ПВХ B"}, {"CUSTID", 2}, {"CNT", 2},
                                 {"OV", 0}},
                        "NBDET");
        // Columns shared by all four pieces: the order, ORN 2 and the sheet size.
        const QVariantMap common{{"NZ", "К-101"}, {"ORN", 2}, {"G1LST", 2800}, {"G2LST", 2070}};
        // Merges the shared columns into v, then sets sheet 1, the piece number, NP and the part
        // key. It adds the row to section A through piece, which places it in week.
        auto laid = [&](int numd, qint64 nbdet, double np, QVariantMap v) {
            for (auto it = common.begin(); it != common.end(); ++it)
                v.insert(it.key(), it.value());
            v.insert("NUMLST", 1);
            v.insert("NUMD", numd);
            v.insert("NP", np);
            v.insert("NBDET", nbdet);
            piece(sectionA, v);
        };
        laid(1, part, 3, {{"G1DET", 566}, {"G2DET", 100}, {"GP1", 2}, {"KB", 2}, {"KNB", "ПВХ B"}, {"KD", 0.4},
                          {"KND", "ПВХ D"}, {"PAB", "паз B"}, {"UTK", "0100000"}});
        // The turned copy keeps the part's numbers with sides exchanged: sizes swapped, GP1 as
        // GP2, side B's edge and groove on E, side D's edge on C, and the drilling code passed
        // through turnedUtk.
        laid(2, part, 3, {{"G1DET", 100}, {"G2DET", 566}, {"GP2", 2}, {"KE", 2}, {"KNE", "ПВХ B"}, {"KC", 0.4},
                          {"KNC", "ПВХ D"}, {"PAE", "паз B"}, {"UTK", turnedUtk(QStringLiteral("0100000"))}});
        laid(3, square, 4, {{"G1DET", 500}, {"G2DET", 500}, {"KB", 2}, {"KNB", "ПВХ B"}});
        // The square turned has the same sizes, and only its edge moves from side B to side E.
        laid(4, square, 4, {{"G1DET", 500}, {"G2DET", 500}, {"KE", 2}, {"KNE", "ПВХ B"}});
    }
};

} // namespace

TEST(OwnSize, LabelsCardsAndListsShowAPartAsEnteredWhicheverWayItLay)
{
    TurnedFixture f;
    const Database& db = f.db.db();
    struct Expect {
        const char* label;      // finished size on the label
        const char* edges;
        const char* cardSize;   // the 8 x 3 card's size line
        const char* outline;    // its "Габарит:" line: finished plus edges
        const char* length;     // the 6 x 3 card and the orders report
        const char* width;
    };
    // The outline differs from the card size by the 0.4 edge of side D. For the square, it differs
    // by the 2 of side B: 500.0 becomes 502.0.
    const Expect part{"564 x 100", "Кромка: B ПВХ B; D ПВХ D", "566.0x100.0", "566.0x100.4", "566", "100"};
    const Expect square{"500 x 500", "Кромка: B ПВХ B", "500.0x500.0", "502.0x500.0", "500", "500"};
    // Indexed by NUMD order: 1 and 2 are the part, 3 and 4 the square.
    const Expect expected[4] = {part, part, square, square};

    const QVector<PartLabel> labels = selectLabels(db, f.sectionA);
    ASSERT_EQ(labels.size(), 4);
    const QVector<Piece> pieces =
        selectPieces(db, QStringLiteral("NBVRT = ?"), {f.sectionA}, QStringLiteral("NUMD"));
    ASSERT_EQ(pieces.size(), 4);
    const OrdersReport orders = selectOrders(db, f.week);
    for (int k = 0; k < 4; ++k) {
        const Expect& e = expected[k];
        const std::string which = "piece " + std::to_string(k + 1);
        // Only the second copy of each part, NUMD 2 and 4, is expected to be read as turned.
        EXPECT_EQ(pieces[k].turned, k == 1 || k == 3) << which;
        EXPECT_EQ(labels[k].size, QString::fromUtf8(e.label)) << which;
        EXPECT_EQ(labels[k].edges, QString::fromUtf8(e.edges)) << which;
        const Card8 c8 = card8(&pieces[k], CardRow{1, 1, {k + 1, 0, 0}}, 1, QDate(2026, 12, 13));
        EXPECT_EQ(c8.size, QString::fromUtf8(e.cardSize)) << which;
        EXPECT_EQ(c8.value[1], QString::fromUtf8(e.outline)) << which;
        // Side B's edge reads the same on the card whether the piece was turned or not.
        EXPECT_EQ(c8.edgeValue[3], QStringLiteral("3 ПВХ ")) << which;   // side B
        const Card6 c6 = card6(pieces[k]);
        EXPECT_EQ(c6.size1, QString::fromUtf8(e.length)) << which;
        EXPECT_EQ(c6.size2, QString::fromUtf8(e.width)) << which;
        EXPECT_EQ(c6.thick[2], QStringLiteral("2.00")) << which;   // side B
    }
    // The turned piece's groove and drilling are read on their own sides too.
    EXPECT_EQ(grooveLine(pieces[1].own()), grooveLine(pieces[0]));
    EXPECT_EQ(drillingLines(pieces[1].own().utk), drillingLines(pieces[0].utk));

    // The orders report lists both pieces of the part alike.
    const Report report = layoutOrders(orders, QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    // Each of 566 and 100 appears twice, once for each piece of the part, so the turned one is
    // listed with its entered sizes.
    EXPECT_EQ(report.texts().count(QStringLiteral("566")), 2);
    EXPECT_EQ(report.texts().count(QStringLiteral("100")), 2);
}

TEST(OwnSize, APartGoneFromTheListIsShownWithItsLongerSideFirst)
{
    TurnedFixture f;
    const Database& db = f.db.db();
    // Without its part row, the turned piece can no longer take its sizes from RDET.
    db.exec(QStringLiteral("delete from RDET where NBDET = ?"), {f.part});
    // A grain-bound part is never turned by the cutting: it stays as laid.
    db.exec(QStringLiteral("update RVDET set ORN = 0 where NUMD = 1 and NBVRT = ?"), {f.sectionA});
    // NUMD 5 has ORN 0 and part key 9999, which no RDET row has.
    db.exec(QStringLiteral("insert into RVDET (NUMLST, NUMD, NZ, NP, G1DET, G2DET, ORN, NBDET, NBVRT, NBVR) "
                           "values (1, 5, 'К-101', 8, 100, 900, 0, 9999, ?, ?)"),
            {f.sectionA, f.week});
    const QVector<PartLabel> labels = selectLabels(db, f.sectionA);
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels[0].size, QStringLiteral("564 x 100"));
    // The turned piece with no part row still comes out longer side first, with its edges on B and
    // D.
    EXPECT_EQ(labels[1].size, QStringLiteral("564 x 100"));
    EXPECT_EQ(labels[1].edges, QStringLiteral("Кромка: B ПВХ B; D ПВХ D"));
    // NUMD 5 is grain-bound, so it keeps 100 x 900 as laid, shorter side first.
    EXPECT_EQ(labels[4].size, QStringLiteral("100 x 900"));
}
