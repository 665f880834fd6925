// The shipped strip engine against the plain oracle on random orders: every
// field of every record of both lists must be the same, bit for bit. The
// orders are drawn so that equal widths, ties, splits, top-ups and exchanges
// really happen: most sizes come from small sets, some from a continuous range.

#include "strip_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace sarnelo::cutting::testing {
namespace {

struct Scenario {
    std::vector<Row> parts;
    std::vector<Row> sheets;
    Method method = Method::Cross;
    double threshold = 95;
    StripSettings settings;
    bool scrambleRowNo = false;
    std::string text;
};

class Draw {
public:
    explicit Draw(unsigned seed) : rng_(seed) {}
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    bool chance(double p) { return real(0, 1) < p; }
    template <class T>
    T pick(const std::vector<T>& from)
    {
        return from[static_cast<std::size_t>(integer(0, static_cast<int>(from.size()) - 1))];
    }
    std::mt19937& engine() { return rng_; }

private:
    std::mt19937 rng_;
};

// A size from a small set most of the time (so that equal widths and lengths
// meet), otherwise from a continuous range, sometimes rounded to 0.5 mm.
double size(Draw& d, const std::vector<double>& set, double lo, double hi)
{
    if (d.chance(0.75))
        return d.pick(set);
    const double v = d.real(lo, hi);
    return d.chance(0.5) ? std::round(v * 2) / 2 : v;
}

Scenario boardOrder(Draw& d, Method method)
{
    Scenario sc;
    sc.method = method;
    static const std::vector<std::pair<double, double>> stock = {
        {2800, 2070}, {2750, 1830}, {1400, 700}, {1000, 1000}, {3660, 1830}};
    const int stockRows = d.integer(1, 4);
    for (int i = 0; i < stockRows; ++i) {
        const auto [g1, g2] = d.pick(stock);
        sc.sheets.push_back({g1, g2, d.chance(0.3) ? 40 : d.integer(1, 6), 100 + d.integer(0, 3)});
    }
    static const std::vector<double> lengths = {200, 300, 396, 400, 560, 600, 716, 720, 1000, 2400};
    static const std::vector<double> widths = {100, 236, 300, 320, 396, 400, 520, 560, 580};
    const int target = d.integer(80, 360);
    int pieces = 0;
    for (int key = 1; pieces < target; ++key) {
        Row r{size(d, lengths, 30, 1500), size(d, widths, 30, 900), d.integer(1, 25), key};
        if (d.chance(0.03))
            r.G1 = d.real(2900, 4000); // fits no stock piece
        r.CNT = std::min(r.CNT, target - pieces);
        pieces += r.CNT;
        sc.parts.push_back(r);
    }
    return sc;
}

Scenario barOrder(Draw& d)
{
    Scenario sc;
    sc.method = Method::Linear;
    static const std::vector<double> barLengths = {6000, 3000, 4200};
    static const std::vector<double> barWidths = {100, 80, 60};
    const int stockRows = d.integer(1, 3);
    for (int i = 0; i < stockRows; ++i)
        sc.sheets.push_back({d.pick(barLengths), d.pick(barWidths), d.integer(1, 15), 200 + i});
    static const std::vector<double> lengths = {500, 700, 1200, 2000, 2995};
    static const std::vector<double> widths = {100, 80, 60, 40, 100.0001};
    const int target = d.integer(60, 300);
    int pieces = 0;
    for (int key = 1; pieces < target; ++key) {
        Row r{size(d, lengths, 100, 3000), d.pick(widths), d.integer(1, 20), key};
        r.CNT = std::min(r.CNT, target - pieces);
        pieces += r.CNT;
        sc.parts.push_back(r);
    }
    return sc;
}

// Sizes in tenths of a millimetre, and stock whose usable sizes are the exact
// decimal sums of some of them: sums of doubles then land on, or an ulp
// beside, the stock's size, so that the order of additions and the form of
// every comparison matter.
Scenario decimalOrder(Draw& d)
{
    Scenario sc;
    sc.method = d.chance(0.5) ? Method::Cross : Method::Longitudinal;
    static const std::vector<int> tenths = {1001, 2003, 3007, 1999, 4001, 333, 667, 1234, 2469, 101};
    auto sumOf = [&](int terms) {
        int sum = 0;
        for (int i = 0; i < terms; ++i)
            sum += d.pick(tenths);
        return sum;
    };
    const int stockRows = d.integer(1, 3);
    for (int i = 0; i < stockRows; ++i)
        sc.sheets.push_back({sumOf(d.integer(2, 6)) / 10.0, sumOf(d.integer(2, 6)) / 10.0, d.integer(2, 30), 300 + i});
    const int target = d.integer(60, 300);
    int pieces = 0;
    for (int key = 1; pieces < target; ++key) {
        Row r{d.pick(tenths) / 10.0, d.pick(tenths) / 10.0, d.integer(1, 12), key};
        r.CNT = std::min(r.CNT, target - pieces);
        pieces += r.CNT;
        sc.parts.push_back(r);
    }
    return sc;
}

Scenario randomScenario(unsigned seed)
{
    Draw d(seed);
    const int kind = d.integer(0, 3);
    Scenario sc = kind == 3 ? decimalOrder(d)
        : kind == 2         ? barOrder(d)
                            : boardOrder(d, kind == 0 ? Method::Cross : Method::Longitudinal);
    sc.threshold = d.integer(10, 100);
    sc.settings.Lrez = kind == 3 ? 0 : d.pick(std::vector<double>{0, 2.5, 3.2, 4, 5});
    sc.settings.Lkr = kind == 3 ? 0 : d.pick(std::vector<double>{0, 5, 10, 12.5});
    sc.settings.KerfInTrim = d.integer(0, 1);
    sc.scrambleRowNo = d.chance(0.3);
    sc.text = "seed " + std::to_string(seed) + ", method " + std::to_string(static_cast<int>(sc.method))
        + ", threshold " + std::to_string(sc.threshold) + ", kerf " + std::to_string(sc.settings.Lrez)
        + ", trim " + std::to_string(sc.settings.Lkr) + ", KerfInTrim "
        + std::to_string(sc.settings.KerfInTrim);
    return sc;
}

struct Lists {
    StripList parts;
    StripList sheets;
};

Lists fill(const Scenario& sc, unsigned seed)
{
    Lists l{partList(sc.parts, sc.method), sheetList(sc.sheets, sc.method)};
    if (sc.scrambleRowNo) {
        // Row numbers out of list order, some repeated: the sheet sort decides.
        Draw d(seed ^ 0x5eedu);
        for (StripRecord& s : l.sheets)
            s.RowNo = d.integer(1, 3);
    }
    return l;
}

// Runs both engines on the same lists; empty when they agree.
std::string compareEngines(const Scenario& sc, unsigned seed, Lists* shippedOut = nullptr)
{
    Lists shipped = fill(sc, seed);
    Lists plain = shipped;
    if (sc.method == Method::Linear) {
        LinearCut(shipped.parts, shipped.sheets, sc.threshold, sc.settings);
        oracle::LinearCut(plain.parts, plain.sheets, sc.threshold, sc.settings);
    } else {
        StripCut(shipped.parts, shipped.sheets, sc.threshold, sc.settings);
        oracle::StripCut(plain.parts, plain.sheets, sc.threshold, sc.settings);
    }
    std::string diff = firstDifference(shipped.parts, plain.parts, "part list");
    if (diff.empty())
        diff = firstDifference(shipped.sheets, plain.sheets, "sheet list");
    if (shippedOut)
        *shippedOut = std::move(shipped);
    return diff;
}

// What must hold of any result, whatever the engine: every piece and stock
// piece accounted for, placed pieces (grown by their kerf) inside the usable
// area of their stock piece and not overlapping.
std::string checkLayout(const Scenario& sc, const Lists& out)
{
    std::map<int, int> expected;
    std::size_t pieces = 0;
    for (const Row& r : sc.parts) {
        expected[r.key] += r.CNT;
        pieces += static_cast<std::size_t>(r.CNT);
    }
    std::size_t stockPieces = 0;
    for (const Row& r : sc.sheets)
        stockPieces += static_cast<std::size_t>(r.CNT);
    if (out.parts.size() != pieces || out.sheets.size() != stockPieces)
        return "wrong number of records";
    for (const StripRecord& p : out.parts)
        --expected[p.Key];
    for (const auto& [key, left] : expected)
        if (left != 0)
            return "pieces of key " + std::to_string(key) + " lost or duplicated";

    const bool linear = sc.method == Method::Linear;
    const double kerf = sc.settings.Lrez;
    const double trim = sc.settings.Lkr;
    const double eps = 1e-6;
    struct Box {
        double x0, y0, x1, y1;
    };
    std::map<int, std::vector<Box>> bySheet;
    for (std::size_t i = 0; i < out.parts.size(); ++i) {
        const StripRecord& p = out.parts[i];
        if (i > 0 && out.parts[i - 1].Sheet > p.Sheet)
            return "part list not ordered by Sheet";
        if ((p.Sheet >= 0) != (p.Strip == -999) || (p.Sheet < 0 && p.Strip != -1))
            return "Strip does not match Sheet: " + describe(p);
        if (p.Sheet < 0)
            continue;
        if (p.Sheet >= static_cast<int>(out.sheets.size()))
            return "Sheet out of range: " + describe(p);
        const StripRecord& s = out.sheets[static_cast<std::size_t>(p.Sheet)];
        Box b;
        double limA, limB, originA, originB;
        if (linear) {
            // Sizes as the engine used them; X from the bar's edge, Y past the trim.
            b = {p.X, p.Y, p.X + p.SizeA, p.Y + p.SizeB};
            originA = 0;
            originB = trim;
            limA = s.SizeA;
            limB = trim + s.SizeB;
        } else {
            const double extra = sc.settings.KerfInTrim == 1 ? kerf : 0;
            b = {p.X, p.Y, p.X + p.SizeA + kerf, p.Y + p.SizeB + kerf};
            originA = trim;
            originB = trim;
            limA = s.SizeA - trim + extra;
            limB = s.SizeB - trim + extra;
        }
        if (b.x0 < originA - eps || b.y0 < originB - eps || b.x1 > limA + eps || b.y1 > limB + eps)
            return "piece outside its stock piece: " + describe(p) + " on " + describe(s);
        for (const Box& o : bySheet[p.Sheet])
            if (std::min(b.x1, o.x1) - std::max(b.x0, o.x0) > eps
                && std::min(b.y1, o.y1) - std::max(b.y0, o.y0) > eps)
                return "pieces overlap on stock piece " + std::to_string(p.Sheet) + ": " + describe(p);
        bySheet[p.Sheet].push_back(b);
    }
    return {};
}

// Which of the subtle paths a result went through, seen from outside: a
// split shows as two equally wide strips on one stock piece, a top-up as a
// narrower piece in a strip, an exchange as a strip laid while a wider piece
// that fits the stock piece by itself waits for a later one.
struct PathsTaken {
    bool split = false;
    bool toppedUp = false;
    bool exchanged = false;
};

PathsTaken pathsTaken(const Scenario& sc, const Lists& out)
{
    PathsTaken seen;
    const double kerf = sc.method == Method::Linear ? 0 : sc.settings.Lrez;
    const double less = sc.method == Method::Linear
        ? 0
        : 2 * sc.settings.Lkr - (sc.settings.KerfInTrim == 1 ? kerf : 0);
    std::map<int, std::map<double, std::vector<double>>> strips; // stock piece -> X -> widths
    for (const StripRecord& p : out.parts)
        if (p.Sheet >= 0)
            strips[p.Sheet][p.X].push_back(p.SizeA);
    for (const auto& [sheet, byX] : strips) {
        std::vector<double> widths;
        for (const auto& [x, ws] : byX) {
            const double widest = *std::max_element(ws.begin(), ws.end());
            seen.toppedUp = seen.toppedUp || *std::min_element(ws.begin(), ws.end()) < widest;
            widths.push_back(widest);
        }
        for (std::size_t i = 1; i < widths.size(); ++i)
            seen.split = seen.split || widths[i] == widths[i - 1];
        const double narrowest = *std::min_element(widths.begin(), widths.end());
        const StripRecord& stock = out.sheets[static_cast<std::size_t>(sheet)];
        for (const StripRecord& p : out.parts)
            if ((p.Sheet < 0 || p.Sheet > sheet) && p.SizeA > narrowest && p.SizeA + kerf <= stock.SizeA - less
                && p.SizeB + kerf <= stock.SizeB - less)
                seen.exchanged = true;
    }
    return seen;
}

TEST(StripEngineAgainstOracle, RandomOrdersGiveIdenticalLists)
{
    int allPlaced = 0, someLeft = 0, split = 0, toppedUp = 0, exchanged = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        const Scenario sc = randomScenario(seed);
        Lists shipped;
        const std::string diff = compareEngines(sc, seed, &shipped);
        ASSERT_TRUE(diff.empty()) << sc.text << ": " << diff;
        const std::string bad = checkLayout(sc, shipped);
        ASSERT_TRUE(bad.empty()) << sc.text << ": " << bad;
        const bool left = !shipped.parts.empty() && shipped.parts.front().Sheet < 0;
        (left ? someLeft : allPlaced) += 1;
        const PathsTaken seen = pathsTaken(sc, shipped);
        split += seen.split;
        toppedUp += seen.toppedUp;
        exchanged += seen.exchanged;
    }
    // The comparison proves little unless the draw reaches every outcome and
    // the subtle paths often.
    EXPECT_GT(allPlaced, 30);
    EXPECT_GT(someLeft, 30);
    EXPECT_GT(split, 50);
    EXPECT_GT(toppedUp, 50);
    EXPECT_GT(exchanged, 50);
}

TEST(StripEngineAgainstOracle, LengthsAddUpInListOrder)
{
    // In doubles 0.1 + 0.2 + 0.3 exceeds 0.6 while 0.3 + 0.2 + 0.1 does not:
    // each strip of width w holds the three lengths in one of their six orders,
    // on stock 0.6 long, so whether a strip is split, how much room a top-up
    // sees and where the pieces lie all depend on adding in list order.
    const std::vector<std::vector<double>> orders = {{0.1, 0.2, 0.3}, {0.1, 0.3, 0.2}, {0.2, 0.1, 0.3},
                                                     {0.2, 0.3, 0.1}, {0.3, 0.1, 0.2}, {0.3, 0.2, 0.1}};
    Scenario sc;
    sc.method = Method::Cross;
    int key = 1;
    for (std::size_t w = 0; w < orders.size(); ++w)
        for (double length : orders[w])
            sc.parts.push_back({60.0 - 10.0 * static_cast<double>(w), length, 1, key++});
    // Rows are expanded from the last: reverse them so each strip's list order is as written.
    std::reverse(sc.parts.begin(), sc.parts.end());
    sc.parts.push_back({5, 0.3, 1, key++});
    sc.sheets = {{1000, 0.6, 1, 1}, {25, 0.6, 2, 2}};
    for (double threshold : {100.0, 95.0, 50.0}) {
        SCOPED_TRACE("threshold " + std::to_string(threshold));
        sc.threshold = threshold;
        Lists shipped;
        const std::string diff = compareEngines(sc, 0, &shipped);
        EXPECT_TRUE(diff.empty()) << diff;
        std::map<double, int> piecesPerStrip;
        for (const StripRecord& p : shipped.parts)
            if (p.Sheet == 0)
                ++piecesPerStrip[p.X];
        EXPECT_GT(piecesPerStrip.size(), orders.size()) << "some strip of three must have been split";
    }
}

// Inputs no sane order has: zero, negative, infinite and not-a-number sizes,
// stock smaller than its trim, counts of zero or below, thresholds outside the
// dialog's range. Both engines must end and agree.
TEST(StripEngineAgainstOracle, DegenerateInputsEndAndAgree)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> oddSizes = {0, -0.0, -5, -15, nan, inf, 1e-300, 500, 500, 300, 1200};
    for (unsigned seed = 1; seed <= 150; ++seed) {
        Draw d(seed * 7919u);
        Scenario sc;
        sc.method = d.chance(0.5) ? Method::Cross : Method::Linear;
        const int stockRows = d.integer(0, 3);
        for (int i = 0; i < stockRows; ++i)
            sc.sheets.push_back({d.chance(0.7) ? 1000 : d.pick(oddSizes),
                                 d.chance(0.7) ? 1000 : d.pick(oddSizes), d.integer(-1, 3), i});
        const int partRows = d.integer(0, 25);
        for (int i = 0; i < partRows; ++i)
            sc.parts.push_back({d.chance(0.5) ? d.real(1, 900) : d.pick(oddSizes),
                                d.chance(0.5) ? d.real(1, 900) : d.pick(oddSizes), d.integer(-2, 6), i});
        sc.threshold = d.pick(std::vector<double>{0, 10, 95, 100, 150, -20, nan});
        sc.settings.Lrez = d.pick(std::vector<double>{0, 4, -3});
        sc.settings.Lkr = d.pick(std::vector<double>{0, 10, 600});
        sc.settings.KerfInTrim = d.integer(0, 1);
        const std::string diff = compareEngines(sc, seed);
        ASSERT_TRUE(diff.empty()) << "seed " << seed << ": " << diff;
    }
}

TEST(StripEngineAgainstOracle, NegativeLengthsOnStockSmallerThanItsTrimDoNotLoopForEver)
{
    // Usable length -10; two pieces of length -15 add up to -30: the strip is
    // "longer" than the stock piece, yet no running length ever exceeds it.
    for (const Engine& engine : bothEngines()) {
        SCOPED_TRACE(engine.name);
        StripList parts = partList({{100, -15, 2, 1}}, Method::Cross);
        StripList sheets = sheetList({{1000, 10, 1, 1}}, Method::Cross);
        EXPECT_TRUE(engine.stripCut(parts, sheets, 95, {0, 10, 0}));
        EXPECT_EQ(parts.size(), 2u);
    }
}

} // namespace
} // namespace sarnelo::cutting::testing
