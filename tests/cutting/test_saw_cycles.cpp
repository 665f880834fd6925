// Distinct layouts and saw cycles: the counting rule on hand-made sheets, and
// the same count read back from a stored section into the run's summary line
// and the marks of the sheet list.

#include "common/Database.h"
#include "cutting/CuttingRun.h"
#include "cutting/RunReporter.h"
#include "cutting/SawCycles.h"
#include "cutting/SectionLayouts.h"
#include "database/Records.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::cutting;

namespace {

// Builds one sheet with its pieces. The stock size defaults to 2800 × 2070 and is part of what
// makes a layout, so a case that passes another size gets a layout of its own.
SheetPieces sheet(std::vector<LaidPiece> pieces, double length = 2800, double width = 2070)
{
    return {length, width, std::move(pieces)};
}

} // namespace

TEST(SawCycles, SheetsShareALayoutByTheirPiecesPositionsAndSizes)
{
    // Each piece is given as its position and then its two sizes. b starts 4 mm after a ends, and
    // c starts 4 mm below them.
    const LaidPiece a{0, 0, 600, 400}, b{604, 0, 600, 400}, c{0, 404, 1000, 300};
    struct Case {
        const char* name;
        std::vector<SheetPieces> sheets;
        std::vector<int> layoutOf;
    };
    // Each case lists, for every sheet, the layout it is expected to get. For the numbering case,
    // c opens layout 0 and a opens layout 1; the third sheet repeats c and gets 0, b opens layout
    // 2, and the last sheet repeats a and gets 1.
    const Case cases[] = {
        {"the pieces stored in another order", {sheet({a, b, c}), sheet({c, a, b})}, {0, 0}},
        {"a piece moved by a millimetre", {sheet({a, b}), sheet({a, {605, 0, 600, 400}})}, {0, 1}},
        {"a piece turned in its place", {sheet({a}), sheet({{0, 0, 400, 600}})}, {0, 1}},
        {"the same pieces on another stock size", {sheet({a, b}), sheet({a, b}, 2500, 1830)}, {0, 1}},
        {"a difference below a hundredth of a millimetre", {sheet({a}), sheet({{0.001, 0, 600.002, 400}})}, {0, 0}},
        {"one piece more", {sheet({a, b}), sheet({a, b, c})}, {0, 1}},
        {"layouts numbered by their first sheets", {sheet({c}), sheet({a}), sheet({c}), sheet({b}), sheet({a})},
         {0, 1, 0, 2, 1}},
        {"empty sheets", {sheet({}), sheet({})}, {0, 0}},
    };
    for (const Case& c : cases) {
        const LayoutCount n = countLayouts(c.sheets);
        EXPECT_EQ(n.layoutOf, c.layoutOf) << c.name;
    }
    // The same numbering case checked again: firstSheet holds the index of the sheet that opened
    // each layout (0, 1, 3). repeats counts the sheets of each layout: two of c, two of a, one of
    // b.
    const LayoutCount n = countLayouts(cases[6].sheets);
    EXPECT_EQ(n.firstSheet, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(n.repeats, (std::vector<int>{2, 2, 1}));
}

// Each layout costs its repeats divided by the book, rounded up, and the costs are summed. For {7,
// 3, 1} in books of 3 that is 3 + 1 + 1 = 5; in books of 10 it is 1 + 1 + 1. A book of zero or
// below counts like a book of one, and no layouts give no cycles.
TEST(SawCycles, CyclesAreTheBooksOfEveryLayoutRoundedUp)
{
    struct Case {
        std::vector<int> repeats;
        int book;
        long long cycles;
    };
    const Case cases[] = {
        {{7, 3, 1}, 1, 11}, {{7, 3, 1}, 3, 3 + 1 + 1}, {{7, 3, 1}, 10, 3}, {{6}, 3, 2},
        {{}, 3, 0},         {{4}, 0, 4},               {{4}, -2, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sawCycles(c.repeats, c.book), c.cycles) << c.book;
}

namespace {

// Keeps every line the run logs, so the test can look for the summary line afterwards.
class Lines : public RunReporter {
public:
    QStringList lines;
    void log(const QString& line) override { lines << line; }
};

} // namespace

// Six sheets of one layout and one of another, stored by the cross method:
// the summary line counts two layouts and, in books of three, three cycles;
// the first sheet of the repeated layout carries "× 6".
TEST(SawCycles, TheStoredSectionIsCountedForTheLogAndTheSheetList)
{
    test::TestDb t;
    const Database& db = t.db();
    // With trim and kerf at zero the pieces fill the stock exactly. BookSheets = 3 is the book
    // size the run takes from the settings.
    db.exec("update RCNF set Lkr = 0, Lrez = 0, BookSheets = 3");
    // Ten sheets of 2000 × 1000. The twelve 1000 × 1000 parts fill six sheets two at a time, and
    // the single 500 × 1000 part needs a seventh, which leaves three sheets unused.
    insertStock(db, {{"G1", 2000}, {"G2", 1000}, {"CNT", 10}, {"VID", 1}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}});
    // Each sheet holds exactly two of these; the last one half of a sheet.
    insertPart(db, {{"G1", 1000}, {"G2", 1000}, {"CNT", 12}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16},
                    {"CUSTNUM", "K-1"}, {"CUSTID", 0}});
    insertPart(db, {{"G1", 500}, {"G2", 1000}, {"CNT", 1}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16},
                    {"CUSTNUM", "K-1"}, {"CUSTID", 0}});
    Lines lines;
    CuttingOptions o;
    o.name = QStringLiteral("Пакеты");
    CuttingRun run(db, &lines);
    const CuttingResult r = run.run(o);
    ASSERT_NE(r.nbvr, 0);
    // The run returns the variant key. The section key is read from RVRT so the stored section can
    // be counted.
    const qint64 nbvrt = db.scalar("select NBVRT from RVRT where NBVR = ?", {r.nbvr}).toLongLong();
    const SectionLayouts layouts = countSectionLayouts(db, nbvrt);
    ASSERT_EQ(layouts.sheets(), 7);
    EXPECT_EQ(layouts.layouts(), 2);
    // The six-sheet layout takes 2 cycles in books of three and the single sheet takes 1, giving
    // 3. With books of one, each of the 7 sheets is its own cycle.
    EXPECT_EQ(layouts.cycles(3), 3);
    EXPECT_EQ(layouts.cycles(1), 7);
    int marked = 0;
    // Only the first sheet of the repeated layout carries a mark, and firstOf maps that sheet to
    // itself. Every other sheet's mark is empty.
    for (int num = 1; num <= 7; ++num) {
        const QString mark = layouts.mark(num);
        if (!mark.isEmpty()) {
            EXPECT_EQ(mark, QStringLiteral("× 6"));
            EXPECT_EQ(layouts.firstOf.value(num), num);
            ++marked;
        }
    }
    EXPECT_EQ(marked, 1);
    // value(0) gives an empty string when no line matches, so the assertion fails and prints what
    // was found.
    const QString summary = lines.lines.filter(QStringLiteral("Итог:")).value(0);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Итог: листов использовано 7, раскладок 2, циклов пилы 3 при пакете 3, "
                                                  "листов осталось 3, деталей не размещено 0, выход ")))
        << summary.toStdString();

    // The options' book overrides the settings'.
    o.name = QStringLiteral("По одному");
    // The second run uses the same CuttingRun with a new name. The option's book of 1 replaces the
    // settings' 3, so the cycles become 7 while the layouts stay 2.
    o.bookSheets = 1;
    lines.lines.clear();
    ASSERT_NE(run.run(o).nbvr, 0);
    EXPECT_TRUE(lines.lines.filter(QStringLiteral("Итог:")).value(0).contains(
        QStringLiteral("раскладок 2, циклов пилы 7 при пакете 1,")))
        << lines.lines.join('\n').toStdString();
}
