#pragma once
// The records of the placement search. Axes: x runs along a sheet's length
// (its G1), y along its width (its G2); a part's length is its G1.

#include <compare>
#include <cstdint>
#include <vector>

namespace cut {

struct CutPart {
    double length = 0;
    double width = 0;
    bool mayTurn = false;
    std::uint8_t orientation = 1;  // 1 = as given (length along x), 0 = turned
    double x = 0;                  // corner on the sheet, trim included; -1 when not placed
    double y = 0;
    std::int32_t partId = 0;       // NBDET
    std::int32_t sheetId = 0;      // NBLST of its sheet; 0 when not placed
    std::int32_t sheetNo = 0;      // running number of its sheet instance; 0 when not placed
};

struct CutSheet {
    double length = 0;
    double width = 0;
    std::int32_t sheetId = 0;  // NBLST
    std::int32_t sheetNo = 0;  // 1-based running number over all sheet instances
};

// One free rectangle of a layout.
struct FreeRect {
    double length = 0;  // extent along x
    double width = 0;   // extent along y
    double x = 0;
    double y = 0;
    std::int32_t sheetId = 0;
    std::int32_t sheetNo = 0;
    std::int32_t sheetIndex = 0;  // position of its sheet in the sheets array
};

// Two bits per part instance. Gene i always belongs to part i of the sorted
// parts array; partIndex only records where the gene was created.
struct Gene {
    bool crossFirst = false;  // how the free rectangle is split after placing
    bool asGiven = true;      // false = turned; always true for a part that may not turn
    std::int32_t partIndex = 0;
};

// The fitness of a layout in which no part was placed.
inline constexpr double kUnplacedFitness = 1e12;

// How good a decoded layout is; lower is better, compared member by member.
// A piece left out is worse than any number of sheets, and a sheet more is
// worse than any packing within the sheets: the extent alone would prefer a
// layout that drops a large piece to one that places it on a new sheet.
struct Fitness {
    std::int32_t unplaced = 0;    // part instances that found no place
    std::int32_t sheetsUsed = 0;  // sheet instances holding at least one part
    // The smallest right-hand end (x + length) among the upper remainders made
    // while decoding, sheets strung out along x; kUnplacedFitness when no part
    // was placed.
    double extent = kUnplacedFitness;

    friend auto operator<=>(const Fitness&, const Fitness&) = default;
};

struct Chromosome {
    std::vector<Gene> genes;
    Fitness fitness;
};

enum class DecodeMode {
    Evaluation,  // sheets strung out along one x axis; gives the fitness
    Final,       // every sheet from its own corner; sets the parts' positions
};

} // namespace cut
