// The texts of the map pages with the longest values the columns hold: every
// value stands whole in its box, every box inside the page and clear of the
// others; what the page cannot hold goes where the page points to.

#include "MapFixture.h"

#include "common/Database.h"
#include "plugins/map_printouts/MapPages.h"
#include "plugins/map_printouts/MapPainter.h"
#include "plugins/pages/TextFit.h"
#include "support/LongValues.h"

#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::maps;

namespace {

constexpr double kSlack = 0.5;

// Every text of the page: whole, inside its box, its box inside the page and
// clear of the other boxes.
void expectFitted(const MapPage& page, const std::string& where)
{
    const QRectF area(0, 0, kPageWidth, kPageHeight);
    for (int k = 0; k < page.texts.size(); ++k) {
        const MapText& t = page.texts[k];
        const std::string what = where + " \"" + t.text.toStdString() + "\"";
        const QFont font = pages::sized(fontFor(t.font), t.pixelSize);
        EXPECT_GE(t.pixelSize, pages::kMinTextSize) << what;
        EXPECT_TRUE(pages::holdsWhole(t.lines, t.text)) << what << " drawn as " << t.lines.join('|').toStdString();
        for (const QString& line : t.lines)
            EXPECT_LE(pages::textWidth(font, line), t.box.width() + kSlack) << what << " line " << line.toStdString();
        EXPECT_LE(t.lines.size() * pages::lineHeight(font), t.box.height() + kSlack) << what;
        EXPECT_TRUE(area.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(t.box)) << what;
        for (int j = 0; j < k; ++j) {
            const QRectF common = t.box.intersected(page.texts[j].box);
            EXPECT_TRUE(common.width() < kSlack || common.height() < kSlack)
                << what << " over \"" << page.texts[j].text.toStdString() << "\"";
        }
    }
}

bool shows(const MapPage& page, const QString& value)
{
    for (const MapText& t : page.texts)
        if (t.text.contains(value))
            return true;
    return false;
}

// The fixture with the longest names on sheet 1 of section A, and sixty small
// unlabelled parts of as many orders, each name as long as the column allows.
struct LongFixture : test::MapFixture {
    QString vname, tmat, mat, cell;
    QStringList orders;

    LongFixture()
    {
        const Database& d = db.db();
        vname = test::longestText("RVRT", "VNAME", QStringLiteral("Неделя 50"));
        tmat = test::longestText("RVLST", "TMAT", QStringLiteral("ЛДСП"));
        mat = test::longestText("RVLST", "MAT", QStringLiteral("Дуб Галифакс"));
        cell = test::longestText("RLST", "NUMCELL", QStringLiteral("Стеллаж 3/12"));
        d.exec(QStringLiteral("update RVRT set VNAME = ?"), {vname});
        d.exec(QStringLiteral("update RVLST set TMAT = ?, MAT = ?"), {tmat, mat});
        d.exec(QStringLiteral("update RLST set NUMCELL = ?"), {cell});
        for (int i = 0; i < 60; ++i) {
            const QString order = test::longestText("RVDET", "NZ", QStringLiteral("З%1-").arg(i, 2, 10, QChar('0')));
            orders << order;
            insert("RVDET", {{"NUMLST", 1}, {"NUMD", 100 + i}, {"NZ", order}, {"NP", i + 1}, {"G1LST", 2800},
                             {"G2LST", 2070}, {"G3LST", 16}, {"G1DET", 60}, {"G2DET", 60}, {"XDET", 1600 + (i % 10) * 100},
                             {"YDET", (i / 10) * 100}, {"NBDET", 200 + i}, {"NBVRT", sectionA}, {"NBVR", week}},
                   "NBVDET");
        }
        // A block with the long names too, for the block printout.
        d.exec(QStringLiteral("update RVBDET set NZ = ?"), {orders[0]});
    }
};

} // namespace

TEST(MapFit, LongestValuesStandWholeInsideTheirBoxesInEveryStyle)
{
    LongFixture f;
    for (const Printout p : {Printout::Kr1, Printout::Kr2, Printout::Kr3, Printout::Kr5, Printout::Kr7}) {
        const MapDocument doc = loadMapDocument(f.db.db(), p, f.week, f.sectionA);
        ASSERT_FALSE(doc.pages.isEmpty());
        for (int i = 0; i < doc.pages.size(); ++i)
            expectFitted(doc.pages[i], std::string(entryName(p)) + " page " + std::to_string(i + 1));
        // The first page's header shows every value whole.
        const MapPage& first = doc.pages[0];
        EXPECT_TRUE(shows(first, first.title)) << entryName(p);
        EXPECT_TRUE(first.title.endsWith(f.vname)) << entryName(p);
        if (p == Printout::Kr3)
            continue;
        EXPECT_TRUE(shows(first, f.tmat)) << entryName(p);
        EXPECT_TRUE(shows(first, f.mat)) << entryName(p);
        EXPECT_TRUE(shows(first, QStringLiteral("Размер 2800x2070x16"))) << entryName(p);
        if (p == Printout::Kr1 || p == Printout::Kr2) {
            EXPECT_TRUE(shows(first, f.cell)) << entryName(p);
        }
        if (!isNumbered(p))
            continue;
        EXPECT_TRUE(shows(first, first.statistics)) << entryName(p);
    }
}

TEST(MapFit, OrdersThatDoNotFitUnderTheMapContinueOnTheNextPage)
{
    LongFixture f;
    for (const Printout p : {Printout::Kr2, Printout::Kr5, Printout::Kr7}) {
        const MapDocument doc = loadMapDocument(f.db.db(), p, f.week, f.sectionA);
        // Sheet 1 with its continuation, then the other sheets.
        ASSERT_GE(doc.pages.size(), 2) << entryName(p);
        const MapPage& sheet = doc.pages[0];
        const MapPage& next = doc.pages[1];
        ASSERT_TRUE(next.continuation) << entryName(p);
        EXPECT_EQ(next.number, sheet.number);
        EXPECT_TRUE(shows(next, f.mat)) << entryName(p);
        EXPECT_TRUE(next.pieces.isEmpty());
        EXPECT_TRUE(shows(sheet, QStringLiteral("см. следующую страницу")));
        // Every order of the sheet whole on one of its two pages, once.
        QStringList orders = f.orders;
        orders.prepend(QStringLiteral("К-101"));
        for (const QString& order : orders) {
            const int on = int(shows(sheet, order + QLatin1Char(';'))) + int(shows(next, order + QLatin1Char(';')));
            EXPECT_EQ(on, 1) << entryName(p) << " " << order.toStdString();
        }
        EXPECT_FALSE(doc.pages.last().continuation);
    }
}

TEST(MapFit, SideListsKeepWholeEntriesAndOnePointerToTheAppendix)
{
    LongFixture f;
    // Sixty unlabelled parts of long orders: the first style's entries take
    // two lines each, and the band holds only part of them.
    const MapPage kr1 = loadMapDocument(f.db.db(), Printout::Kr1, 0, f.sectionA).pages[0];
    QStringList listed;
    for (const MapText& t : kr1.texts)
        if (t.box.left() >= kr1.list.firstLeft - kSlack && t.box.top() >= kHeaderHeight)
            listed << t.text;
    ASSERT_GT(listed.size(), 3);
    EXPECT_EQ(listed.first(), QStringLiteral("Неподписан. детали"));
    EXPECT_EQ(listed.last(), QStringLiteral("... см. Приложение № 1"));
    EXPECT_EQ(listed.count(QStringLiteral("... см. Приложение № 1")), 1);
    // Whole entries only, in their order.
    for (int i = 2; i + 1 < listed.size(); ++i)
        EXPECT_EQ(listed[i], kr1.list.first[i]);

    // A short list keeps the list's own size; a line a little too wide for
    // its column stays one line in a slightly smaller font.
    test::MapFixture plain;
    const MapPage small = loadMapDocument(plain.db.db(), Printout::Kr1, 0, plain.sectionA).pages[0];
    const int own = fontFor(FontRole::List).pixelSize();
    int lines = 0;
    for (const MapText& t : small.texts) {
        if (t.font != FontRole::List)
            continue;
        ++lines;
        EXPECT_EQ(t.lines.size(), 1) << t.text.toStdString();
        EXPECT_GE(t.pixelSize, own - 3) << t.text.toStdString();
        if (t.text.startsWith(QStringLiteral("Неподписан"))) {
            EXPECT_EQ(t.pixelSize, own);
        }
    }
    EXPECT_GE(lines, 2);
}

TEST(TextFit, WrapsAtBlanksAndSeparatorsAndBreaksOnlyWordsLongerThanALine)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const double w = pages::textWidth(font, QStringLiteral("Стеллаж 3/12"));
    struct Case {
        const char* text;
        double width;
        QStringList lines;
    };
    const Case cases[] = {
        {"Стеллаж 3/12", w + 1, {"Стеллаж 3/12"}},
        {"Стеллаж 3/12 Стеллаж 3/12", w + 1, {"Стеллаж 3/12", "Стеллаж 3/12"}},
        {"А;Б;В", pages::textWidth(font, QStringLiteral("А;Б;")) + 1, {"А;Б;", "В"}},
        {"ШШШШШШ", pages::textWidth(font, QStringLiteral("ШШ")) + 1, {"ШШ", "ШШ", "ШШ"}},
        {"", 50, {""}},
    };
    for (const Case& c : cases) {
        const QStringList lines = pages::wrapLines(font, QString::fromUtf8(c.text), c.width);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_TRUE(pages::holdsWhole(lines, QString::fromUtf8(c.text))) << c.text;
    }
    // One line while it fits, in a smaller font first, then wrapped.
    const pages::FittedText same = pages::fitText(font, QStringLiteral("Стеллаж 3/12"), QSizeF(w + 1, 20));
    EXPECT_EQ(same.pixelSize, 11);
    const pages::FittedText smaller = pages::fitText(font, QStringLiteral("Стеллаж 3/12"), QSizeF(w * 0.8, 20));
    EXPECT_LT(smaller.pixelSize, 11);
    EXPECT_EQ(smaller.lines.size(), 1);
    const pages::FittedText wrapped =
        pages::fitText(font, QStringLiteral("Стеллаж 3/12"), QSizeF(w * 0.8, 40), pages::Fit::Wrap);
    EXPECT_EQ(wrapped.pixelSize, 11);
    EXPECT_EQ(wrapped.lines, QStringList({"Стеллаж", "3/12"}));
}
