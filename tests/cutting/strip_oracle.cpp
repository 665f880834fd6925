/*
 * Reference strip cutter whose output lists are compared field by field with the shipped engine's.
 * StripCut and LinearCut expand every part and sheet row into one record per unit, add the kerf to
 * parts and take the trim off sheets, call cut, then shift sizes and positions back. cut orders
 * parts by width and sheets by RowNo, then runs cutSheet once per sheet in that order. Each run
 * forms strips of equal width, checks their fill, splits over-long strips, tops up under-filled
 * ones and lays the strips across the sheet. The parts' Strip and Sheet fields are the only state
 * carried from one sheet to the next; each run ends by leaving every Strip at kFree or
 * kPlacedEarlier.
 */
#include "strip_oracle.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace sarnelo::cutting::oracle {
namespace {

// Strip value of a piece that the next strip formation may take.
constexpr int kFree = -1;
// Strip value of a piece a sheet already holds; strip formation only takes kFree pieces, so it
// skips these.
constexpr int kPlacedEarlier = -999;
// Temporary strip number used while two strips swap numbers, so their pieces never share a real
// number.
constexpr int kExchanging = -1999;
// Sheet value of a piece on no sheet. All Sheet markers below are negative too, so the last pass
// of cutSheet turns any marker still left into this one.
constexpr int kNotPlaced = -1;
// Sheet marker for a strip whose fill does not exceed the threshold; only pieces with this marker
// are topped up or given away.
constexpr int kUnderFilled = -100;
constexpr int kTooLong = -200;
// Sheet marker for a strip after topping up and for every piece moved into it, so no later scan
// takes it as a donor.
constexpr int kToppedUp = -777;

using Adjust = std::function<void(StripRecord&)>;

// Walk the list from its last record to its first, append Count copies of each
// with a running Ordinal from 0, then delete the expanded records at the front.
void expand(StripList& list, const Adjust& adjust)
{
    const std::size_t original = list.size();
    int running = 0;
    // Rows are read from last to first, so [A Count 2, B Count 1] ends as [B 0, A 1, A 2]. A row
    // with Count 0 or less yields no copy and disappears.
    for (std::size_t r = original; r-- > 0;) {
        // This is a copy by value, because push_back may reallocate the list and leave a reference
        // dangling.
        const StripRecord row = list[r];
        for (int c = 0; c < row.Count; ++c) {
            StripRecord copy = row;
            copy.Ordinal = running++;
            adjust(copy);
            list.push_back(copy);
        }
    }
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(original));
}

// Position i takes the first record with the best key among i..end, exchanged
// with whatever stood at i, when that key is strictly better.
template <class Key, class Better>
void selectionSort(StripList& list, Key key, Better better)
{
    // Only a strictly better key moves a record, yet the swap can carry one equal key past its
    // twin: descending [5a, 5b, 6] becomes [6, 5b, 5a].
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (better(key(list[j]), key(list[best])))
                best = j;
        if (better(key(list[best]), key(list[i])))
            std::swap(list[i], list[best]);
    }
}

bool hasPieces(const StripList& parts, int strip)
{
    for (const StripRecord& p : parts)
        if (p.Strip == strip)
            return true;
    return false;
}

double widestOf(const StripList& parts, int strip)
{
    bool found = false;
    double widest = 0.0;
    for (const StripRecord& p : parts)
        if (p.Strip == strip && (!found || p.SizeA > widest)) {
            widest = p.SizeA;
            found = true;
        }
    // Returns 0.0 when the strip has no pieces.
    return widest;
}

double lengthOf(const StripList& parts, int strip)
{
    double sum = 0.0;
    for (const StripRecord& p : parts)
        if (p.Strip == strip)
            sum += p.SizeB;
    return sum;
}

// Stack the strip's pieces from its start: widest first, then longest, the
// last in list order on equal values. A separate "positioned" flag stands for
// "Y still -1.0", which a negative running length could otherwise reach.
void positionPieces(StripList& parts, int strip)
{
    std::vector<bool> positioned(parts.size(), false);
    int pieces = 0;
    for (const StripRecord& p : parts)
        if (p.Strip == strip)
            ++pieces;
    double pos = 0.0;
    // Each pass takes the widest unplaced piece, the last one on ties, then the longest piece of
    // exactly that width, again the last. E.g. (A,B) = (400,600), (400,700), (300,900) get Y 0 for
    // 400x700, 700 for 400x600 and 1300 for 300x900.
    for (int n = 0; n < pieces; ++n) {
        int widest = -1;
        for (std::size_t p = 0; p < parts.size(); ++p)
            if (parts[p].Strip == strip && !positioned[p]
                && (widest < 0 || parts[p].SizeA >= parts[static_cast<std::size_t>(widest)].SizeA))
                widest = static_cast<int>(p);
        const double a = parts[static_cast<std::size_t>(widest)].SizeA;
        int chosen = -1;
        for (std::size_t p = 0; p < parts.size(); ++p)
            if (parts[p].Strip == strip && !positioned[p] && parts[p].SizeA == a
                && (chosen < 0 || parts[p].SizeB >= parts[static_cast<std::size_t>(chosen)].SizeB))
                chosen = static_cast<int>(p);
        StripRecord& c = parts[static_cast<std::size_t>(chosen)];
        c.Y = pos;
        positioned[static_cast<std::size_t>(chosen)] = true;
        pos = pos + c.SizeB;
    }
}

// Every piece of the strip gets X = used, its Y along the strip and the sheet number, which
// replaces any negative marker; used then grows by the strip's widest piece.
void layStrip(StripList& parts, int strip, int sheet, double& used)
{
    const double width = widestOf(parts, strip);
    for (StripRecord& p : parts)
        if (p.Strip == strip)
            p.X = used;
    positionPieces(parts, strip);
    for (StripRecord& p : parts)
        if (p.Strip == strip)
            p.Sheet = sheet;
    used = used + width;
}

void cutSheet(StripList& parts, int s, double SA, double SB, double threshold)
{
    const std::size_t n = parts.size();

    // Form strips of equal SizeA, in list order.
    int k = 0;
    // A free piece that fits opens strip k and draws in every later free piece of exactly its
    // width whose length fits. Pieces too big for this sheet stay free for later sheets.
    for (std::size_t p = 0; p < n; ++p) {
        if (parts[p].Strip == kFree && parts[p].SizeA <= SA && parts[p].SizeB <= SB) {
            parts[p].Strip = k;
            const double w = parts[p].SizeA;
            for (std::size_t q = p + 1; q < n; ++q)
                if (parts[q].Strip == kFree && parts[q].SizeA == w && parts[q].SizeB <= SB)
                    parts[q].Strip = k;
            ++k;
        }
    }
    int strips = k + 1;

    // Fill check and splitting of over-long strips.
    for (int i = 0; i < strips;) {
        // Fill is length over sheet length: with threshold 80, SB 2000 and length 1500, f is 0.75
        // and the strip is marked. The negated comparison also marks a NaN fill.
        const double f = lengthOf(parts, i) / SB;
        if (!(f > threshold / 100))
            for (StripRecord& p : parts)
                if (p.Strip == i)
                    p.Sheet = kUnderFilled;
        // In an over-long strip, a single piece longer than the sheet cannot be fixed by
        // splitting, so that strip is marked and passed over.
        if (f > 1) {
            bool tooLong = false;
            for (const StripRecord& p : parts)
                if (p.Strip == i && p.SizeB > SB)
                    tooLong = true;
            if (tooLong) {
                for (StripRecord& p : parts)
                    if (p.Strip == i)
                        p.Sheet = kTooLong;
                ++i;
                continue;
            }
            // A split that would move nothing (lengths that are not positive)
            // would examine the same strip for ever: leave it as it is.
            bool wouldMove = false;
            double running = 0.0;
            for (const StripRecord& p : parts)
                if (p.Strip == i) {
                    running += p.SizeB;
                    if (running > SB)
                        wouldMove = true;
                }
            if (!wouldMove) {
                ++i;
                continue;
            }
            // Strips above i move up by one, highest first so that no two numbers merge; this
            // frees number i+1.
            const int N = strips;
            strips = N + 1;
            for (int j = N; j >= i + 1; --j)
                for (StripRecord& p : parts)
                    if (p.Strip == j)
                        p.Strip = j + 1;
            // Once the running length passes SB, every following piece moves. Lengths 800, 800,
            // 800 on SB 2000 run 800, 1600, 2400, so only the third piece goes to i+1.
            running = 0.0;
            for (StripRecord& p : parts)
                if (p.Strip == i) {
                    running += p.SizeB;
                    if (running > SB)
                        p.Strip = i + 1;
                }
            // Without ++i, the shortened strip i is checked again. Then i+1 is checked and split
            // again if it is still too long.
            continue;
        }
        ++i;
    }

    // Top up under-filled strips with narrower under-filled pieces.
    for (int r = 0; r < strips; ++r) {
        int first = -1;
        for (std::size_t p = 0; p < n && first < 0; ++p)
            if (parts[p].Strip == r)
                first = static_cast<int>(p);
        // Only a strip whose first piece in list order is still under-filled is topped up. Its own
        // pieces get kToppedUp first, so the scan cannot take them back.
        if (first < 0 || parts[static_cast<std::size_t>(first)].Sheet != kUnderFilled)
            continue;
        const double wr = widestOf(parts, r);
        double free = SB - lengthOf(parts, r);
        for (StripRecord& p : parts)
            if (p.Strip == r)
                p.Sheet = kToppedUp;
        // The scan covers the whole list, so donors come from any under-filled strip, earlier or
        // later. E.g. 800 free takes a narrower piece 500 long and leaves 300.
        for (StripRecord& q : parts)
            if (q.Sheet == kUnderFilled && q.SizeA <= wr && q.SizeB <= free) {
                q.Strip = r;
                q.Sheet = kToppedUp;
                free = free - q.SizeB;
            }
    }

    // Lay the strips side by side; a strip too wide for what is left gives
    // its number to the widest later strip that still fits.
    double used = 0.0;
    // Strips go across the sheet in number order, and their widths add up in used.
    for (int i = 0; i < strips; ++i) {
        if (!hasPieces(parts, i))
            continue;
        const double wi = widestOf(parts, i);
        if (used + wi <= SA) {
            layStrip(parts, i, s, used);
        } else if (i < strips - 1) {
            int d = -1;
            double wd = 0.0;
            for (int c = i + 1; c < strips; ++c) {
                if (!hasPieces(parts, c))
                    continue;
                const double wc = widestOf(parts, c);
                if (wc <= SA - used && (d < 0 || wc > wd)) {
                    d = c;
                    wd = wc;
                }
            }
            if (d >= 0) {
                // kExchanging keeps strip i's pieces apart while the pieces of d take number i.
                for (StripRecord& p : parts)
                    if (p.Strip == i)
                        p.Strip = kExchanging;
                for (StripRecord& p : parts)
                    if (p.Strip == d)
                        p.Strip = i;
                for (StripRecord& p : parts)
                    if (p.Strip == kExchanging)
                        p.Strip = d;
                layStrip(parts, i, s, used);
            }
        }
    }

    // Placed pieces leave the game; every other piece is free again.
    for (StripRecord& p : parts) {
        p.Strip = kFree;
        // Sheet numbers start at 0 and every marker is negative, so Sheet < 0 means the piece lies
        // on no sheet so far.
        if (p.Sheet < 0)
            p.Sheet = kNotPlaced;
        else
            p.Strip = kPlacedEarlier;
    }
}

void cut(StripList& parts, StripList& sheets, double threshold)
{
    // Parts go by descending width and sheets by ascending RowNo. Each sheet's index in that order
    // becomes the Sheet number of its pieces.
    selectionSort(parts, [](const StripRecord& r) { return r.SizeA; }, std::greater<double>());
    selectionSort(sheets, [](const StripRecord& r) { return r.RowNo; }, std::less<int>());
    for (std::size_t s = 0; s < sheets.size(); ++s)
        cutSheet(parts, static_cast<int>(s), sheets[s].SizeA, sheets[s].SizeB, threshold);
    // The final order by Sheet puts unplaced pieces (-1) first, then each sheet's pieces in turn.
    selectionSort(parts, [](const StripRecord& r) { return r.Sheet; }, std::less<int>());
}

void freshPiece(StripRecord& r)
{
    r.Strip = kFree;
    r.Sheet = kNotPlaced;
    r.X = -1.0;
    r.Y = -1.0;
}

} // namespace

// Parts grow by the kerf Lrez in both sizes and sheets shrink by the trim Lkr at each edge; with
// KerfInTrim equal to 1, sheets also grow by Lrez. E.g. Lrez 4, Lkr 10: a 600 x 400 part becomes
// 604 x 404, and a 2800 x 2070 sheet becomes 2780 x 2050, or 2784 x 2054. After the cut, X and Y
// shift by Lkr to count from the sheet edge. The function always returns true.
bool StripCut(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings)
{
    const double Lrez = settings.Lrez;
    const double Lkr = settings.Lkr;
    const bool kerfInTrim = settings.KerfInTrim == 1;
    expand(parts, [&](StripRecord& r) {
        r.SizeA = r.SizeA + Lrez;
        r.SizeB = r.SizeB + Lrez;
        freshPiece(r);
    });
    expand(sheets, [&](StripRecord& r) {
        r.SizeA = r.SizeA - 2 * Lkr;
        r.SizeB = r.SizeB - 2 * Lkr;
        if (kerfInTrim) {
            r.SizeA = r.SizeA + Lrez;
            r.SizeB = r.SizeB + Lrez;
        }
    });
    cut(parts, sheets, threshold);
    for (StripRecord& p : parts) {
        p.SizeA = p.SizeA - Lrez;
        p.SizeB = p.SizeB - Lrez;
        p.X = p.X + Lkr;
        p.Y = p.Y + Lkr;
    }
    for (StripRecord& s : sheets) {
        s.SizeA = s.SizeA + 2 * Lkr;
        s.SizeB = s.SizeB + 2 * Lkr;
        if (kerfInTrim) {
            s.SizeA = s.SizeA - Lrez;
            s.SizeB = s.SizeB - Lrez;
        }
    }
    return true;
}

// Only the length SizeB takes kerf and trim here, and KerfInTrim is not read. After the cut only Y
// shifts by Lkr.
bool LinearCut(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings)
{
    const double Lrez = settings.Lrez;
    const double Lkr = settings.Lkr;
    expand(parts, [&](StripRecord& r) {
        r.SizeB = r.SizeB + Lrez;
        freshPiece(r);
    });
    expand(sheets, [&](StripRecord& r) { r.SizeB = r.SizeB - 2 * Lkr; });
    cut(parts, sheets, threshold);
    for (StripRecord& p : parts)
        p.Y = p.Y + Lkr;
    return true;
}

} // namespace sarnelo::cutting::oracle
