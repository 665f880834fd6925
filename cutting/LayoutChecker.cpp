/*
 * Checks a best-yield layout against its parts, stock and settings, and checks the rectangles of
 * one sheet for guillotine cutting. checkLayout validates the indices, the turning and the counts,
 * builds each sheet's rectangles and passes them to checkGuillotine. checkGuillotine tests bounds
 * and kerf spacing pair by pair, then hands the sheet to the recursive cuttable, which splits a
 * region into groups along one axis and recurses into each group along the other axis at the next
 * stage. Each check returns its first fault as text, or an empty string.
 */
#include "LayoutChecker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace sarnelo::cutting {

namespace {

constexpr double kEps = 1e-6;

struct Region {
    double x0, x1, y0, y1;
};

// Splits the rectangles by the cuts of one stage (across x when `alongX` is
// false, i.e. the cuts run parallel to y and separate ranges of x) and checks
// every part at the next stage.
bool cuttable(const std::vector<LayoutRect>& r, std::vector<int> idx, Region reg, int stage, bool splitX,
              double kerf, int maxStages, StageRule rule)
{
    // A lone piece that fills its region within kEps on all four edges needs no further cut. Each
    // stage narrows only one axis, so this can happen only after cuts in both directions have
    // reached the piece.
    if (idx.size() == 1) {
        const LayoutRect& p = r[idx[0]];
        if (std::abs(p.x - reg.x0) < kEps && std::abs(p.x + p.dx - reg.x1) < kEps && std::abs(p.y - reg.y0) < kEps &&
            std::abs(p.y + p.dy - reg.y1) < kEps)
            return true;
        // The trimming cut after the last stage: the element holds this one
        // piece (it lies inside it: the element was cut to its extent), the
        // saw takes off what is left beside it.
        if (rule == StageRule::TrimmingFourthCut && stage == maxStages + 1)
            return true;
    }
    // Past the allowed stages, only the lone-piece cases above can still succeed.
    if (stage > maxStages)
        return false;
    const auto lo = [&](int i) { return splitX ? r[i].x : r[i].y; };
    const auto hi = [&](int i) { return splitX ? r[i].x + r[i].dx : r[i].y + r[i].dy; };
    // The pieces are swept along the split axis. A piece joins the current group unless its low
    // edge lies at least a kerf past the group's furthest high edge. For example, with kerf 4 and
    // a group ending at 510, a piece starting at 514 opens a new group, while one starting at 512
    // joins the current group.
    std::sort(idx.begin(), idx.end(), [&](int a, int b) { return lo(a) < lo(b); });
    std::vector<int> group;
    double end = 0;
    // The sub-region runs from the group's first low edge (the smallest, since idx is sorted) to
    // its furthest high edge, keeps the parent's range on the other axis, and is checked at the
    // next stage across the other axis.
    const auto flush = [&]() {
        Region sub = reg;
        double from = lo(group[0]);
        if (splitX) {
            sub.x0 = from;
            sub.x1 = end;
        } else {
            sub.y0 = from;
            sub.y1 = end;
        }
        return cuttable(r, group, sub, stage + 1, !splitX, kerf, maxStages, rule);
    };
    for (int i : idx) {
        if (!group.empty() && lo(i) >= end + kerf - kEps) {
            if (!flush())
                return false;
            group.clear();
        }
        // end is reset by the first piece of each group and otherwise only grows, so a short piece
        // inside a longer one does not close the group early.
        end = group.empty() ? hi(i) : std::max(end, hi(i));
        group.push_back(i);
    }
    return group.empty() || flush();
}

} // namespace

std::string checkGuillotine(double length, double width, double trim, double kerf,
                            const std::vector<LayoutRect>& rects, int maxStages, StageRule rule)
{
    // The sheet loses the trim on all four sides: a 2800 x 2070 sheet with trim 10 leaves x
    // 10..2790 and y 10..2060.
    const Region sheet{trim, length - trim, trim, width - trim};
    for (const LayoutRect& p : rects)
        if (p.x < sheet.x0 - kEps || p.y < sheet.y0 - kEps || p.x + p.dx > sheet.x1 + kEps ||
            p.y + p.dy > sheet.y1 + kEps || p.dx <= 0 || p.dy <= 0)
            return "piece outside the sheet less the trim";
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const LayoutRect& a = rects[i];
            const LayoutRect& b = rects[j];
            // A pair passes when the two pieces are at least a kerf apart along x or along y,
            // within kEps.
            const bool apartX = a.x + a.dx + kerf <= b.x + kEps || b.x + b.dx + kerf <= a.x + kEps;
            const bool apartY = a.y + a.dy + kerf <= b.y + kEps || b.y + b.dy + kerf <= a.y + kEps;
            if (!apartX && !apartY)
                return "pieces overlap or lie closer than the kerf";
        }
    if (rects.empty())
        return {};
    std::vector<int> idx(rects.size());
    for (std::size_t i = 0; i < idx.size(); ++i)
        idx[i] = int(i);
    // The first stage may group by y ranges or by x ranges, and the sheet passes if either order
    // works.
    if (cuttable(rects, idx, sheet, 1, false, kerf, maxStages, rule) ||
        cuttable(rects, idx, sheet, 1, true, kerf, maxStages, rule))
        return {};
    return "not cut by guillotine cuts in " + std::to_string(maxStages) + " stages" +
           (rule == StageRule::TrimmingFourthCut ? " and a trimming cut" : "");
}

std::string checkLayout(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock,
                        const BestSettings& settings, const BestLayout& layout)
{
    std::vector<int> placed(parts.size(), 0);
    std::vector<int> used(stock.size(), 0);
    std::vector<std::vector<LayoutRect>> sheets(layout.sheets.size());
    for (int row : layout.sheets) {
        if (row < 0 || row >= int(stock.size()))
            return "sheet from no stock row";
        // layout.sheets holds the stock row of each sheet, so a row with count 2 that is used
        // three times fails on the third.
        if (++used[row] > stock[row].count)
            return "more sheets of stock row " + std::to_string(row) + " than it holds";
    }
    for (const BestPiece& p : layout.pieces) {
        if (p.part < 0 || p.part >= int(parts.size()))
            return "piece of no part row";
        if (p.sheet < 0 || p.sheet >= int(sheets.size()))
            return "piece on no sheet";
        const BestPart& part = parts[p.part];
        if (p.turned && !part.mayTurn)
            return "part " + std::to_string(p.part) + " turned against its grain";
        ++placed[p.part];
        // Turning swaps the sizes: a 600 x 400 part placed turned occupies dx 400 and dy 600.
        sheets[p.sheet].push_back({p.x, p.y, p.turned ? part.width : part.length, p.turned ? part.length : part.width});
    }
    int unplaced = 0;
    for (std::size_t t = 0; t < parts.size(); ++t) {
        // layout.unplaced may be shorter than parts, and missing entries count as zero. A negative
        // part count is taken as zero, so such a part must have no pieces at all.
        const int left = t < layout.unplaced.size() ? layout.unplaced[t] : 0;
        if (placed[t] + left != std::max(0, parts[t].count))
            return "part " + std::to_string(t) + ": placed and unplaced pieces do not make its count";
        unplaced += left;
    }
    if (unplaced != layout.unplacedTotal)
        return "unplaced total wrong";
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        if (sheets[s].empty())
            return "sheet " + std::to_string(s) + " holds no piece";
        const BestStock& st = stock[layout.sheets[s]];
        // Each sheet is checked with three stages, plus the trimming cut when settings.trimmingCut
        // is set.
        const std::string fault = checkGuillotine(st.length, st.width, settings.trim, settings.kerf, sheets[s], 3,
                                                  settings.trimmingCut ? StageRule::TrimmingFourthCut
                                                                       : StageRule::ThreeStages);
        if (!fault.empty())
            return "sheet " + std::to_string(s) + ": " + fault;
    }
    return {};
}

} // namespace sarnelo::cutting
