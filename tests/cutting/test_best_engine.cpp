// The best-yield method: the layout checker on hand-made layouts, the engine
// on small orders whose optimum is known by hand, stock sizes, grain, stop,
// determinism, the plan by sheet patterns of large orders, and the whole run
// storing its layout.

#include "common/Database.h"
#include "cutting/CuttingRun.h"
#include "cutting/LayoutChecker.h"
#include "cutting/RunReporter.h"
#include "cutting/SawCycles.h"
#include "cutting/best_columns.h"
#include "cutting/best_engine.h"
#include "database/Records.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

using namespace sarnelo;
using namespace sarnelo::cutting;

namespace {

BestSettings quick(double kerf = 0, double trim = 0)
{
    BestSettings s;
    s.kerf = kerf;
    s.trim = trim;
    s.timeLimit = 0.2;
    return s;
}

BestLayout cutChecked(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock, const BestSettings& s,
                      BestProgress* progress = nullptr)
{
    BestLayout layout = BestCut(parts, stock, s, progress);
    EXPECT_EQ(checkLayout(parts, stock, s, layout), "");
    return layout;
}

// ------------------------------------------------------------------ checker

TEST(LayoutChecker, FindsEveryKindOfFault)
{
    // A 1000 x 500 sheet, trim 10, kerf 4: usable 10..990 x 10..490.
    struct Case {
        const char* what;
        std::vector<LayoutRect> rects;
        const char* fault;    // part of the message; "" = valid
    };
    const std::vector<Case> cases = {
        {"two strips, columns, a stack", {{10, 10, 300, 200}, {314, 10, 300, 100}, {314, 114, 300, 96},
                                          {10, 214, 980, 276}}, ""},
        {"a trim cut on one piece", {{10, 10, 200, 100}}, ""},
        {"outside the trim", {{5, 10, 200, 100}}, "outside"},
        {"beyond the far edge", {{800, 10, 200, 100}}, "outside"},
        {"overlapping", {{10, 10, 200, 100}, {100, 50, 200, 100}}, "overlap"},
        {"closer than the kerf", {{10, 10, 200, 100}, {212, 10, 200, 100}}, "kerf"},
        // Four pieces turning round the centre: no cut goes edge to edge.
        {"pinwheel", {{10, 10, 600, 200}, {614, 10, 376, 380}, {394, 394, 596, 96}, {10, 214, 380, 276},
                      {394, 214, 216, 176}}, "guillotine"},
        // A strip, a column, a stack of two pieces of different widths (the
        // tall piece beside them keeps them in one strip and one column): the
        // narrower one needs a fourth cut.
        {"four stages", {{10, 10, 300, 100}, {10, 114, 250, 100}, {314, 10, 300, 204}, {10, 218, 980, 200}},
         "guillotine"},
        {"the same in three", {{10, 10, 300, 100}, {10, 114, 300, 100}, {314, 10, 300, 204}, {10, 218, 980, 200}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fault = checkGuillotine(1000, 500, 10, 4, c.rects);
        if (std::string(c.fault).empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

// The saw's stage rule: a stack whose narrower piece takes a fourth, trimming
// cut is valid under that rule and refused under three stages; a fourth stage
// that parts two pieces is refused under both.
TEST(LayoutChecker, ATrimmingFourthCutOnlyUnderItsRule)
{
    struct Case {
        const char* what;
        std::vector<LayoutRect> rects;
        bool threeStages, trimming;   // valid under each rule
    };
    const std::vector<Case> cases = {
        {"a narrower piece in a stack", {{10, 10, 300, 100}, {10, 114, 250, 100}, {314, 10, 300, 204},
                                         {10, 218, 980, 200}}, false, true},
        {"trimmed on both sides", {{10, 10, 300, 100}, {30, 114, 250, 100}, {314, 10, 300, 204},
                                   {10, 218, 980, 200}}, false, true},
        {"two pieces parted by the fourth cut", {{10, 10, 300, 100}, {10, 114, 120, 100}, {134, 114, 126, 100},
                                                 {314, 10, 300, 204}, {10, 218, 980, 200}}, false, false},
        {"three stages", {{10, 10, 300, 100}, {10, 114, 300, 100}, {314, 10, 300, 204}, {10, 218, 980, 200}},
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkGuillotine(1000, 500, 10, 4, c.rects).empty(), c.threeStages);
        EXPECT_EQ(checkGuillotine(1000, 500, 10, 4, c.rects, 3, StageRule::TrimmingFourthCut).empty(), c.trimming);
    }
    // The whole layout by the settings' rule.
    const std::vector<BestPart> parts = {{300, 100, 1, false, 1}, {250, 100, 1, false, 2}, {300, 204, 1, false, 3},
                                         {980, 200, 1, false, 4}};
    const std::vector<BestStock> stock = {{1000, 500, 1, 1}};
    BestLayout l;
    l.sheets = {0};
    l.unplaced = {0, 0, 0, 0};
    l.pieces = {{0, 0, 10, 10, false}, {1, 0, 10, 114, false}, {2, 0, 314, 10, false}, {3, 0, 10, 218, false}};
    BestSettings s;
    s.kerf = 4;
    s.trim = 10;
    EXPECT_NE(checkLayout(parts, stock, s, l).find("guillotine"), std::string::npos);
    s.trimmingCut = true;
    EXPECT_EQ(checkLayout(parts, stock, s, l), "");
}

TEST(LayoutChecker, ChecksGrainCountsAndStock)
{
    const std::vector<BestPart> parts = {{400, 200, 2, false, 1}};
    const std::vector<BestStock> stock = {{1000, 500, 1, 1}};
    BestLayout good;
    good.sheets = {0};
    good.pieces = {{0, 0, 0, 0, false}, {0, 0, 400, 0, false}};
    good.unplaced = {0};
    EXPECT_EQ(checkLayout(parts, stock, BestSettings{}, good), "");

    BestLayout turned = good;
    turned.pieces[1] = {0, 0, 400, 0, true};
    EXPECT_NE(checkLayout(parts, stock, BestSettings{}, turned).find("grain"), std::string::npos);

    BestLayout lost = good;
    lost.pieces.pop_back();
    EXPECT_NE(checkLayout(parts, stock, BestSettings{}, lost).find("count"), std::string::npos);

    BestLayout twoSheets = good;
    twoSheets.sheets = {0, 0};
    twoSheets.pieces[1].sheet = 1;
    EXPECT_NE(checkLayout(parts, stock, BestSettings{}, twoSheets).find("more sheets"), std::string::npos);
}

// ------------------------------------------------------------------- engine

TEST(BestEngine, SmallOrdersWithAKnownOptimum)
{
    struct Case {
        const char* what;
        std::vector<BestPart> parts;
        int sheets;
        int unplaced;
    };
    const std::vector<Case> cases = {
        {"four quarters fill one sheet", {{500, 250, 4, false, 1}}, 1, 0},
        {"four halves fill two", {{1000, 250, 4, false, 1}}, 2, 0},
        {"quarters of two shapes", {{500, 250, 2, false, 1}, {250, 500, 2, true, 2}}, 1, 0},
        // 900 long does not fit across the 500 wide sheet: it fits only turned.
        {"fits turned with grain \"=\"", {{400, 900, 1, true, 1}}, 1, 0},
        {"does not fit with grain \"В\"", {{400, 900, 1, false, 1}}, 0, 1},
        {"too large for any sheet", {{1200, 100, 2, true, 1}, {100, 100, 1, false, 2}}, 1, 2},
    };
    const std::vector<BestStock> stock = {{1000, 500, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BestLayout l = cutChecked(c.parts, stock, quick());
        EXPECT_EQ(int(l.sheets.size()), c.sheets);
        EXPECT_EQ(l.unplacedTotal, c.unplaced);
    }
}

TEST(BestEngine, AColumnStacksPiecesOfSeveralRowsOfOneLength)
{
    // The parts fill the 1000 x 800 sheet exactly, and only so: a strip of
    // 1000 x 300, and a strip 500 high holding the 400 x 500 part beside two
    // columns of a 300 x 300 part on a 300 x 200 one. Stacks of one row only
    // would need 900 mm beside the 400 x 500 part, and the full-length part
    // leaves no cut across the whole sheet.
    const std::vector<BestPart> parts = {
        {1000, 300, 1, false, 1}, {400, 500, 1, false, 2}, {300, 300, 2, false, 3}, {300, 200, 2, false, 4}};
    const std::vector<BestStock> stock = {{1000, 800, 10, 1}};
    const BestLayout l = cutChecked(parts, stock, quick());
    EXPECT_EQ(l.unplacedTotal, 0);
    EXPECT_EQ(l.sheets.size(), 1u);
}

TEST(BestEngine, TheSearchNeverEndsWorseThanItsFirstLayout)
{
    // Orders of many rows of few pieces, where the later rounds (sheets filled
    // by knapsacks, the last sheet emptied into the others) change the most:
    // every layout stays valid and none needs more stock than the first.
    struct Case {
        const char* what;
        double sheetLength, sheetWidth, kerf, trim;
        int rows;
        double step;   // sizes are whole multiples of it
    };
    const std::vector<Case> cases = {
        {"whole millimetres, kerf and trim", 2800, 2070, 4, 10, 40, 1},
        {"half millimetres", 1830.5, 1220, 3.5, 5, 25, 0.5},
        {"hundredths: a coarser grid than the sizes", 3050, 2050, 3.2, 7.5, 30, 0.01},
        {"small sheet, no kerf", 100, 100, 0, 0, 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BestPart> parts;
        for (int i = 0; i < c.rows; ++i) {
            const double l = std::round((0.08 + 0.55 * ((i * 37) % 23) / 23.0) * c.sheetLength / c.step) * c.step;
            const double w = std::round((0.06 + 0.5 * ((i * 53) % 19) / 19.0) * c.sheetWidth / c.step) * c.step;
            parts.push_back({l, w, 1 + (i * 7) % 4, i % 3 != 0, i + 1});
        }
        const std::vector<BestStock> stock = {{c.sheetLength, c.sheetWidth, 500, 1}};
        for (std::uint64_t seed : {1u, 7u}) {
            BestSettings s = quick(c.kerf, c.trim);
            s.timeLimit = 0;
            s.seed = seed;
            s.maxIterations = 1;
            const BestLayout first = cutChecked(parts, stock, s);
            s.maxIterations = 5;
            const BestLayout later = cutChecked(parts, stock, s);
            EXPECT_EQ(later.unplacedTotal, 0);
            EXPECT_LE(later.stockArea, first.stockArea);
            EXPECT_FALSE(betterLayout(first, later));
        }
    }
}

TEST(BestEngine, KerfAndTrimLeaveRoomForNoMore)
{
    // 490 x 240 grown by the kerf 4 is 494 x 244: with the trim 10 two do not
    // fit in either direction of the 980 x 480 left, so each takes a sheet.
    const std::vector<BestPart> parts = {{490, 240, 4, false, 1}};
    const std::vector<BestStock> stock = {{1000, 500, 10, 1}};
    EXPECT_EQ(cutChecked(parts, stock, quick(4, 10)).sheets.size(), 4u);
    EXPECT_EQ(cutChecked(parts, stock, quick(0, 5)).sheets.size(), 1u);
}

// Sizes no search can work with (a sheet of 2e15 mm once divided by zero on
// its grid) and a kerf or trim below zero lay nothing out from them.
TEST(BestEngine, SizesAndSettingsBeyondSenseLayNothingOut)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<BestPart> parts = {
        {600, 400, 2, true, 1}, {inf, 400, 1, true, 2}, {-600, 400, 1, true, 3}, {0, 0, 1, true, 4}, {100, 50, 3, false, 5}};
    const std::vector<BestStock> stock = {
        {2e15, 2070, 1, 11}, {inf, inf, 1, 12}, {-2800, 2070, 1, 13}, {2800, 2070, 1, 14}};
    const BestLayout l = cutChecked(parts, stock, quick(4, 10));
    EXPECT_EQ(l.unplaced, (std::vector<int>{0, 1, 1, 1, 0}));
    EXPECT_EQ(l.unplacedTotal, 3);
    EXPECT_EQ(l.sheets, std::vector<int>{3});

    for (const BestSettings& s : {quick(-4, 10), quick(4, -10), quick(inf, 10)}) {
        const BestLayout none = cutChecked(parts, {{2800, 2070, 2, 14}}, s);
        EXPECT_TRUE(none.sheets.empty());
        EXPECT_EQ(none.unplacedTotal, 8);
    }
}

TEST(BestEngine, StockInItsOrderAndTheSmallestLastSheet)
{
    const std::vector<BestPart> parts = {{900, 400, 3, false, 1}, {300, 200, 1, false, 2}};
    // A remnant first (too small for the large parts), then sheets, then a
    // small sheet.
    const std::vector<BestStock> stock = {{400, 300, 1, 11}, {1000, 500, 5, 12}, {350, 250, 2, 13}};
    const BestLayout l = cutChecked(parts, stock, quick());
    ASSERT_EQ(l.unplacedTotal, 0);
    // The remnant takes the small part, each large part a sheet.
    ASSERT_EQ(l.sheets.size(), 4u);
    EXPECT_EQ(l.sheets[0], 0);
    EXPECT_DOUBLE_EQ(l.stockArea, 400 * 300 + 3 * 1000 * 500);

    // Without the remnant the small part, which fits beside no large one,
    // goes alone onto the smallest stock that takes it.
    const std::vector<BestStock> sheetsOnly = {{1000, 500, 5, 12}, {350, 250, 2, 13}};
    const BestLayout m = cutChecked(parts, sheetsOnly, quick());
    ASSERT_EQ(m.sheets.size(), 4u);
    EXPECT_EQ(m.sheets.back(), 1);
    EXPECT_DOUBLE_EQ(m.stockArea, 350 * 250 + 3 * 1000 * 500);
}

TEST(BestEngine, TheSmallestStockTakesWhatIsLeftWhenItCan)
{
    const std::vector<BestPart> parts = {{1000, 500, 1, false, 1}, {300, 200, 1, false, 2}};
    const std::vector<BestStock> stock = {{1000, 500, 2, 12}, {320, 220, 1, 13}};
    const BestLayout l = cutChecked(parts, stock, quick());
    ASSERT_EQ(l.unplacedTotal, 0);
    EXPECT_EQ(l.sheets, (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(l.stockArea, 1000 * 500 + 320 * 220);
}

TEST(BestEngine, RandomOrdersOnScarceMixedStockStayValid)
{
    // Orders drawn at random over what a workshop meets at once: several
    // stock rows of few sheets (some run out), parts too large for any sheet,
    // rows with no count, turnable and grained parts, sizes on a coarse or a
    // fine step, kerf and trim. Every layout passes the checker, every piece
    // is placed or counted unplaced, and no piece is left over while an
    // unused sheet could hold it alone.
    std::mt19937_64 random(20261213);
    const auto real = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto whole = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    for (int order = 0; order < 40; ++order) {
        SCOPED_TRACE(order);
        const double step = std::vector<double>{1, 0.5, 0.01, 5}[std::size_t(whole(0, 3))];
        const auto onStep = [&](double v) { return std::max(step, std::round(v / step) * step); };
        const double length = onStep(real(300, 3000)), width = onStep(real(200, 2100));
        std::vector<BestStock> stock;
        for (int i = 0, rows = whole(1, 4); i < rows; ++i)
            stock.push_back({i == 0 ? length : onStep(real(100, length * 1.2)),
                             i == 0 ? width : onStep(real(100, width * 1.2)), whole(0, 6) + (whole(0, 3) == 0 ? 50 : 0),
                             i + 1});
        std::vector<BestPart> parts;
        int total = 0;
        for (int i = 0, rows = whole(1, 25); i < rows; ++i) {
            const double oversize = whole(0, 9) == 0 ? 1.3 : 0.7;
            parts.push_back({onStep(real(5, length * oversize)), onStep(real(5, width * oversize)),
                             whole(0, 9) == 0 ? 0 : whole(1, whole(0, 4) == 0 ? 60 : 6), whole(0, 1) == 1, i + 1});
            total += parts.back().count;
        }
        BestSettings s = quick(std::vector<double>{0, 3.2, 4}[std::size_t(whole(0, 2))],
                               std::vector<double>{0, 5, 10, 30}[std::size_t(whole(0, 3))]);
        s.timeLimit = 0;
        s.maxIterations = whole(1, 4);
        s.seed = std::uint64_t(order);
        const BestLayout l = cutChecked(parts, stock, s);
        EXPECT_EQ(int(l.pieces.size()) + l.unplacedTotal, total);
        std::vector<int> used(stock.size(), 0);
        for (int sheet : l.sheets)
            ++used[std::size_t(sheet)];
        for (std::size_t t = 0; t < parts.size() && t < l.unplaced.size(); ++t) {
            if (l.unplaced[t] == 0)
                continue;
            for (std::size_t j = 0; j < stock.size(); ++j) {
                const double a = stock[j].length - 2 * s.trim, b = stock[j].width - 2 * s.trim;
                const bool fits = (parts[t].length <= a && parts[t].width <= b) ||
                                  (parts[t].mayTurn && parts[t].width <= a && parts[t].length <= b);
                EXPECT_FALSE(fits && used[j] < stock[j].count) << "part row " << t << " left over, stock row " << j;
            }
        }
    }
}

TEST(BestEngine, SameSeedSameLayout)
{
    struct Case {
        const char* what;
        int rows;
        int pieces;            // per row at least
        double length, width;  // of the sheet
        long long rounds;
        int book = 1;
    };
    const std::vector<Case> cases = {
        {"a small order", 12, 1, 1200, 800, 30},
        // Over the few hundred pieces from which orders are planned by patterns too.
        {"a large order", 15, 25, 2800, 2070, 16},
        // The rounds spent on the saw's books count attempts, not time.
        {"a small order in books of three", 12, 3, 1200, 800, 30, 3},
        {"a large order in books of three", 15, 25, 2800, 2070, 16, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BestPart> parts;
        for (int i = 0; i < c.rows; ++i)
            parts.push_back({double(150 + 61 * i % 700), double(90 + 47 * i % 500), c.pieces + i % 4, i % 3 == 0, i});
        const std::vector<BestStock> stock = {{c.length, c.width, 1000, 1}};
        BestSettings s = quick(3, 5);
        s.timeLimit = 0;
        s.maxIterations = c.rounds;
        s.book = c.book;
        const BestLayout a = cutChecked(parts, stock, s);
        const BestLayout b = cutChecked(parts, stock, s);
        EXPECT_EQ(a.unplacedTotal, 0);
        ASSERT_EQ(a.pieces.size(), b.pieces.size());
        EXPECT_EQ(a.sheets, b.sheets);
        EXPECT_EQ(a.cycles, b.cycles);
        for (std::size_t i = 0; i < a.pieces.size(); ++i) {
            EXPECT_EQ(a.pieces[i].part, b.pieces[i].part);
            EXPECT_EQ(a.pieces[i].x, b.pieces[i].x);
            EXPECT_EQ(a.pieces[i].y, b.pieces[i].y);
            EXPECT_EQ(a.pieces[i].turned, b.pieces[i].turned);
        }
    }
}

class StopAfterFirst : public BestProgress {
public:
    int improvements = 0;
    bool stopRequested() override { return improvements > 0; }
    void improved(int, int, double) override { ++improvements; }
};

TEST(BestEngine, AStopEndsTheSearchWithTheBestLayoutSoFar)
{
    // The large parts take a sheet each, more than the area needs: only the
    // stop ends the search.
    std::vector<BestPart> parts = {{800, 500, 6, false, 100}};
    for (int i = 0; i < 30; ++i)
        parts.push_back({double(100 + 31 * i % 500), double(80 + 17 * i % 300), 3, i % 2 == 0, i});
    const std::vector<BestStock> stock = {{1500, 900, 1000, 1}};
    BestSettings s = quick(4, 10);
    s.timeLimit = 600;   // only the stop ends it
    StopAfterFirst stop;
    const BestLayout l = cutChecked(parts, stock, s, &stop);
    EXPECT_GE(stop.improvements, 1);
    EXPECT_EQ(l.unplacedTotal, 0);
    EXPECT_GE(l.sheets.size(), 6u);
}

TEST(BestEngine, TheSearchEndsAtTheSheetsProvedNeeded)
{
    // Orders whose pieces fill no sheet to its area: the plans (or on a
    // small order a small programme) prove how many sheets every
    // three-stage layout needs (kerf and trim to the millimetre), and the
    // search ends there long before its budget.
    struct Case {
        const char* what;
        BestPart part;
        double kerf, trim;
        int sheets;
    };
    const std::vector<Case> cases = {
        {"one a sheet", {60, 60, 400, false, 1}, 0, 0, 400},
        // Too few pieces for the plans: a small programme proves it.
        {"one a sheet, a small order", {60, 60, 40, false, 1}, 0, 0, 40},
        {"four a sheet with kerf and trim", {488, 238, 400, false, 1}, 4, 10, 100},
        {"a millimetre longer: two a sheet", {489, 238, 400, false, 1}, 4, 10, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<BestPart> parts = {c.part};
        const std::vector<BestStock> stock = {{c.part.length < 100 ? 100.0 : 1000.0, c.part.length < 100 ? 100.0 : 500.0,
                                               1000, 1}};
        BestSettings s = quick(c.kerf, c.trim);
        s.timeLimit = 120;
        const auto start = std::chrono::steady_clock::now();
        const BestLayout l = cutChecked(parts, stock, s);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 60);
        EXPECT_EQ(l.unplacedTotal, 0);
        EXPECT_EQ(int(l.sheets.size()), c.sheets);
        EXPECT_EQ(l.provenSheets, c.sheets);
    }
}

// ------------------------------------------------------ planning by patterns

TEST(SheetPatterns, TheProgrammeCoversTheCountsWithTheFewestSheets)
{
    using detail::solveCover;
    // Patterns (pieces of two types per sheet) and counts: the optimum is
    // known by hand, with the prices of the types and the patterns' use.
    struct Case {
        const char* what;
        std::vector<std::vector<double>> patterns;
        std::vector<double> counts;
        double sheets;
        std::vector<double> prices;
    };
    const std::vector<Case> cases = {
        // Two sheets of the first pattern and one of the second; at the
        // optimum's prices the mixed pattern is worth 1/2 + 1/3 of a sheet.
        {"one pattern a type, a mixed one unused", {{2, 0}, {0, 3}, {1, 1}}, {4, 3}, 3, {0.5, 1.0 / 3}},
        {"the mixed pattern pays", {{1, 0}, {0, 1}, {1, 1}}, {5, 5}, 5, {0.5, 0.5}},
        {"fractions of sheets", {{3, 0}, {0, 2}}, {4, 3}, 4.0 / 3 + 1.5, {1.0 / 3, 0.5}},
        {"a type with no count", {{2, 1}}, {4, 0}, 2, {0.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const detail::CoverSolution lp = solveCover(c.patterns, c.counts);
        ASSERT_TRUE(lp.ok);
        EXPECT_NEAR(lp.value, c.sheets, 1e-9);
        ASSERT_EQ(lp.y.size(), c.prices.size());
        double priced = 0;
        for (std::size_t t = 0; t < c.prices.size(); ++t)
            priced += lp.y[t] * c.counts[t];
        EXPECT_NEAR(priced, c.sheets, 1e-9);   // the prices prove the optimum
        // Every pattern is worth at most a sheet, and the use covers the counts.
        for (std::size_t p = 0; p < c.patterns.size(); ++p) {
            double worth = 0;
            for (std::size_t t = 0; t < c.prices.size(); ++t)
                worth += c.patterns[p][t] * lp.y[t];
            EXPECT_LE(worth, 1 + 1e-9);
        }
        for (std::size_t t = 0; t < c.counts.size(); ++t) {
            double covered = 0;
            for (std::size_t p = 0; p < c.patterns.size(); ++p)
                covered += c.patterns[p][t] * lp.x[p];
            EXPECT_GE(covered, c.counts[t] - 1e-9);
        }
    }
    // A count no pattern holds cannot be covered.
    EXPECT_FALSE(solveCover({{1, 0}}, {1, 1}).ok);
    EXPECT_FALSE(solveCover({}, {1}).ok);
}

// A layout that wastes as much as it can: one piece a sheet.
BestLayout pieceASheet(const std::vector<BestPart>& parts)
{
    BestLayout l;
    l.unplaced.assign(parts.size(), 0);
    for (std::size_t t = 0; t < parts.size(); ++t)
        for (int k = 0; k < parts[t].count; ++k) {
            l.pieces.push_back({int(t), int(l.sheets.size()), 0, 0, false});
            l.sheets.push_back(0);
        }
    return l;
}

TEST(SheetPatterns, APlanFromTheWorstLayoutFindsTheBestPatterns)
{
    struct Case {
        const char* what;
        std::vector<BestPart> parts;
        std::vector<BestStock> stock;
        int sheets;
        int unplaced;
    };
    const std::vector<Case> cases = {
        {"quarters", {{500, 250, 400, false, 1}}, {{1000, 500, 500, 1}}, 100, 0},
        // Only a long and a short piece side by side fill a sheet.
        {"pairs", {{600, 500, 30, false, 1}, {400, 500, 30, false, 2}}, {{1000, 500, 500, 1}}, 30, 0},
        // Rows of one size are used in their order, as many sheets as each holds.
        {"rows of one size", {{500, 250, 400, false, 1}}, {{1000, 500, 30, 1}, {1000, 500, 500, 2}}, 100, 0},
        {"too few sheets", {{500, 250, 400, false, 1}}, {{1000, 500, 60, 1}}, 60, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BestSettings s;
        detail::PatternPlanner planner(c.parts, c.stock, s.kerf, s.trim);
        planner.start(pieceASheet(c.parts), 1);
        for (int k = 0; k < 10000 && planner.step(); ++k) {
        }
        ASSERT_TRUE(planner.complete());
        const BestLayout l = planner.layout();
        EXPECT_EQ(checkLayout(c.parts, c.stock, s, l), "");
        EXPECT_EQ(int(l.sheets.size()), c.sheets);
        EXPECT_EQ(l.unplacedTotal, c.unplaced);
    }
}

TEST(SheetPatterns, TheProgrammeProvesTheSheetsNeededOnlyOnAnExactGrid)
{
    struct Case {
        const char* what;
        BestPart part;
        double kerf, trim;
        BestStock sheet;
        int proved;
    };
    const std::vector<Case> cases = {
        {"four a sheet", {488, 238, 400, false, 1}, 4, 10, {1000, 500, 1000, 1}, 100},
        {"two a sheet", {489, 238, 400, false, 1}, 4, 10, {1000, 500, 1000, 1}, 200},
        // Turned, three fit across the length: 3 x 300 + 2 x 4 <= 980.
        {"turned", {238, 300, 400, true, 1}, 4, 10, {1000, 500, 1000, 1}, 67},
        // Sizes the grid must round: the knapsacks no longer see every layout.
        {"rounded sizes", {488.003, 238, 400, false, 1}, 4, 10, {1000, 500, 1000, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<BestPart> parts = {c.part};
        const std::vector<BestStock> stock = {c.sheet};
        detail::PatternPlanner planner(parts, stock, c.kerf, c.trim);
        planner.start(pieceASheet(parts), 1);
        EXPECT_EQ(planner.proveByProgramme(1000), c.proved);
    }
}

// A hand-made sheet for the filler: no kerf, no trim, the parts' areas as
// their prices.
struct HandSheet {
    std::vector<BestPart> parts;
    std::vector<BestStock> stock;
    BestSettings s = quick();
    detail::SheetFiller filler;
    std::vector<int> counts;
    std::vector<double> value;

    HandSheet(std::vector<BestPart> p, const BestStock& sheet)
        : parts(std::move(p)), stock{sheet}, filler(parts, stock, 0, 0)
    {
        for (const BestPart& part : parts) {
            counts.push_back(part.count);
            value.push_back(part.length * part.width);
        }
        filler.newPrices();
    }
    // The checker's verdict on the plan as a layout of one sheet.
    std::string check(const detail::SheetPlan& plan) const
    {
        BestLayout l;
        l.sheets = {0};
        l.unplaced.assign(parts.size(), 0);
        for (const detail::Placed& q : plan.placed)
            l.pieces.push_back({q.type, 0, q.x, q.y, q.turned});
        return checkLayout(parts, stock, s, l);
    }
};

TEST(SheetPatterns, StripsAsHighAsAStackFillWhatPieceHighStripsCannot)
{
    // One sheet holds all ten pieces only as two strips 60 high, each of a
    // stack of two pieces 30 high beside a stack of three 20 high; no part
    // is 60 high, and the other way round no strip of a part's width is
    // filled.
    HandSheet h({{40, 30, 2, false, 1}, {60, 20, 3, false, 2}, {55, 30, 2, false, 3}, {45, 20, 3, false, 4}},
                {100, 120, 1, 1});
    EXPECT_LT(h.filler.fill(0, h.counts, h.value).placed.size(), 10u);
    h.filler.useStackHeights(0);
    const detail::SheetPlan plan = h.filler.fill(0, h.counts, h.value);
    ASSERT_EQ(plan.placed.size(), 10u);
    EXPECT_EQ(h.check(plan), "");
}

TEST(SheetPatterns, StripsOfEveryHeightFindSheetsOfMixedStacks)
{
    // The sheet is filled only by a strip 30 high of the longest piece and a
    // strip 50 high of a column 60 wide (a piece 30 high on one 20 high)
    // beside a column 40 wide (35 on 15): 50 is no part's height, so strips
    // as high as parts miss it, and the plan of every height finds it.
    HandSheet h({{100, 30, 1, false, 1}, {60, 30, 1, false, 2}, {60, 20, 1, false, 3}, {40, 35, 1, false, 4},
                 {40, 15, 1, false, 5}},
                {100, 80, 1, 1});
    EXPECT_LT(h.filler.fill(0, h.counts, h.value).placed.size(), 5u);
    ASSERT_TRUE(h.filler.everyHeightAffordable(0));
    ASSERT_TRUE(h.filler.exactGrid());
    double most = 0;
    const detail::SheetPlan plan = h.filler.fillEveryHeight(0, h.counts, h.value, &most);
    ASSERT_EQ(plan.placed.size(), 5u);
    EXPECT_NEAR(most, 100 * 80, 1e-6);
    EXPECT_EQ(h.check(plan), "");
}

TEST(SheetPatterns, EveryHeightLaysNoMoreThanTheDemandAndBoundsTheSheetAboveIt)
{
    // Four fit, one is left: the strips would repeat the one-piece column,
    // so the plan lays one and what it bounds a sheet's worth by stays above
    // that piece's worth and comes down from four pieces'.
    HandSheet h({{50, 50, 1, false, 1}}, {100, 100, 1, 1});
    double most = 0;
    const detail::SheetPlan plan = h.filler.fillEveryHeight(0, h.counts, h.value, &most);
    ASSERT_EQ(plan.placed.size(), 1u);
    EXPECT_EQ(h.check(plan), "");
    EXPECT_GE(most, 50 * 50);
    EXPECT_LT(most, 2 * 50 * 50);
}

// --------------------------------------------------------------- saw cycles

// The order of the objective: pieces placed, stock area, sheets, then saw
// cycles, distinct layouts and the leftover. Fewer cycles never buy more stock.
TEST(BestObjective, CyclesCountOnlyAtTheSameStock)
{
    const auto layout = [](int unplaced, double area, int sheets, long long cycles, int layouts, double leftover) {
        BestLayout l;
        l.unplacedTotal = unplaced;
        l.stockArea = area;
        l.sheets.assign(std::size_t(sheets), 0);
        l.cycles = cycles;
        l.layouts = layouts;
        l.leftover = leftover;
        return l;
    };
    struct Case {
        const char* what;
        BestLayout better, worse;
    };
    const Case cases[] = {
        {"less stock beats fewer cycles", layout(0, 3e6, 3, 3, 3, 0), layout(0, 4e6, 4, 1, 1, 9e5)},
        {"fewer unplaced beats less stock", layout(0, 4e6, 4, 2, 2, 0), layout(1, 3e6, 3, 1, 1, 0)},
        {"at the same stock fewer cycles", layout(0, 3e6, 3, 1, 1, 0), layout(0, 3e6, 3, 2, 2, 9e5)},
        {"at the same cycles fewer layouts", layout(0, 3e6, 3, 2, 2, 0), layout(0, 3e6, 3, 2, 3, 9e5)},
        {"then the larger leftover", layout(0, 3e6, 3, 2, 2, 5e5), layout(0, 3e6, 3, 2, 2, 1e5)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(betterLayout(c.better, c.worse)) << c.what;
        EXPECT_FALSE(betterLayout(c.worse, c.better)) << c.what;
    }
}

// Three halves and six quarters of a sheet fill three sheets exactly. In
// books of three the method lays them as one layout, a half and two
// quarters, cut in one cycle; with a book of one sheet it counts sheets.
TEST(BestObjective, ALayoutThatRepeatsInWholeBooksIsFound)
{
    const std::vector<BestPart> parts = {{500, 1000, 3, false, 1}, {250, 1000, 6, false, 2}};
    const std::vector<BestStock> stock = {{1000, 1000, 20, 1}};
    BestSettings s = quick();
    s.timeLimit = 2;
    s.book = 3;
    const BestLayout l = cutChecked(parts, stock, s);
    EXPECT_EQ(l.sheets.size(), 3u);
    EXPECT_EQ(l.cycles, 1);
    EXPECT_EQ(l.layouts, 1);
    const LayoutCount count = countLayouts(l, parts, stock);
    EXPECT_EQ(count.repeats, std::vector<int>{3});

    s.book = 1;
    const BestLayout one = cutChecked(parts, stock, s);
    EXPECT_EQ(one.sheets.size(), 3u);
    EXPECT_EQ(one.cycles, 3);
    EXPECT_EQ(one.layouts, 0);
}

// Four halves and four quarters fill three sheets, which no layout repeats
// in one book of four; four sheets of a half and a quarter would be one
// cycle. The method keeps to the three sheets.
TEST(BestObjective, ALayoutWithFewerCyclesOnMoreSheetsIsNeverChosen)
{
    const std::vector<BestPart> parts = {{500, 1000, 4, false, 1}, {250, 1000, 4, false, 2}};
    const std::vector<BestStock> stock = {{1000, 1000, 20, 1}};
    BestSettings s = quick();
    s.timeLimit = 1;
    s.book = 4;
    const BestLayout l = cutChecked(parts, stock, s);
    EXPECT_EQ(l.sheets.size(), 3u);
    EXPECT_EQ(l.stockArea, 3e6);
    EXPECT_GE(l.cycles, 2);
}

// Sheets of the same pieces laid out differently take one layout; the last
// sheet keeps its own.
TEST(BestObjective, SheetsOfTheSamePiecesShareOneLayout)
{
    const std::vector<BestPart> parts = {{500, 1000, 4, false, 1}, {250, 1000, 8, false, 2}};
    const std::vector<BestStock> stock = {{1000, 1000, 20, 1}};
    BestLayout l;
    l.sheets = {0, 0, 0, 0};
    l.unplaced = {0, 0};
    l.stockArea = 4e6;
    // Sheets 0 and 1: a half then two quarters; sheet 2: the quarters first;
    // sheet 3 (the last) as sheet 2.
    for (int sheet = 0; sheet < 4; ++sheet) {
        const bool halfFirst = sheet < 2;
        l.pieces.push_back({0, sheet, halfFirst ? 0.0 : 500.0, 0, false});
        l.pieces.push_back({1, sheet, halfFirst ? 500.0 : 0.0, 0, false});
        l.pieces.push_back({1, sheet, halfFirst ? 750.0 : 250.0, 0, false});
    }
    EXPECT_EQ(countLayouts(l, parts, stock).layouts(), 2);
    unifySameSheets(l, parts, stock);
    EXPECT_EQ(checkLayout(parts, stock, BestSettings{}, l), "");
    const LayoutCount count = countLayouts(l, parts, stock);
    EXPECT_EQ(count.layoutOf, (std::vector<int>{0, 0, 0, 1}));
}

// ------------------------------------------------------------- the whole run

class BestRun : public ::testing::Test {
protected:
    test::TestDb t;
    const Database& db() { return t.db(); }
    int part(double g1, double g2, int cnt, int custid, FieldValues more = {})
    {
        FieldValues f = {{"G1", g1}, {"G2", g2}, {"CNT", cnt}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16},
                         {"CUSTNUM", "K-1"}, {"CUSTID", custid}};
        for (auto it = more.begin(); it != more.end(); ++it)
            f.insert(it.key(), it.value());
        return insertPart(db(), f);
    }
    CuttingResult run(RunReporter* reporter = nullptr)
    {
        CuttingOptions o;
        o.name = QStringLiteral("Наилучший");
        o.method = 4;
        o.timeLimit = 0.2;
        CuttingRun r(db(), reporter);
        return r.run(o);
    }
};

TEST_F(BestRun, StoresTurnedPiecesBlocksAndUnplacedParts)
{
    db().exec("update RCNF set Lkr = 10, Lrez = 4");
    insertStock(db(), {{"G1", 2800}, {"G2", 2070}, {"CNT", 10}, {"VID", 1}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                       {"G3", 16}});
    part(600, 2500, 2, 2);              // fits only turned
    part(600, 2500, 1, 0);              // grain along the length: cannot be laid
    part(700, 400, 1, 1);
    const int block = part(1000, 600, 2, 0, {{"CHBL", true}, {"NBL", 7}});
    part(496, 600, 1, 0, {{"NBBL", block}, {"DBX", 0}, {"DBY", 0}});
    part(500, 600, 1, 0, {{"NBBL", block}, {"DBX", 500}, {"DBY", 0}});

    const CuttingResult r = run();
    ASSERT_NE(r.nbvr, 0);
    EXPECT_EQ(db().scalar("select MTD from RVRT where NBVR = ?", {r.nbvr}).toInt(), 4);
    EXPECT_EQ(db().scalar("select ISPLST from RVRT where NBVR = ?", {r.nbvr}).toInt(), 1);
    EXPECT_EQ(db().scalar("select OSTDET from RVRT where NBVR = ?", {r.nbvr}).toInt(), 1);
    // The turned pieces lie 2500 along the sheet's length.
    EXPECT_EQ(db().scalar("select count(*) from RVDET where NBVR = ? and NUMLST > 0 and G1DET = 2500 and G2DET = 600",
                          {r.nbvr})
                  .toInt(),
              2);
    // Blocks are laid as one piece and keep their components.
    EXPECT_EQ(db().scalar("select count(*) from RVDET where NBVR = ? and NUMLST > 0 and NBDET = ?", {r.nbvr, block})
                  .toInt(),
              2);
    EXPECT_EQ(db().scalar("select count(*) from RVBDET where NBVR = ?", {r.nbvr}).toInt(), 4);
    EXPECT_TRUE(db().scalar("select count(*) from RVR where NBVR = ?", {r.nbvr}).toInt() == 1);
}

class Lines : public RunReporter {
public:
    QStringList lines;
    void log(const QString& line) override { lines << line; }
};

TEST_F(BestRun, ARunAtTheFewestSheetsPossibleEndsAndSaysSo)
{
    insertStock(db(), {{"G1", 2800}, {"G2", 2070}, {"CNT", 400}, {"VID", 1}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                       {"G3", 16}});
    // One a sheet, far more than the area needs: only the proof ends the
    // search before its budget.
    part(1500, 1100, 320, 0);
    Lines lines;
    CuttingOptions o;
    o.name = QStringLiteral("Доказано");
    o.method = 4;
    o.timeLimit = 120;
    const auto start = std::chrono::steady_clock::now();
    CuttingRun r(db(), &lines);
    const CuttingResult res = r.run(o);
    ASSERT_NE(res.nbvr, 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 60);
    EXPECT_EQ(db().scalar("select ISPLST from RVRT where NBVR = ?", {res.nbvr}).toInt(), 320);
    EXPECT_TRUE(lines.lines.contains(QStringLiteral("Меньшего числа листов раскрой в три стадии не даст.")))
        << lines.lines.join('\n').toStdString();
    EXPECT_FALSE(lines.lines.join('\n').contains(QStringLiteral("Нижняя граница")));
}

class PressStop : public RunReporter {
public:
    bool pressed = false;
    QStringList lines;
    void log(const QString& line) override { lines << line; }
    void status(const QString& text) override
    {
        if (!text.isEmpty())
            pressed = true;    // the first layout is shown: the user presses "СТОП ..."
    }
    bool stopRequested() const override { return pressed; }
    void clearStopRequest() override {}
};

TEST_F(BestRun, AStopDuringTheSearchStoresTheBestLayoutSoFar)
{
    insertStock(db(), {{"G1", 2800}, {"G2", 2070}, {"CNT", 100}, {"VID", 1}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                       {"G3", 16}});
    // Each of these takes a sheet of its own, more than the area needs, so
    // the search goes on until the stop.
    part(1500, 1100, 8, 0);
    for (int i = 0; i < 18; ++i)
        part(200 + 43 * i, 150 + 29 * i, 4, i % 2 ? 2 : 0);
    PressStop stop;
    CuttingOptions o;
    o.name = QStringLiteral("Стоп");
    o.method = 4;
    o.timeLimit = 600;
    CuttingRun r(db(), &stop);
    const CuttingResult res = r.run(o);
    ASSERT_NE(res.nbvr, 0);
    EXPECT_TRUE(stop.pressed);
    EXPECT_EQ(db().scalar("select OSTDET from RVRT where NBVR = ?", {res.nbvr}).toInt(), 0);
    EXPECT_EQ(db().scalar("select sum(CNT) from RVDET where NBVR = ? and NBDET <> 0", {res.nbvr}).toInt(), 80);
    EXPECT_GE(db().scalar("select ISPLST from RVRT where NBVR = ?", {res.nbvr}).toInt(), 8);
    EXPECT_TRUE(stop.lines.join('\n').contains("Наилучший раскрой: листов"));
    // Stopped short of a proof, the log says how few sheets could be enough
    // at best: at least the area's 6, fewer than the layout's.
    const int sheets = db().scalar("select ISPLST from RVRT where NBVR = ?", {res.nbvr}).toInt();
    const QString bound = QStringLiteral("Нижняя граница для раскроя в три стадии: листов ");
    const auto line = std::find_if(stop.lines.begin(), stop.lines.end(),
                                   [&](const QString& l) { return l.startsWith(bound); });
    if (line != stop.lines.end()) {
        EXPECT_GE(line->mid(bound.size()).toInt(), 6);
        EXPECT_LT(line->mid(bound.size()).toInt(), sheets);
    } else {
        // The layout found before the stop was already proved the fewest.
        EXPECT_TRUE(stop.lines.contains(QStringLiteral("Меньшего числа листов раскрой в три стадии не даст.")))
            << stop.lines.join('\n').toStdString();
    }
}

} // namespace
