#include "strip_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <utility>

// The layout rules (which pieces share a strip, when a strip is split, topped
// up or exchanged, where each piece lies) are fixed exactly, down to the ties
// and the order of the sorts; the plain version of these rules lives with the
// tests and this engine must give the same lists field by field. What is done
// here is only to reach those results without the quadratic rescans:
//  - the selection sorts are replayed in O(n log n) (see selectionSortOrder);
//  - the free pieces are kept in one list-ordered array, so that a stock piece
//    costs one pass over what is still free;
//  - the top-up walk finds the next piece that fits with a segment tree;
//  - the search for a narrower strip to exchange uses an ordered set.
// Every floating-point value is computed by the same operations in the same
// order as in the plain version (sums in list order, the same comparisons),
// so equality of sizes and positions is exact.

namespace sarnelo::cutting {
namespace {

constexpr int kFree = -1;
constexpr int kPlacedEarlier = -999;
constexpr int kNotPlaced = -1;
constexpr int kUnderFilled = -100;
constexpr int kTooLong = -200;
constexpr int kToppedUp = -777;

template <class Adjust>
void expand(StripList& list, Adjust adjust)
{
    std::size_t total = 0;
    for (const StripRecord& r : list)
        total += static_cast<std::size_t>(std::max(r.Count, 0));
    StripList out;
    out.reserve(total);
    int running = 0;
    // Last row first: the copies of the last row get the lowest numbers.
    for (std::size_t r = list.size(); r-- > 0;) {
        for (int c = 0; c < list[r].Count; ++c) {
            StripRecord copy = list[r];
            copy.Ordinal = running++;
            adjust(copy);
            out.push_back(copy);
        }
    }
    list.swap(out);
}

// The permutation a swapping selection sort produces: for each position i in
// turn, the first record (lowest position) with the best key among i..end is
// exchanged with the record at i when its key is strictly better; the record
// that stood at i thereby moves to where the chosen one was. This is not a
// stable sort, so it is replayed exactly: the positions still unsorted are
// kept per key in ordered sets, which gives the best key and its first
// position in O(log n). Returns, for every final position, the index of the
// record that ends there. `better` must be a strict weak order on the keys.
template <class Key, class Better>
std::vector<std::size_t> selectionSortOrder(const std::vector<Key>& keys, Better better)
{
    const std::size_t n = keys.size();
    std::map<Key, std::set<std::size_t>, Better> byKey(better);
    for (std::size_t i = 0; i < n; ++i)
        byKey[keys[i]].insert(i);
    std::vector<std::size_t> at(n);
    std::iota(at.begin(), at.end(), std::size_t{0});
    std::vector<Key> keyAt = keys;
    for (std::size_t i = 0; i < n; ++i) {
        auto best = byKey.begin();
        if (better(best->first, keyAt[i])) {
            const std::size_t j = *best->second.begin();
            best->second.erase(best->second.begin());
            if (best->second.empty())
                byKey.erase(best);
            auto own = byKey.find(keyAt[i]);
            own->second.erase(i);
            own->second.insert(j);
            std::swap(at[i], at[j]);
            std::swap(keyAt[i], keyAt[j]);
        } else {
            auto own = byKey.find(keyAt[i]);
            own->second.erase(i);
            if (own->second.empty())
                byKey.erase(own);
        }
    }
    return at;
}

void reorder(StripList& list, const std::vector<std::size_t>& order)
{
    StripList out;
    out.reserve(list.size());
    for (std::size_t i : order)
        out.push_back(list[i]);
    list.swap(out);
}

// Parts by SizeA, widest first. A record whose SizeA is not a number never
// compares larger and so never moves: it keeps its position while the others
// are sorted around it.
void sortPartsBySizeA(StripList& parts)
{
    std::vector<std::size_t> numeric;
    std::vector<double> keys;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!std::isnan(parts[i].SizeA)) {
            numeric.push_back(i);
            keys.push_back(parts[i].SizeA);
        }
    const std::vector<std::size_t> order = selectionSortOrder(keys, std::greater<double>());
    StripList sorted = parts;
    for (std::size_t k = 0; k < numeric.size(); ++k)
        sorted[numeric[k]] = parts[numeric[order[k]]];
    parts.swap(sorted);
}

void sortByIntKey(StripList& list, int StripRecord::*field)
{
    std::vector<int> keys;
    keys.reserve(list.size());
    for (const StripRecord& r : list)
        keys.push_back(r.*field);
    reorder(list, selectionSortOrder(keys, std::less<int>()));
}

// First position at or after a start whose piece is still on offer and no
// longer than a given free length, in O(log n).
class OfferTree {
public:
    void reset(const std::vector<double>& lengths, const std::vector<char>& offered)
    {
        size_ = lengths.size();
        leaves_ = 1;
        while (leaves_ < size_)
            leaves_ *= 2;
        min_.assign(2 * leaves_, std::numeric_limits<double>::infinity());
        count_.assign(2 * leaves_, 0);
        for (std::size_t i = 0; i < size_; ++i)
            if (offered[i]) {
                min_[leaves_ + i] = lengths[i];
                count_[leaves_ + i] = 1;
            }
        for (std::size_t v = leaves_; v-- > 1;)
            pull(v);
    }

    void withdraw(std::size_t i)
    {
        std::size_t v = leaves_ + i;
        if (!count_[v])
            return;
        min_[v] = std::numeric_limits<double>::infinity();
        count_[v] = 0;
        for (v /= 2; v >= 1; v /= 2)
            pull(v);
    }

    // SIZE_MAX when there is none.
    std::size_t firstFitting(std::size_t from, double free) const
    {
        if (from >= size_)
            return SIZE_MAX;
        return search(1, 0, leaves_, from, free);
    }

private:
    void pull(std::size_t v)
    {
        count_[v] = count_[2 * v] + count_[2 * v + 1];
        min_[v] = std::min(min_[2 * v], min_[2 * v + 1]);
    }

    std::size_t search(std::size_t v, std::size_t lo, std::size_t hi, std::size_t from, double free) const
    {
        if (hi <= from || count_[v] == 0 || !(min_[v] <= free))
            return SIZE_MAX;
        if (hi - lo == 1)
            return lo;
        const std::size_t mid = (lo + hi) / 2;
        const std::size_t left = search(2 * v, lo, mid, from, free);
        if (left != SIZE_MAX)
            return left;
        return search(2 * v + 1, mid, hi, from, free);
    }

    std::size_t size_ = 0;
    std::size_t leaves_ = 1;
    std::vector<double> min_;
    std::vector<int> count_;
};

class Layout {
public:
    Layout(StripList& parts, double threshold, StripProgress& progress)
        : parts_(parts), fillLimit_(threshold / 100), progress_(progress)
    {
        // Pieces whose sizes are not numbers fit nowhere; they never join the game.
        for (std::size_t p = 0; p < parts_.size(); ++p)
            if (!std::isnan(parts_[p].SizeA) && !std::isnan(parts_[p].SizeB))
                free_.push_back(static_cast<int>(p));
        slot_.assign(parts_.size(), -1);
    }

    bool done() const { return free_.empty(); }

    void cutSheet(int s, double SA, double SB)
    {
        SA_ = SA;
        SB_ = SB;
        formStrips();
        topUp();
        layStrips(s);
        resetForNextSheet();
    }

private:
    using Strip = std::vector<int>; // list positions, in list order

    StripRecord& at(int p) { return parts_[static_cast<std::size_t>(p)]; }

    double lengthOf(const Strip& strip)
    {
        double sum = 0.0;
        for (int p : strip)
            sum += at(p).SizeB;
        return sum;
    }

    // Every free piece that fits the stock piece joins the strip of its exact
    // SizeA. The free pieces are in list order and sorted by SizeA, so the
    // pieces of one width are neighbours and the strips come widest first.
    void formStrips()
    {
        strips_.clear();
        for (std::size_t i = 0; i < free_.size();) {
            const double w = at(free_[i]).SizeA;
            std::size_t end = i + 1;
            while (end < free_.size() && at(free_[end]).SizeA == w)
                ++end;
            if (w <= SA_) {
                Strip strip;
                for (std::size_t k = i; k < end; ++k)
                    if (at(free_[k]).SizeB <= SB_)
                        strip.push_back(free_[k]);
                if (!strip.empty())
                    examine(std::move(strip));
            }
            i = end;
        }
    }

    void finish(Strip strip)
    {
        const int number = static_cast<int>(strips_.size());
        for (int p : strip)
            at(p).Strip = number;
        strips_.push_back(std::move(strip));
    }

    // Fill check and splitting. A split keeps the strip's number for the
    // pieces that fit and inserts the rest as the very next strip; the strip is
    // then examined again, and the inserted one right after it.
    void examine(Strip group)
    {
        bool lengthsNonNegative = true;
        for (int p : group)
            lengthsNonNegative = lengthsNonNegative && at(p).SizeB >= 0;
        if (lengthsNonNegative && SB_ > 0 && fillLimit_ <= 1)
            examineInOnePass(group);
        else
            examineGenerally(std::move(group));
    }

    // The usual case, in one pass over the group instead of one per split.
    // With lengths >= 0 the running length never falls, so a split moves the
    // whole tail from the first piece at which it exceeds SB; such a strip has
    // f > 1 (a double sum above a positive SB divides to more than 1), hence is
    // neither under-filled (limit <= 1) nor holds a piece longer than SB (all
    // pieces fit). The part kept is then examined again: its length is the
    // running length just before the cut, the same sum in the same order, and
    // it no longer exceeds SB. The tail is the next strip, examined likewise.
    void examineInOnePass(const Strip& group)
    {
        std::size_t lo = 0;
        while (lo < group.size()) {
            double running = 0.0;
            std::size_t cut = lo;
            while (cut < group.size()) {
                const double next = running + at(group[cut]).SizeB;
                if (next > SB_)
                    break;
                running = next;
                ++cut;
            }
            if (cut == lo)
                cut = lo + 1; // cannot happen: every piece fits SB by itself
            const double f = running / SB_;
            Strip strip(group.begin() + static_cast<std::ptrdiff_t>(lo),
                        group.begin() + static_cast<std::ptrdiff_t>(cut));
            if (!(f > fillLimit_))
                for (int p : strip)
                    at(p).Sheet = kUnderFilled;
            finish(std::move(strip));
            lo = cut;
        }
    }

    // Any lengths and limits: the rules step by step. The most recently
    // split-off rest is the next strip in number order, hence the stack.
    void examineGenerally(Strip first)
    {
        std::vector<Strip> pending;
        pending.push_back(std::move(first));
        while (!pending.empty()) {
            Strip cur = std::move(pending.back());
            pending.pop_back();
            for (;;) {
                const double f = lengthOf(cur) / SB_;
                if (!(f > fillLimit_))
                    for (int p : cur)
                        at(p).Sheet = kUnderFilled;
                if (!(f > 1))
                    break;
                bool tooLong = false;
                for (int p : cur)
                    if (at(p).SizeB > SB_)
                        tooLong = true;
                if (tooLong) {
                    for (int p : cur)
                        at(p).Sheet = kTooLong;
                    break;
                }
                Strip kept;
                Strip moved;
                double running = 0.0;
                for (int p : cur) {
                    running += at(p).SizeB;
                    (running > SB_ ? moved : kept).push_back(p);
                }
                // Lengths that are not positive could leave nothing to move;
                // the strip then stays as it is instead of being split for ever.
                if (moved.empty())
                    break;
                pending.push_back(std::move(moved));
                cur = std::move(kept);
            }
            finish(std::move(cur));
        }
    }

    // The pieces of strip r that have not been taken by an earlier strip.
    void dropTaken(int r)
    {
        Strip& strip = strips_[static_cast<std::size_t>(r)];
        strip.erase(std::remove_if(strip.begin(), strip.end(), [&](int p) { return at(p).Strip != r; }),
                    strip.end());
    }

    double widestOf(const Strip& strip)
    {
        double widest = 0.0;
        bool found = false;
        for (int p : strip)
            if (!found || at(p).SizeA > widest) {
                widest = at(p).SizeA;
                found = true;
            }
        return widest;
    }

    // Under-filled strips in number order take every under-filled piece, no
    // wider than they are, that still fits their free length, in list order.
    void topUp()
    {
        std::vector<double> lengths(free_.size());
        std::vector<char> offered(free_.size());
        for (std::size_t k = 0; k < free_.size(); ++k) {
            const int p = free_[k];
            slot_[static_cast<std::size_t>(p)] = static_cast<int>(k);
            lengths[k] = at(p).SizeB;
            offered[k] = at(p).Strip >= 0 && at(p).Sheet == kUnderFilled;
        }
        offer_.reset(lengths, offered);

        for (int r = 0; r < static_cast<int>(strips_.size()); ++r) {
            dropTaken(r);
            Strip& strip = strips_[static_cast<std::size_t>(r)];
            if (strip.empty() || at(strip.front()).Sheet != kUnderFilled)
                continue;
            const double wr = widestOf(strip);
            double free = SB_ - lengthOf(strip);
            for (int p : strip) {
                at(p).Sheet = kToppedUp;
                offer_.withdraw(static_cast<std::size_t>(slot_[static_cast<std::size_t>(p)]));
            }
            // Pieces no wider than wr form the tail of the free list.
            auto from = std::partition_point(free_.begin(), free_.end(),
                                             [&](int p) { return at(p).SizeA > wr; });
            std::size_t k = static_cast<std::size_t>(from - free_.begin());
            while ((k = offer_.firstFitting(k, free)) != SIZE_MAX) {
                const int q = free_[k];
                at(q).Strip = r;
                at(q).Sheet = kToppedUp;
                free = free - at(q).SizeB;
                offer_.withdraw(k);
                strip.push_back(q);
                ++k;
            }
        }
    }

    struct WiderFirst {
        bool operator()(const std::pair<double, int>& a, const std::pair<double, int>& b) const
        {
            if (a.first > b.first)
                return true;
            if (b.first > a.first)
                return false;
            return a.second < b.second;
        }
    };

    // Strips side by side along SA. A strip that does not fit the rest of the
    // stock piece gives its number to the widest later strip that does (the
    // first of equally wide ones) and takes that strip's number itself.
    void layStrips(int s)
    {
        const int count = static_cast<int>(strips_.size());
        std::vector<double> width(strips_.size(), 0.0);
        std::vector<char> filled(strips_.size(), 0);
        for (int r = 0; r < count; ++r) {
            dropTaken(r);
            const Strip& strip = strips_[static_cast<std::size_t>(r)];
            filled[static_cast<std::size_t>(r)] = !strip.empty();
            width[static_cast<std::size_t>(r)] = widestOf(strip);
        }
        // holder[i]: the strip that carries number i at this moment.
        std::vector<int> holder(strips_.size());
        std::iota(holder.begin(), holder.end(), 0);
        std::set<std::pair<double, int>, WiderFirst> later;
        for (int i = 1; i < count; ++i)
            if (filled[static_cast<std::size_t>(i)])
                later.insert({width[static_cast<std::size_t>(i)], i});

        progress_.stripCounter(count, 0);
        double used = 0.0;
        for (int i = 0; i < count; ++i) {
            progress_.stripCounter(count, i + 1);
            progress_.processEvents();
            const int t = holder[static_cast<std::size_t>(i)];
            if (!filled[static_cast<std::size_t>(t)])
                continue;
            later.erase({width[static_cast<std::size_t>(t)], i});
            if (used + width[static_cast<std::size_t>(t)] <= SA_) {
                lay(t, s, width[static_cast<std::size_t>(t)], used);
                continue;
            }
            const double room = SA_ - used;
            if (std::isnan(room))
                continue;
            auto found = later.lower_bound({room, INT_MIN});
            if (found == later.end())
                continue;
            const int d = found->second;
            const int u = holder[static_cast<std::size_t>(d)];
            later.erase(found);
            holder[static_cast<std::size_t>(i)] = u;
            holder[static_cast<std::size_t>(d)] = t;
            later.insert({width[static_cast<std::size_t>(t)], d});
            lay(u, s, width[static_cast<std::size_t>(u)], used);
        }
    }

    // Pieces stacked from the strip's start: widest first, then longest, the
    // last in list order first among equals.
    void lay(int r, int s, double width, double& used)
    {
        Strip order = strips_[static_cast<std::size_t>(r)];
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const StripRecord& pa = at(a);
            const StripRecord& pb = at(b);
            if (pa.SizeA > pb.SizeA)
                return true;
            if (pb.SizeA > pa.SizeA)
                return false;
            if (pa.SizeB > pb.SizeB)
                return true;
            if (pb.SizeB > pa.SizeB)
                return false;
            return a > b;
        });
        double pos = 0.0;
        for (int p : order) {
            StripRecord& piece = at(p);
            piece.X = used;
            piece.Y = pos;
            piece.Sheet = s;
            pos = pos + piece.SizeB;
        }
        used = used + width;
    }

    void resetForNextSheet()
    {
        std::vector<int> stillFree;
        stillFree.reserve(free_.size());
        for (int p : free_) {
            StripRecord& piece = at(p);
            piece.Strip = kFree;
            if (piece.Sheet < 0) {
                piece.Sheet = kNotPlaced;
                stillFree.push_back(p);
            } else {
                piece.Strip = kPlacedEarlier;
            }
        }
        free_.swap(stillFree);
    }

    StripList& parts_;
    const double fillLimit_;
    StripProgress& progress_;
    double SA_ = 0.0;
    double SB_ = 0.0;
    std::vector<int> free_;     // free pieces, in list order
    std::vector<int> slot_;     // list position -> index in free_ (this stock piece)
    std::vector<Strip> strips_; // by strip number
    OfferTree offer_;
};

void cut(StripList& parts, StripList& sheets, double threshold, StripProgress& progress)
{
    sortPartsBySizeA(parts);
    sortByIntKey(sheets, &StripRecord::RowNo);

    const int total = static_cast<int>(sheets.size());
    progress.sheetCounter(total, 0);
    Layout layout(parts, threshold, progress);
    for (int s = 0; s < total; ++s) {
        // With nothing left to place, the remaining stock pieces change nothing.
        if (layout.done()) {
            progress.sheetCounter(total, total);
            break;
        }
        progress.sheetCounter(total, s + 1);
        progress.statusLine(sheetStatusText(s));
        const StripRecord& sheet = sheets[static_cast<std::size_t>(s)];
        layout.cutSheet(s, sheet.SizeA, sheet.SizeB);
    }

    sortByIntKey(parts, &StripRecord::Sheet);
}

void freshPiece(StripRecord& r)
{
    r.Strip = kFree;
    r.Sheet = kNotPlaced;
    r.X = -1.0;
    r.Y = -1.0;
}

StripProgress& orSilent(StripProgress* progress)
{
    static StripProgress silent;
    return progress ? *progress : silent;
}

} // namespace

StripRecord makePartRecord(std::int32_t ordinal, double sizeA, double sizeB, std::int32_t count,
                           std::int32_t key)
{
    StripRecord r;
    r.Ordinal = ordinal;
    r.SizeA = sizeA;
    r.SizeB = sizeB;
    r.Count = count;
    r.Key = key;
    freshPiece(r);
    return r;
}

StripRecord makeSheetRecord(std::int32_t rowNo, double sizeA, double sizeB, std::int32_t count,
                            std::int32_t key)
{
    StripRecord r;
    r.Ordinal = rowNo;
    r.RowNo = rowNo;
    r.SizeA = sizeA;
    r.SizeB = sizeB;
    r.Count = count;
    r.Key = key;
    return r;
}

std::string sheetStatusText(int sheetIndex)
{
    return "Раскладка деталей на лист № " + std::to_string(sheetIndex + 1);
}

bool StripCut(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings,
              StripProgress* progress)
{
    const double Lrez = settings.Lrez;
    const double Lkr = settings.Lkr;
    const bool kerfInTrim = settings.KerfInTrim == 1;
    // Each piece then needs its size plus one kerf; each stock piece offers
    // its size less the trim on both edges (plus one kerf when the kerf at the
    // edge is counted in the trim).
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
    cut(parts, sheets, threshold, orSilent(progress));
    // Back to the real sizes; positions from the stock piece's corner.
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

bool LinearCut(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings,
               StripProgress* progress)
{
    const double Lrez = settings.Lrez;
    const double Lkr = settings.Lkr;
    // Only the lengths carry kerf and trim: the pieces run end to end along a bar.
    expand(parts, [&](StripRecord& r) {
        r.SizeB = r.SizeB + Lrez;
        freshPiece(r);
    });
    expand(sheets, [&](StripRecord& r) { r.SizeB = r.SizeB - 2 * Lkr; });
    cut(parts, sheets, threshold, orSilent(progress));
    for (StripRecord& p : parts)
        p.Y = p.Y + Lkr;
    return true;
}

} // namespace sarnelo::cutting
