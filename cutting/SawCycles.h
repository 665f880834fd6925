#pragma once
// Saw cycles of a section. A panel saw cuts a book of identical sheets at
// once, so what the saw costs is not the sheets but the distinct layouts and
// how many books each takes: a layout repeated n times is cut in
// ceil(n / book) cycles. Two sheets share a layout when they are of one
// stock size and hold pieces of the same sizes at the same positions,
// whatever order the pieces were stored in.
//
// The standard library only: the engine, the run's log, the browser and the
// printouts count by the same rule.

#include "best_engine.h"

#include <vector>

namespace sarnelo::cutting {

// A piece as laid on its sheet: the corner nearest the origin and its size
// along the sheet's length (x) and width (y).
struct LaidPiece {
    double x = 0;
    double y = 0;
    double length = 0;
    double width = 0;
};

struct SheetPieces {
    double length = 0;           // the stock piece's size
    double width = 0;
    std::vector<LaidPiece> pieces;
};

struct LayoutCount {
    std::vector<int> layoutOf;   // per sheet, its layout (numbered in the order of their first sheets)
    std::vector<int> firstSheet; // per layout, its first sheet
    std::vector<int> repeats;    // per layout, how many sheets have it
    int layouts() const { return int(repeats.size()); }
    // The saw cycles with `book` sheets cut at once.
    long long cycles(int book) const;
};

LayoutCount countLayouts(const std::vector<SheetPieces>& sheets);

// The sheets of a best-yield layout, each piece as laid (turned or not).
LayoutCount countLayouts(const BestLayout& layout, const std::vector<BestPart>& parts,
                         const std::vector<BestStock>& stock);

// Sum over the layouts of ceil(repetitions / book); a book below 1 counts as 1.
long long sawCycles(const std::vector<int>& repeats, int book);

} // namespace sarnelo::cutting
