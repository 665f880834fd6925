/*
 * Groups a section's sheets into distinct layouts by turning each sheet's stock size and piece
 * rectangles, rounded to hundredths of a millimetre, into a sorted key held in an ordered map;
 * layouts are numbered in the order of their first sheets. The best-yield overload first turns its
 * layout into sheets, and the cycle count sums one ceiling per layout.
 */
#include "SawCycles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace sarnelo::cutting {

namespace {

// Sizes and positions in hundredths of a millimetre: stored values pass
// through decimal columns and sums of kerfs, and a saw does not tell
// differences below that apart.
long long grid(double v)
{
    // 1250.004 and 1250.0 both give 125000, so they count as one size.
    return std::llround(v * 100.0);
}

using PieceKey = std::tuple<long long, long long, long long, long long>;

struct SheetKey {
    long long length = 0, width = 0;
    std::vector<PieceKey> pieces;
    // Lexicographic order over the size and the sorted piece list, which std::map needs to find
    // equal layouts.
    bool operator<(const SheetKey& o) const
    {
        return std::tie(length, width, pieces) < std::tie(o.length, o.width, o.pieces);
    }
};

} // namespace

long long sawCycles(const std::vector<int>& repeats, int book)
{
    const long long b = std::max(1, book);
    long long cycles = 0;
    for (const int n : repeats)
        cycles += (std::max(0, n) + b - 1) / b;
    return cycles;
}

long long LayoutCount::cycles(int book) const
{
    return sawCycles(repeats, book);
}

LayoutCount countLayouts(const std::vector<SheetPieces>& sheets)
{
    LayoutCount count;
    std::map<SheetKey, int> known;
    count.layoutOf.reserve(sheets.size());
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        SheetKey key{grid(sheets[s].length), grid(sheets[s].width), {}};
        key.pieces.reserve(sheets[s].pieces.size());
        for (const LaidPiece& p : sheets[s].pieces)
            key.pieces.emplace_back(grid(p.x), grid(p.y), grid(p.length), grid(p.width));
        // Sorting makes the key independent of the order the pieces were stored in.
        std::sort(key.pieces.begin(), key.pieces.end());
        // The new layout's number is the layout count before it is pushed, so it indexes
        // firstSheet and repeats once they grow below.
        const auto [it, added] = known.emplace(std::move(key), count.layouts());
        if (added) {
            count.firstSheet.push_back(int(s));
            count.repeats.push_back(0);
        }
        ++count.repeats[std::size_t(it->second)];
        count.layoutOf.push_back(it->second);
    }
    return count;
}

LayoutCount countLayouts(const BestLayout& layout, const std::vector<BestPart>& parts,
                         const std::vector<BestStock>& stock)
{
    std::vector<SheetPieces> sheets(layout.sheets.size());
    for (std::size_t s = 0; s < layout.sheets.size(); ++s) {
        const BestStock& st = stock[std::size_t(layout.sheets[s])];
        sheets[s].length = st.length;
        sheets[s].width = st.width;
    }
    for (const BestPiece& p : layout.pieces) {
        if (p.sheet < 0 || std::size_t(p.sheet) >= sheets.size())
            continue;
        const BestPart& part = parts[std::size_t(p.part)];
        sheets[std::size_t(p.sheet)].pieces.push_back(
            {p.x, p.y, p.turned ? part.width : part.length, p.turned ? part.length : part.width});
    }
    return countLayouts(sheets);
}

} // namespace sarnelo::cutting
