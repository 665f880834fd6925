#pragma once
// The best-yield engine (method 4): an anytime search over three-stage
// guillotine layouts. Each construction fills sheet after sheet with strips
// (first-stage cuts), every strip with columns across it (second stage) and
// every column with a stack of pieces of one size along the strip (third
// stage, which also trims the waste above the stack). The first construction
// lays the densest strip after strip, so that a layout is there at once; the
// later ones fill each sheet by a knapsack of strips, each strip a knapsack of
// columns (best_sheet.h). Between constructions the values of the part types
// are corrected after how well the sheets holding them were filled, so that
// parts which end up on poor sheets are laid earlier next time. On an order
// of more than a few hundred pieces and one stock size the last search plans
// by sheet patterns instead (best_columns.h), starting from the sheets the
// constructions made. The best layout found is kept; the search ends at the
// time budget or on request.
//
// The standard library only: no Qt, no database.

#include <cstdint>
#include <vector>

namespace sarnelo::cutting {

// One part row: its length runs along the sheet's length unless it is turned,
// which only parts without grain may be.
struct BestPart {
    double length = 0;
    double width = 0;
    int count = 0;
    bool mayTurn = false;
    std::int64_t key = 0;
};

// One stock row, in the order the stock is to be used.
struct BestStock {
    double length = 0;
    double width = 0;
    int count = 0;
    std::int64_t key = 0;
};

struct BestSettings {
    double kerf = 0;            // width of a saw cut, mm
    double trim = 0;            // trimmed off every edge of a stock piece, mm
    double timeLimit = 3;       // seconds; the first layout is always completed
    std::uint64_t seed = 1;     // the same seed gives the same sequence of layouts
    int threads = 2;            // searches run side by side
    int book = 1;               // sheets the saw cuts at once: layouts repeated in whole books save cycles
    // The saw may trim a piece narrower than its column by a fourth cut. The
    // layouts made are of three stages, which such a saw cuts as well; the
    // layout checker accepts the fourth cut by it.
    bool trimmingCut = false;
    long long maxIterations = 0; // > 0: stop after so many constructions (per search)
};

// A placed piece: the part row, the 0-based index into BestLayout::sheets, the
// corner nearest the sheet's origin (x along the sheet's length) and whether
// its length runs across the sheet.
struct BestPiece {
    int part = -1;
    int sheet = -1;
    double x = 0;
    double y = 0;
    bool turned = false;
};

struct BestLayout {
    std::vector<int> sheets;        // stock row of every sheet used, in order
    std::vector<BestPiece> pieces;  // placed pieces, sheet by sheet
    std::vector<int> unplaced;      // per part row, pieces left unplaced
    int unplacedTotal = 0;
    double stockArea = 0;           // area of the stock used
    double leftover = 0;            // the largest free rectangle left on the last sheet
    // The saw's share (see SawCycles.h), counted with the settings' book;
    // with a book of one sheet the cycles are the sheets and the layouts are
    // not counted (0), so that the choice between layouts is as it always was.
    long long cycles = 0;
    int layouts = 0;
    double secondsToBest = 0;       // when this layout was found
    int provenSheets = 0;           // no three-stage layout has fewer sheets (as far as proved; 0: not known)
    long long iterations = 0;       // constructions tried in all
    bool empty() const { return sheets.empty() && pieces.empty() && unplaced.empty(); }
};

// True when a is better than b: fewer unplaced pieces, less stock area, fewer
// sheets, fewer saw cycles, fewer distinct layouts, then a larger leftover on
// the last sheet. Cycles are bought only at the same stock area: a layout
// with fewer cycles on more stock is never better.
bool betterLayout(const BestLayout& a, const BestLayout& b);

// Counts the layout's cycles and distinct layouts for `book` sheets cut at
// once (as BestLayout describes).
void countSawCycles(BestLayout& layout, const std::vector<BestPart>& parts, const std::vector<BestStock>& stock,
                    int book);

// Sheets of one stock size that hold the same pieces laid out differently
// take the layout of the first of them: the saw then cuts them as one book.
// Pieces of part rows of the same size and grain count as the same. Every
// piece keeps its sheet; only positions (and turns, as the first sheet has
// them) change; the last sheet keeps its own.
void unifySameSheets(BestLayout& layout, const std::vector<BestPart>& parts, const std::vector<BestStock>& stock);

// What the run is told while the search works; called on the calling thread.
class BestProgress {
public:
    virtual ~BestProgress() = default;
    virtual bool stopRequested() { return false; }
    virtual void processEvents() {}
    // A better layout was found.
    virtual void improved(int sheets, int unplaced, double seconds) { (void)sheets; (void)unplaced; (void)seconds; }
};

// The longest size the engine lays out, in mm: its grid counts cells in ints
// and its bounds multiply areas, which sizes beyond this (or infinite ones)
// would overflow. A part row beyond it (or not above 0) stays unplaced, a
// stock row beyond it is not used.
inline constexpr double kLargestSize = 1e9;

BestLayout BestCut(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock,
                   const BestSettings& settings, BestProgress* progress = nullptr);

} // namespace sarnelo::cutting
