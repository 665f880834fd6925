// The layout rules of the strip engine on small hand-made cases. Every case
// runs on both the shipped engine and the plain oracle, so that the oracle the
// random comparison relies on is itself held to the worked examples.

#include "strip_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace sarnelo::cutting::testing {
namespace {

struct Placement {
    int sheet;
    double x;
    double y;
};

// Pieces by Key, for cases where every part row has CNT 1.
std::map<int, Placement> placements(const StripList& parts)
{
    std::map<int, Placement> out;
    for (const StripRecord& p : parts)
        out[p.Key] = {p.Sheet, p.X, p.Y};
    return out;
}

class StripEngineTest : public ::testing::TestWithParam<Engine> {
protected:
    bool cross(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings)
    {
        return GetParam().stripCut(parts, sheets, threshold, settings);
    }
    bool linear(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings)
    {
        return GetParam().linearCut(parts, sheets, threshold, settings);
    }
};

TEST_P(StripEngineTest, TwoPiecesOfOneWidthShareAStripLongestFirst)
{
    StripList parts = partList({{600, 400, 1, 1}, {600, 300, 1, 2}}, Method::Cross);
    StripList sheets = sheetList({{2800, 2070, 1, 77}}, Method::Cross);
    EXPECT_TRUE(cross(parts, sheets, 95, {4, 10, 0}));

    ASSERT_EQ(parts.size(), 2u);
    const auto at = placements(parts);
    EXPECT_EQ(at.at(1).sheet, 0);
    EXPECT_EQ(at.at(1).x, 10.0);
    EXPECT_EQ(at.at(1).y, 10.0);
    EXPECT_EQ(at.at(2).sheet, 0);
    EXPECT_EQ(at.at(2).x, 10.0);
    EXPECT_EQ(at.at(2).y, 414.0);
    for (const StripRecord& p : parts) {
        EXPECT_EQ(p.SizeA, 600.0);
        EXPECT_EQ(p.Strip, -999) << "placed pieces are out of the game";
    }
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].SizeA, 2800.0);
    EXPECT_EQ(sheets[0].SizeB, 2070.0);
    EXPECT_EQ(sheets[0].Key, 77);
}

TEST_P(StripEngineTest, CountsExpandIntoPiecesAndStockPiecesTriedInTurn)
{
    // One piece of this size fills a stock piece: three pieces, two stock pieces.
    StripList parts = partList({{2000, 1500, 3, 5}}, Method::Cross);
    StripList sheets = sheetList({{2800, 2070, 2, 9}}, Method::Cross);
    cross(parts, sheets, 95, {4, 10, 0});

    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].Sheet, -1) << "unplaced pieces come first";
    EXPECT_EQ(parts[0].Strip, -1);
    EXPECT_EQ(parts[1].Sheet, 0);
    EXPECT_EQ(parts[2].Sheet, 1);
    for (const StripRecord& p : parts) {
        EXPECT_EQ(p.Key, 5);
        EXPECT_EQ(p.SizeA, 2000.0);
        EXPECT_EQ(p.SizeB, 1500.0);
    }
    ASSERT_EQ(sheets.size(), 2u);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(sheets[s].RowNo, 1);
        EXPECT_EQ(sheets[s].Key, 9);
        EXPECT_EQ(sheets[s].Ordinal, s);
        EXPECT_EQ(sheets[s].SizeA, 2800.0);
    }
}

TEST_P(StripEngineTest, StockPiecesFollowRowNumbersWithTheSelectionSortsExchanges)
{
    // Expansion walks the rows from the last: [row 2 copy 0, row 2 copy 1,
    // row 1 copy 2]. Sorting by row number exchanges row 1's copy with the
    // first record, which moves copy 0 of row 2 behind copy 1.
    StripList parts = partList({{2000, 1500, 3, 5}}, Method::Cross);
    StripList sheets = sheetList({{2800, 2070, 1, 11}, {2750, 1830, 2, 22}}, Method::Cross);
    cross(parts, sheets, 95, {0, 0, 0});

    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].Key, 11);
    EXPECT_EQ(sheets[0].Ordinal, 2);
    EXPECT_EQ(sheets[1].Key, 22);
    EXPECT_EQ(sheets[1].Ordinal, 1);
    EXPECT_EQ(sheets[2].Key, 22);
    EXPECT_EQ(sheets[2].Ordinal, 0);
    for (const StripRecord& p : parts)
        EXPECT_GE(p.Sheet, 0);
}

TEST_P(StripEngineTest, EqualWidthsKeepTheUnstableOrderOfTheSelectionSort)
{
    // Rows c, b, a expand to [a, b, c]; the sort exchanges c with a, giving
    // [c, b, a]: b comes before a in the 200 strip, so a is the piece split
    // off. A stable sort would give [c, a, b] and the opposite split.
    StripList parts = partList({{300, 600, 1, 3}, {200, 600, 1, 2}, {200, 600, 1, 1}}, Method::Cross);
    StripList sheets = sheetList({{1000, 1000, 1, 1}}, Method::Cross);
    cross(parts, sheets, 10, {0, 0, 0});

    const auto at = placements(parts);
    EXPECT_EQ(at.at(3).x, 0.0);
    EXPECT_EQ(at.at(2).x, 300.0);
    EXPECT_EQ(at.at(1).x, 500.0);
}

TEST_P(StripEngineTest, OverLongStripSplitsAtTheFirstPieceBeyondTheLength)
{
    // List order within the 100 strip: C 200, B 600, A 300 (rows walked from
    // the last). Running length 200, 800, 1100: A starts the next strip
    // number, before the narrower strip of D.
    StripList parts =
        partList({{100, 300, 1, 1}, {100, 600, 1, 2}, {100, 200, 1, 3}, {90, 900, 1, 4}}, Method::Cross);
    StripList sheets = sheetList({{1000, 1000, 1, 1}}, Method::Cross);
    cross(parts, sheets, 95, {0, 0, 0});

    const auto at = placements(parts);
    EXPECT_EQ(at.at(2).x, 0.0);
    EXPECT_EQ(at.at(2).y, 0.0);
    EXPECT_EQ(at.at(3).x, 0.0);
    EXPECT_EQ(at.at(3).y, 600.0);
    EXPECT_EQ(at.at(1).x, 100.0);
    EXPECT_EQ(at.at(1).y, 0.0);
    EXPECT_EQ(at.at(4).x, 200.0);
}

struct FillCase {
    std::string name;
    std::vector<Row> parts;
    int watchedKey;
    double x;
    double y;
};

TEST_P(StripEngineTest, FillThresholdDecidesWhichStripsAreToppedUp)
{
    // Stock 1000 x 1000 without kerf or trim, threshold 95.
    const std::vector<FillCase> cases = {
        {"96 % strip is laid unchanged, the small piece is not offered to it",
         {{500, 480, 1, 1}, {500, 480, 1, 2}, {400, 30, 1, 3}}, 3, 500, 0},
        {"95 % strip is topped up with the narrower piece",
         {{500, 475, 1, 1}, {500, 475, 1, 2}, {400, 30, 1, 3}}, 3, 0, 950},
        {"a later strip above the threshold keeps its pieces",
         {{500, 475, 1, 1}, {500, 475, 1, 2}, {300, 930, 1, 3}, {300, 30, 1, 4}}, 4, 500, 930},
        {"a piece too long for the free length is skipped, the next one taken",
         {{500, 475, 1, 1}, {500, 475, 1, 2}, {400, 60, 1, 3}, {300, 40, 1, 4}}, 4, 0, 950},
        {"the skipped piece keeps its own strip",
         {{500, 475, 1, 1}, {500, 475, 1, 2}, {400, 60, 1, 3}, {300, 40, 1, 4}}, 3, 500, 0},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        StripList parts = partList(c.parts, Method::Cross);
        StripList sheets = sheetList({{1000, 1000, 1, 1}}, Method::Cross);
        cross(parts, sheets, 95, {0, 0, 0});
        const auto at = placements(parts);
        EXPECT_EQ(at.at(c.watchedKey).sheet, 0);
        EXPECT_EQ(at.at(c.watchedKey).x, c.x);
        EXPECT_EQ(at.at(c.watchedKey).y, c.y);
    }
}

TEST_P(StripEngineTest, TooWideStripGivesWayToTheWidestLaterStripThatFits)
{
    // Strips by width: 600, 500, 300 (key 3), 300 (key 4, split off), 100.
    // After 600 the 500 strip does not fit: the first 300 strip takes its
    // place; then the 500 strip, moved to number 2, gives way to the 100 one;
    // 300 (key 4) and 500 no longer fit and wait for the next stock piece.
    const std::vector<Row> rows = {
        {600, 900, 1, 1}, {500, 900, 1, 2}, {300, 600, 1, 3}, {300, 500, 1, 4}, {100, 900, 1, 5}};
    for (int stock : {1, 2}) {
        SCOPED_TRACE("stock pieces: " + std::to_string(stock));
        StripList parts = partList(rows, Method::Cross);
        StripList sheets = sheetList({{1000, 1000, stock, 1}}, Method::Cross);
        cross(parts, sheets, 10, {0, 0, 0});
        const auto at = placements(parts);
        EXPECT_EQ(at.at(1).sheet, 0);
        EXPECT_EQ(at.at(1).x, 0.0);
        EXPECT_EQ(at.at(3).sheet, 0);
        EXPECT_EQ(at.at(3).x, 600.0);
        EXPECT_EQ(at.at(5).sheet, 0);
        EXPECT_EQ(at.at(5).x, 900.0);
        if (stock == 1) {
            EXPECT_EQ(at.at(2).sheet, -1);
            EXPECT_EQ(at.at(4).sheet, -1);
        } else {
            EXPECT_EQ(at.at(2).sheet, 1);
            EXPECT_EQ(at.at(2).x, 0.0);
            EXPECT_EQ(at.at(4).sheet, 1);
            EXPECT_EQ(at.at(4).x, 500.0);
        }
    }
}

TEST_P(StripEngineTest, LinearCutMeasuresAlongTheBarFromTheTrim)
{
    // Bars 6000 long, 100 wide; pieces 100 wide and one 80 wide that tops up
    // the strip (threshold 100: every strip that fits is under-filled).
    for (int kerfInTrim : {0, 1}) {
        SCOPED_TRACE("KerfInTrim " + std::to_string(kerfInTrim));
        StripList parts = partList({{1000, 100, 2, 1}, {2000, 80, 1, 2}}, Method::Linear);
        StripList sheets = sheetList({{6000, 100, 1, 1}}, Method::Linear);
        EXPECT_TRUE(linear(parts, sheets, 100, {5, 10, kerfInTrim}));

        ASSERT_EQ(parts.size(), 3u);
        std::vector<double> wideY;
        for (const StripRecord& p : parts) {
            EXPECT_EQ(p.Sheet, 0);
            EXPECT_EQ(p.X, 0.0) << "the offset across the bar is not shifted";
            if (p.Key == 1) {
                EXPECT_EQ(p.SizeA, 100.0);
                EXPECT_EQ(p.SizeB, 1005.0) << "sizes are not restored";
                wideY.push_back(p.Y);
            } else {
                EXPECT_EQ(p.SizeA, 80.0);
                EXPECT_EQ(p.Y, 2020.0);
            }
        }
        std::sort(wideY.begin(), wideY.end());
        EXPECT_EQ(wideY, (std::vector<double>{10.0, 1015.0}));
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].SizeA, 100.0);
        EXPECT_EQ(sheets[0].SizeB, 5980.0);
    }
}

TEST_P(StripEngineTest, WidthsEqualOnlyWhenExactlyEqual)
{
    // Threshold 10: no top-up, so only equality of SizeA joins the pieces.
    for (double delta : {1e-4, 1e-9}) {
        SCOPED_TRACE("delta " + std::to_string(delta));
        StripList parts = partList({{600, 300, 1, 1}, {600 + delta, 300, 1, 2}}, Method::Cross);
        StripList sheets = sheetList({{2000, 1000, 1, 1}}, Method::Cross);
        cross(parts, sheets, 10, {0, 0, 0});
        const auto at = placements(parts);
        EXPECT_EQ(at.at(2).x, 0.0);
        EXPECT_EQ(at.at(1).x, 600 + delta);
        EXPECT_EQ(at.at(1).y, 0.0);
    }
}

TEST_P(StripEngineTest, EmptyListsAreLegal)
{
    {
        SCOPED_TRACE("no parts");
        StripList parts;
        StripList sheets = sheetList({{2800, 2070, 2, 1}}, Method::Cross);
        EXPECT_TRUE(cross(parts, sheets, 95, {4, 10, 1}));
        EXPECT_TRUE(parts.empty());
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(sheets[1].SizeA, 2800.0);
        EXPECT_EQ(sheets[1].SizeB, 2070.0);
    }
    {
        SCOPED_TRACE("no stock");
        StripList parts = partList({{600, 400, 2, 1}, {300, 200, 1, 2}}, Method::Cross);
        StripList sheets;
        EXPECT_TRUE(cross(parts, sheets, 95, {4, 10, 0}));
        EXPECT_TRUE(sheets.empty());
        ASSERT_EQ(parts.size(), 3u);
        for (const StripRecord& p : parts) {
            EXPECT_EQ(p.Sheet, -1);
            EXPECT_EQ(p.Strip, -1);
        }
        EXPECT_EQ(parts[0].SizeA, 600.0);
        EXPECT_EQ(parts[0].SizeB, 400.0);
    }
    {
        SCOPED_TRACE("neither");
        StripList parts;
        StripList sheets;
        EXPECT_TRUE(linear(parts, sheets, 100, {4, 10, 0}));
        EXPECT_TRUE(parts.empty());
        EXPECT_TRUE(sheets.empty());
    }
}

struct SizeCase {
    std::string name;
    Row part;
    StripSettings settings;
    bool placed;
};

TEST_P(StripEngineTest, PieceLargerThanTheUsableStockStaysUnplaced)
{
    // Stock 1000 x 1000 (two pieces); a small piece is always placed as well.
    const std::vector<SizeCase> cases = {
        {"longer than the trimmed stock", {990, 500, 1, 1}, {0, 10, 0}, false},
        {"wider than the trimmed stock", {500, 990, 1, 1}, {0, 10, 0}, false},
        {"exactly the trimmed stock", {980, 980, 1, 1}, {0, 10, 0}, true},
        {"with its kerf, too long without KerfInTrim", {980, 500, 1, 1}, {4, 10, 0}, false},
        {"with its kerf, fits when the kerf is counted in the trim", {980, 500, 1, 1}, {4, 10, 1}, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        StripList parts = partList({c.part, {100, 100, 1, 2}}, Method::Cross);
        StripList sheets = sheetList({{1000, 1000, 2, 1}}, Method::Cross);
        cross(parts, sheets, 95, c.settings);
        const auto at = placements(parts);
        EXPECT_GE(at.at(2).sheet, 0);
        if (c.placed) {
            EXPECT_EQ(at.at(1).sheet, 0);
            EXPECT_EQ(at.at(1).x, 10.0);
            EXPECT_EQ(at.at(1).y, 10.0);
        } else {
            EXPECT_EQ(at.at(1).sheet, -1);
        }
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(sheets[0].SizeA, 1000.0) << "stock sizes are restored";
        EXPECT_EQ(sheets[0].SizeB, 1000.0);
    }
}

TEST_P(StripEngineTest, PartsComeBackOrderedBySheet)
{
    StripList parts = partList({{2000, 1500, 2, 1}, {700, 700, 3, 2}, {3000, 100, 1, 3}, {1500, 1000, 2, 4}},
                               Method::Cross);
    StripList sheets = sheetList({{2800, 2070, 3, 1}}, Method::Cross);
    cross(parts, sheets, 95, {4, 10, 0});
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts.front().Key, 3) << "the piece that fits nowhere comes first";
    for (std::size_t i = 1; i < parts.size(); ++i)
        EXPECT_LE(parts[i - 1].Sheet, parts[i].Sheet);
}

INSTANTIATE_TEST_SUITE_P(Engines, StripEngineTest, ::testing::ValuesIn(bothEngines()),
                         [](const ::testing::TestParamInfo<Engine>& info) { return info.param.name; });

// --- progress reporting (shipped engine only) ---------------------------------

class RecordingProgress : public StripProgress {
public:
    void sheetCounter(int maximum, int position) override
    {
        sheetMaximum = maximum;
        sheetPositions.push_back(position);
    }
    void stripCounter(int maximum, int position) override
    {
        EXPECT_LE(position, maximum);
        ++stripReports;
    }
    void statusLine(const std::string& text) override { statuses.push_back(text); }
    void processEvents() override { ++events; }

    int sheetMaximum = -1;
    std::vector<int> sheetPositions;
    std::vector<std::string> statuses;
    int stripReports = 0;
    int events = 0;
};

TEST(StripEngineProgress, ReportsStockPiecesStatusAndOneEventPerStrip)
{
    // Two stock pieces of the four are needed: one strip of 2004 each.
    StripList parts = partList({{2000, 1500, 2, 1}}, Method::Cross);
    StripList sheets = sheetList({{2800, 2070, 4, 1}}, Method::Cross);
    RecordingProgress progress;
    StripCut(parts, sheets, 95, {4, 10, 0}, &progress);

    EXPECT_EQ(progress.sheetMaximum, 4);
    EXPECT_EQ(progress.statuses,
              (std::vector<std::string>{"Раскладка деталей на лист № 1", "Раскладка деталей на лист № 2"}));
    EXPECT_EQ(progress.sheetPositions.back(), 4) << "the upper counter ends full";
    // The first stock piece has the strip of both pieces split in two (the
    // second does not fit beside the first), the second stock piece one strip.
    EXPECT_EQ(progress.events, 3);
    EXPECT_GE(progress.stripReports, progress.events);
}

TEST(StripEngineProgress, StatusTextUsesTheOneBasedIndex)
{
    EXPECT_EQ(sheetStatusText(0), "Раскладка деталей на лист № 1");
    EXPECT_EQ(sheetStatusText(41), "Раскладка деталей на лист № 42");
}

} // namespace
} // namespace sarnelo::cutting::testing
