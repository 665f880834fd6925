#pragma once
// Filling one sheet of the best-yield engine as densely as the prices of the
// part types allow: a knapsack of strips across the sheet, each strip a
// knapsack of columns along it, each column a stack of pieces of one size
// along the strip (of one part row or several: the best stack across). Sizes are
// counted on a grid no finer than the data needs (sizes rounded up, room
// rounded down, so a plan on the grid always fits the real sheet). The strips
// found for one set of prices are kept and used again while the demand left
// cannot change them, which makes the many sheets of a large order cheap.
//
// The standard library only; used by best_engine.cpp.

#include "best_engine.h"

#include <cstdint>
#include <vector>

namespace sarnelo::cutting::detail {

// A piece laid out in a sheet plan: grown coordinates from the trimmed corner.
struct Placed {
    int type;
    bool turned;
    double x, y;
};

struct SheetPlan {
    std::vector<Placed> placed;
    double area = 0;      // real area of the pieces
    double value = 0;     // value of the pieces under the current prices
    double leftover = 0;  // free rectangle beyond the last strip
};

class SheetFiller {
public:
    SheetFiller(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock, double kerf, double trim);

    // New prices: the strips kept so far are worth nothing any more.
    void newPrices();
    // The densest plan for one sheet of the stock row under the prices, never
    // more pieces of a type than `rem` holds.
    SheetPlan fill(int row, const std::vector<int>& rem, const std::vector<double>& value);

    double grid() const { return m_grid; }

    // Strips on the sheets of a stock row may also be as high as a stack of
    // two or more pieces of one size: denser sheets where no part is as high
    // as the stack, for knapsacks that cost more (more strips to find for
    // every set of prices). Once, for one row.
    void useStackHeights(int row);
    bool stackHeights() const { return m_stackHeights; }

    // The most valuable plan for one sheet of the stock row with strips of
    // every height: each class of sizes along the strip gets its best column
    // for every height at once, each height its best strip, and the sheet the
    // best set of strips. Exact for three-stage sheets while no type is wanted
    // more often than the demand holds (a column never takes more, but
    // strips and sheets may repeat it: then such types are priced lower and
    // the sheet found again, and what the demand lacks is left off).
    // `bound`, when asked for, gets what no three-stage sheet of the row
    // can be worth more than under the prices with the demand left (valid
    // when the grid is exact). Affordable: whether its knapsacks stay within
    // what one sheet may cost.
    bool everyHeightAffordable(int row) const;
    SheetPlan fillEveryHeight(int row, const std::vector<int>& rem, const std::vector<double>& value,
                              double* bound = nullptr);
    // Every size is a whole number of grid steps: plans on the grid are all
    // the three-stage plans there are.
    bool exactGrid() const { return m_exactGrid; }

private:
    struct Option {
        int type;
        bool turned;
        double a, b;   // grown real sizes: along the strip, across it
        int ga, gb;    // the same on the grid, rounded up
        int height = 0; // index of gb among the frame's heights
        std::vector<int> stacks;  // indices of the heights of stacks of 2, 3, ... of it
    };
    struct Segment {
        int option;
        int n;   // pieces of the option stacked one on another
    };
    // A column: pieces of the same size along the strip stacked across it.
    struct Column {
        std::vector<Segment> stack;
    };
    struct Strip {
        std::vector<Column> columns;
        double value = 0;
        int gridHeight = 0;
        std::uint64_t prices = 0;        // the prices it was found for
        std::vector<int> demand;         // the demand left it was found for
        std::vector<int> uses;           // pieces of each type in it
        std::vector<char> limited;       // per type: did its demand bound the strip
    };
    struct Candidate {
        int h;           // index of the height
        int gridHeight;  // grid height of the strip found for it
        double value;
        bool operator==(const Candidate&) const = default;
    };
    struct Frame {
        double along = 0, across = 0;   // grown real room
        int galong = 0, gacross = 0;    // room on the grid, rounded down
        std::vector<Option> options;
        std::vector<std::vector<int>> classes;  // options of one real size along the strip
        std::vector<int> heights;       // distinct grid heights of the options (and stacks), ascending
        std::vector<char> single;       // per height: as high as a part
        std::vector<Strip> strips;      // per height: the last strip found
        std::vector<double> areaAt;     // per height: area still to lay (scratch)
        // The last knapsack of strips: the same strips and room give the same choice.
        std::vector<Candidate> lastCandidates;
        int lastRoom = -1;
        std::vector<double> sheetBest;
        std::vector<int> sheetChoice;
    };

    static void indexHeights(Frame& f, bool stacks);
    SheetPlan everyHeightFrame(int frameIndex, const Frame& f, const std::vector<int>& rem,
                               const std::vector<double>& value, std::vector<int>& count, double& worth);
    void listHeights(Frame& f) const;
    SheetPlan fillFrame(int frameIndex, Frame& f, std::vector<int> rem, const std::vector<double>& value);
    const Strip& strip(Frame& f, int h, const std::vector<int>& rem, const std::vector<double>& value);
    void solveStrip(const Frame& f, int height, const std::vector<int>& rem, const std::vector<double>& value,
                    Strip& out);

    const std::vector<BestPart>& m_parts;
    double m_kerf;
    double m_grid = 1;
    bool m_exactGrid = false;
    std::vector<Frame> m_frames;   // two per stock row
    std::uint64_t m_pricesVersion = 0;
    bool m_stackHeights = false;

    // Scratch of the knapsacks.
    struct Item {
        int pattern;    // index into m_patterns
        int copies;     // columns per take
        int width;
        double value;
    };
    struct Pattern {
        Column column;
        double value = 0;
    };
    std::vector<Item> m_items;
    std::vector<Pattern> m_patterns;
    std::vector<double> m_best;
    std::vector<std::uint8_t> m_take;
    std::vector<int> m_left;
    struct StackItem {
        int option;
        int count;
        int height;
        double value;
    };
    static void columnItems(const Frame& f, const std::vector<int>& cls, const std::vector<int>& counts,
                            const std::vector<double>& value, int height, std::vector<StackItem>& items);
    static void fillColumn(const StackItem* items, std::size_t n, int height, double eps, double* best,
                           std::uint8_t* take);
    std::vector<StackItem> m_stackItems;
    std::vector<double> m_stackBest;
    std::vector<std::uint8_t> m_stackTake;
    std::vector<Candidate> m_candidates;
    std::vector<int> m_heights;
    std::vector<int> m_stackOnly;
    // Scratch of the every-height plan: per class its column items and the
    // best column of every height.
    std::vector<StackItem> m_columnItems;
    std::vector<std::size_t> m_columnFirst;   // per class: its first item; one more at the end
    std::vector<double> m_columnBest;          // class by class, heights 0..gacross
    std::vector<std::uint8_t> m_columnTake;    // item by item, heights 0..gacross
    std::vector<double> m_stripBest;           // per height
    std::vector<double> m_along;
};

} // namespace sarnelo::cutting::detail
