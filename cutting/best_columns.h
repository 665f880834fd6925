#pragma once
// Planning a large order of one stock size by sheet patterns (column
// generation with diving). A pattern is the layout of one sheet; the linear
// programme "as few sheets as possible, every part's count covered" over
// the patterns known gives a price for every part type, and the sheet filler
// (best_sheet.h), asked for the most valuable sheet under those prices,
// gives a new pattern while one is worth more than a sheet. Then the pattern
// the programme uses most is fixed, as many copies as it uses whole (one at
// least), the counts it covers are taken off, and the programme is solved
// again for what is left, until every piece has its sheet. Orders of many
// pieces of few part rows repeat their best patterns many times; this is
// where the plan beats filling sheet after sheet.
//
// The standard library only; used by best_engine.cpp.

#include "best_engine.h"
#include "best_sheet.h"

#include <cstdint>
#include <vector>

namespace sarnelo::cutting::detail {

// max d·y subject to Σ_t a[p][t]·y_t ≤ 1 for every pattern p and y ≥ 0 (the
// dual of covering the counts d by patterns at one sheet each). `y` are the
// prices of the part types, `x` how often each pattern is used, `value` the
// sheets the programme needs. `ok` is false when the simplex gave up (no
// pattern for a type with a count makes the programme unbounded).
struct CoverSolution {
    std::vector<double> y;
    std::vector<double> x;
    double value = 0;
    bool ok = false;
};
CoverSolution solveCover(const std::vector<std::vector<double>>& a, const std::vector<double>& d);

class PatternPlanner {
public:
    // `stock`: rows of one size, used in their order as far as their
    // counts go.
    PatternPlanner(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock, double kerf, double trim);

    // Starts a plan of the counts, with the sheets of a layout that lays all
    // of them as the first patterns (the patterns found before are kept).
    void start(const BestLayout& layout, std::uint64_t seed);
    // Takes the end of the last complete plan again, another way; false
    // when there is none.
    bool restartEndgame();
    int plans() const { return m_plans; }
    // The sheets of another layout that lays every piece as patterns too.
    void addLayout(const BestLayout& layout);
    // One step: a programme solved and either a new pattern or a fixing.
    // False when the plan is complete (or cannot go on).
    bool step();
    bool complete() const { return m_complete; }
    bool failed() const { return m_failed; }
    // Plans after the first find their patterns with strips as high as
    // stacks of pieces too: denser sheets, found more slowly (worth it when
    // the budget leaves room for a few slower plans).
    void denserLater() { m_denserLater = true; }
    // Sheets the saw cuts at once: the plans after the first fix their
    // patterns in whole books where the programme uses them that often.
    void setBook(int book) { m_book = book < 1 ? 1 : book; }
    // The plan as a layout (valid once complete).
    BestLayout layout() const;
    // The fewest sheets that any three-stage layout of the counts needs, as
    // the first programmes of the plans proved it (0: nothing proved).
    int provenSheets() const { return m_provenSheets; }
    // Instead of a plan: the first programme solved as far as the sheets of
    // every height improve it (at most so many new patterns), for the
    // sheets it proves needed. Slow on large orders; for measuring.
    int proveByProgramme(int mostPatterns);

private:
    struct Pattern {
        std::vector<int> count;          // pieces per part type
        std::vector<Placed> placed;      // grown coordinates from the trimmed corner
    };
    bool addPattern(Pattern p);
    void fix(int pattern, int copies);
    // The copies to fix of a pattern the programme uses `used` times, in
    // whole books where that is near what it uses.
    int bookCopies(int pattern, double used, int copies) const;
    // The most valuable sheet for the counts left at prices y, and its worth;
    // by the quick filler or with strips of every height.
    Pattern bestSheet(const std::vector<double>& y, double& worth, bool everyHeight);
    // What prices y prove about the sheets every layout of the counts left
    // needs, when no sheet is worth more than `most` at them.
    void prove(const std::vector<double>& y, double most);
    // The programme for the counts left over the patterns that help with them
    // (a: their counts as far as useful, index: the patterns).
    CoverSolution programme(const std::vector<int>& residual, std::vector<std::vector<double>>& a,
                            std::vector<int>& index) const;
    // Drops the patterns least worth keeping (a: the programme's columns,
    // index: their patterns, lp: its solution; all three shrink alike).
    void prune(std::vector<std::vector<double>>& a, std::vector<int>& index, CoverSolution& lp);

    const std::vector<BestPart>& m_parts;
    const std::vector<BestStock>& m_stock;
    double m_kerf, m_trim;
    SheetFiller m_filler;
    std::vector<Pattern> m_patterns;
    std::vector<int> m_residual;
    std::vector<std::vector<Placed>> m_sheets;   // fixed so far
    int m_pricings = 0;                          // pricings since the last fixing
    bool m_complete = false;
    bool m_failed = false;
    int m_plans = 0;                             // plans completed before
    bool m_haveCheckpoint = false;               // the start of the last plan's end
    std::vector<int> m_checkpointResidual;
    std::vector<std::vector<Placed>> m_checkpointSheets;
    std::uint64_t m_rng = 1;
    bool m_denserLater = false;
    int m_book = 1;
    // The prices that proved the most sheets needed for all the counts, and
    // that number.
    std::vector<double> m_center;
    double m_centerBound = 0;
    int m_provenSheets = 0;
};

} // namespace sarnelo::cutting::detail
