#include "best_engine.h"

#include "SawCycles.h"
#include "best_columns.h"
#include "best_sheet.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>

namespace sarnelo::cutting {

namespace {

// The searches meet at the end of every round: the last to arrive runs the
// round's end, then all go on. A mutex and a condition variable, not
// std::barrier: the standard library of GCC 12 waits in std::barrier through
// its emulation of atomic waits where the system has no futex (Windows), and
// there a run could stop for good with no CPU at all.
class RoundBarrier {
public:
    RoundBarrier(int count, std::function<void()> endOfRound)
        : m_count(count), m_endOfRound(std::move(endOfRound))
    {
    }

    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const long long phase = m_phase;
        if (++m_arrived == m_count) {
            m_endOfRound();
            m_arrived = 0;
            ++m_phase;
            m_allArrived.notify_all();
            return;
        }
        m_allArrived.wait(lock, [&] { return m_phase != phase; });
    }

private:
    const int m_count;
    std::function<void()> m_endOfRound;
    std::mutex m_mutex;
    std::condition_variable m_allArrived;
    int m_arrived = 0;
    long long m_phase = 0;
};

constexpr double kEps = 1e-7;

// A way to lay a part type in a strip: sizes grown by the kerf, `a` along the
// strip and `b` across it.
struct Option {
    int type;
    bool turned;
    double a, b;
};

using detail::Placed;
using detail::SheetPlan;

struct Column {
    int option;
    int n;
};

struct Strip {
    std::vector<Column> columns;
    double value = 0;
    double height = 0;
};

class Builder {
public:
    Builder(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock, const BestSettings& s)
        : m_parts(parts), m_stock(stock), m_kerf(s.kerf), m_trim(s.trim), m_taken(parts.size(), 0),
          m_filler(parts, stock, s.kerf, s.trim)
    {
    }

    // One construction with the given piece values; false when it was
    // abandoned because the search is ending.
    // `startDemand`: the counts still to lay (all of them when null);
    // `sheetsTaken`: stock pieces already used, from the first rows on.
    bool build(const std::vector<double>& value, BestLayout& out, std::vector<double>* sheetFill,
               std::vector<std::vector<int>>* sheetTypes, const std::atomic<bool>& abandon,
               const std::vector<int>* startDemand = nullptr, int sheetsTaken = 0)
    {
        std::vector<int> demand(m_parts.size());
        int remaining = 0;
        for (std::size_t t = 0; t < m_parts.size(); ++t) {
            demand[t] = std::max(0, startDemand ? (*startDemand)[t] : m_parts[t].count);
            remaining += demand[t];
        }
        std::vector<int> avail(m_stock.size());
        for (std::size_t r = 0; r < m_stock.size(); ++r) {
            avail[r] = std::max(0, m_stock[r].count);
            const int taken = std::min(avail[r], sheetsTaken);
            avail[r] -= taken;
            sheetsTaken -= taken;
        }
        std::vector<bool> dead(m_stock.size(), false);
        out = BestLayout{};
        if (m_knapsack)
            m_filler.newPrices();
        SheetPlan last;
        while (remaining > 0) {
            if (abandon.load(std::memory_order_relaxed))
                return false;
            int row = -1;
            for (std::size_t r = 0; r < m_stock.size(); ++r)
                if (avail[r] > 0 && !dead[r]) {
                    row = int(r);
                    break;
                }
            if (row < 0)
                break;
            SheetPlan plan = fillSheet(row, demand, value);
            if (plan.placed.empty()) {
                dead[row] = true;   // nothing left fits this size: no copy of it will take a piece
                continue;
            }
            if (int(plan.placed.size()) == remaining) {
                // The rest fits one sheet: the smallest stock piece that takes it all.
                for (std::size_t r = 0; r < m_stock.size(); ++r) {
                    if (int(r) == row || avail[r] <= 0 || dead[r])
                        continue;
                    if (area(m_stock[r]) >= area(m_stock[row]) - kEps)
                        continue;
                    SheetPlan other = fillSheet(int(r), demand, value);
                    if (int(other.placed.size()) == remaining) {
                        plan = std::move(other);
                        row = int(r);
                    }
                }
            }
            const int sheet = int(out.sheets.size());
            out.sheets.push_back(row);
            out.stockArea += area(m_stock[row]);
            --avail[row];
            std::vector<int> types;
            for (const Placed& p : plan.placed) {
                --demand[p.type];
                --remaining;
                out.pieces.push_back({p.type, sheet, m_trim + p.x, m_trim + p.y, p.turned});
                if (sheetTypes)
                    types.push_back(p.type);
            }
            if (sheetFill) {
                const double usable = std::max(kEps, (m_stock[row].length - 2 * m_trim) * (m_stock[row].width - 2 * m_trim));
                sheetFill->push_back(plan.area / usable);
                sheetTypes->push_back(std::move(types));
            }
            last = std::move(plan);
        }
        out.unplaced = demand;
        out.unplacedTotal = remaining;
        out.leftover = out.sheets.empty() ? 0 : last.leftover;
        return true;
    }

private:
    static double area(const BestStock& s) { return s.length * s.width; }

    SheetPlan fillSheet(int row, const std::vector<int>& demand, const std::vector<double>& value)
    {
        if (m_knapsack)
            return m_filler.fill(row, demand, value);
        const BestStock& stock = m_stock[row];
        const double lg = stock.length - 2 * m_trim + m_kerf;
        const double wg = stock.width - 2 * m_trim + m_kerf;
        SheetPlan best;
        if (lg <= kEps || wg <= kEps)
            return best;
        for (int frame = 0; frame < 2; ++frame) {
            SheetPlan plan = fillFrame(frame, lg, wg, demand, value);
            if (plan.value > best.value + 1e-9 ||
                (std::abs(plan.value - best.value) <= 1e-9 && plan.leftover > best.leftover + kEps))
                best = std::move(plan);
        }
        return best;
    }

    // Frame 0: strips run along the sheet's length and are stacked across
    // its width; frame 1 the other way round.
    SheetPlan fillFrame(int frame, double lg, double wg, std::vector<int> rem, const std::vector<double>& value)
    {
        const double along = frame == 0 ? lg : wg;
        const double across = frame == 0 ? wg : lg;
        std::vector<Option> options;
        for (std::size_t t = 0; t < m_parts.size(); ++t) {
            if (rem[t] <= 0)
                continue;
            const BestPart& p = m_parts[t];
            for (int turned = 0; turned < 2; ++turned) {
                if (turned && (!p.mayTurn || std::abs(p.length - p.width) < kEps))
                    continue;
                const double xs = (turned ? p.width : p.length) + m_kerf;
                const double ys = (turned ? p.length : p.width) + m_kerf;
                const double a = frame == 0 ? xs : ys;
                const double b = frame == 0 ? ys : xs;
                if (a <= along + kEps && b <= across + kEps && p.length > 0 && p.width > 0)
                    options.push_back({int(t), turned == 1, a, b});
            }
        }
        return complete(frame, along, across, options, rem, value, SheetPlan{}, 0, m_branches);
    }

    void commit(int frame, const Strip& strip, const std::vector<Option>& options, std::vector<int>& rem,
                const std::vector<double>& value, SheetPlan& plan, double& pos)
    {
        double offset = 0;
        for (const Column& c : strip.columns) {
            const Option& o = options[c.option];
            for (int j = 0; j < c.n; ++j) {
                const double pa = offset, pb = pos + j * o.b;
                plan.placed.push_back({o.type, o.turned, frame == 0 ? pa : pb, frame == 0 ? pb : pa});
                plan.area += m_parts[o.type].length * m_parts[o.type].width;
                plan.value += value[o.type];
            }
            rem[o.type] -= c.n;
            offset += o.a;
        }
        pos += strip.height;
    }

    // Strips one after another, each the densest of the heights tried; with
    // branches > 1 the next strip is chosen among the `branches` densest by
    // how well the rest of the sheet then fills (the strip after it among
    // one fewer, and so on).
    SheetPlan complete(int frame, double along, double across, const std::vector<Option>& options,
                       std::vector<int> rem, const std::vector<double>& value, SheetPlan plan, double pos,
                       int branches)
    {
        while (true) {
            std::vector<double> heights;
            for (const Option& o : options)
                if (rem[o.type] > 0 && o.b <= across - pos + kEps)
                    heights.push_back(o.b);
            if (heights.empty())
                break;
            // The whole height left: stacks of several pieces may fill it.
            heights.push_back(across - pos);
            std::sort(heights.begin(), heights.end(), std::greater<>());
            heights.erase(std::unique(heights.begin(), heights.end(),
                                      [](double x, double y) { return std::abs(x - y) < kEps; }),
                          heights.end());
            std::vector<std::pair<double, Strip>> strips;
            int tried = 0;
            for (double h : heights) {
                if (++tried > kHeightsTried)
                    break;
                Strip strip = fillStrip(h, along, options, rem, value);
                if (strip.columns.empty())
                    continue;
                strips.emplace_back(strip.value / (strip.height * along), std::move(strip));
            }
            if (strips.empty())
                break;
            std::stable_sort(strips.begin(), strips.end(),
                             [](const auto& x, const auto& y) { return x.first > y.first + 1e-12; });
            if (branches > 1 && strips.size() > 1) {
                SheetPlan best;
                bool have = false;
                for (int k = 0; k < branches && k < int(strips.size()); ++k) {
                    SheetPlan p = plan;
                    std::vector<int> r = rem;
                    double q = pos;
                    commit(frame, strips[k].second, options, r, value, p, q);
                    SheetPlan done =
                        complete(frame, along, across, options, std::move(r), value, std::move(p), q, branches - 1);
                    if (!have || done.value > best.value + 1e-9 ||
                        (std::abs(done.value - best.value) <= 1e-9 && done.leftover > best.leftover + kEps)) {
                        best = std::move(done);
                        have = true;
                    }
                }
                return best;
            }
            commit(frame, strips[0].second, options, rem, value, plan, pos);
        }
        plan.leftover = std::max(0.0, along - m_kerf) * std::max(0.0, across - m_kerf - pos);
        return plan;
    }

    // Columns of stacked equal pieces side by side along a strip of height h,
    // the densest stacks first.
    Strip fillStrip(double h, double along, const std::vector<Option>& options, const std::vector<int>& rem,
                    const std::vector<double>& value)
    {
        std::vector<Candidate>& cand = m_candidates;
        cand.clear();
        for (std::size_t i = 0; i < options.size(); ++i) {
            const Option& o = options[i];
            if (rem[o.type] <= 0 || o.b > h + kEps)
                continue;
            const int stack = std::min(rem[o.type], int(std::floor((h + kEps) / o.b)));
            cand.push_back({stack * value[o.type] / (o.a * h), int(i), stack});
        }
        std::sort(cand.begin(), cand.end(), [](const Candidate& x, const Candidate& y) {
            return x.density != y.density ? x.density > y.density : x.option < y.option;
        });
        Strip strip;
        double used = 0;
        for (const Candidate& c : cand) {
            const Option& o = options[c.option];
            int left = rem[o.type] - m_taken[o.type];
            while (left > 0 && used + o.a <= along + kEps) {
                const int n = std::min(c.stack, left);
                strip.columns.push_back({c.option, n});
                strip.value += n * value[o.type];
                strip.height = std::max(strip.height, n * o.b);
                used += o.a;
                m_taken[o.type] += n;
                left -= n;
            }
        }
        for (const Column& c : strip.columns)
            m_taken[options[c.option].type] = 0;
        return strip;
    }

    static constexpr int kHeightsTried = 40;
public:
    static constexpr int kQuickPerRound = 20;  // look-ahead constructions in one round
    int m_branches = 1;      // first strips tried on every sheet
    bool m_knapsack = false; // sheets filled by the knapsack of strips
private:

    const std::vector<BestPart>& m_parts;
    const std::vector<BestStock>& m_stock;
    double m_kerf, m_trim;
    std::vector<int> m_taken;
    struct Candidate {
        double density;
        int option;
        int stack;
    };
    std::vector<Candidate> m_candidates;
    detail::SheetFiller m_filler;
};

// Pattern reduction for the saw: the layouts of the best layout so far are
// taken again in whole books (each rounded up to the next book where the
// counts allow it, else down), in an order by their repetitions with some
// noise, and what they leave is built afresh. On one stock size a result on
// as many sheets as the best is as good in stock and, often, cut in fewer
// cycles. False when the search ended meanwhile.
bool rebookLayout(Builder& builder, const BestLayout& best, const std::vector<BestPart>& parts,
                  const std::vector<BestStock>& stock, int book, std::mt19937_64& rng, BestLayout& out,
                  const std::atomic<bool>& abandon)
{
    const std::size_t n = parts.size();
    const LayoutCount count = countLayouts(best, parts, stock);
    const int layouts = count.layouts();
    std::vector<std::vector<BestPiece>> pieces(static_cast<std::size_t>(layouts));
    std::vector<std::vector<int>> uses(static_cast<std::size_t>(layouts), std::vector<int>(n, 0));
    for (const BestPiece& p : best.pieces) {
        const int layout = count.layoutOf[std::size_t(p.sheet)];
        if (count.firstSheet[std::size_t(layout)] != p.sheet)
            continue;
        pieces[std::size_t(layout)].push_back(p);
        ++uses[std::size_t(layout)][std::size_t(p.part)];
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::pair<double, int>> order;
    for (int l = 0; l < layouts; ++l)
        order.emplace_back(count.repeats[std::size_t(l)] * (0.6 + 0.8 * unit(rng)), l);
    std::sort(order.begin(), order.end(), std::greater<>());

    std::vector<int> residual(n);
    for (std::size_t t = 0; t < n; ++t)
        residual[t] = std::max(0, parts[t].count);
    std::vector<int> fixedOf;   // the layout of every sheet taken again
    for (const auto& [key, l] : order) {
        (void)key;
        int most = std::numeric_limits<int>::max();
        for (std::size_t t = 0; t < n; ++t)
            if (uses[std::size_t(l)][t] > 0)
                most = std::min(most, residual[t] / uses[std::size_t(l)][t]);
        if (most == std::numeric_limits<int>::max())
            continue;
        const int r = count.repeats[std::size_t(l)];
        const int up = (r + book - 1) / book * book;
        int copies = up <= most && unit(rng) < 0.7 ? up : std::min(r / book * book, most / book * book);
        for (int c = 0; c < copies; ++c) {
            fixedOf.push_back(l);
            for (std::size_t t = 0; t < n; ++t)
                residual[t] -= uses[std::size_t(l)][t];
        }
    }
    // The counts left: built afresh with the prices of the first construction.
    std::vector<double> value(n);
    for (std::size_t t = 0; t < n; ++t)
        value[t] = std::max(1e-9, parts[t].length * parts[t].width) * (1.0 + 0.05 * (2 * unit(rng) - 1));
    BestLayout rest;
    if (!builder.build(value, rest, nullptr, nullptr, abandon, &residual, int(fixedOf.size())))
        return false;

    out = BestLayout{};
    std::size_t row = 0;
    int usedOfRow = 0;
    for (const int l : fixedOf) {
        while (row < stock.size() && usedOfRow >= stock[row].count) {
            ++row;
            usedOfRow = 0;
        }
        if (row == stock.size())
            return false;   // cannot happen on the best layout's own sheets, but never lay beyond the stock
        ++usedOfRow;
        const int sheet = int(out.sheets.size());
        out.sheets.push_back(int(row));
        out.stockArea += stock[row].length * stock[row].width;
        for (BestPiece p : pieces[std::size_t(l)]) {
            p.sheet = sheet;
            out.pieces.push_back(p);
        }
    }
    const int offset = int(out.sheets.size());
    for (const int r : rest.sheets)
        out.sheets.push_back(r);
    out.stockArea += rest.stockArea;
    for (BestPiece p : rest.pieces) {
        p.sheet += offset;
        out.pieces.push_back(p);
    }
    out.unplaced = rest.unplaced;
    out.unplacedTotal = rest.unplacedTotal;
    out.leftover = rest.sheets.empty() ? 0 : rest.leftover;
    return true;
}

// The stock rows of a layout on one stock size given again in the order of
// the rows, as far as their counts go, with its stock area; false when the
// rows hold fewer sheets.
bool restock(BestLayout& layout, const std::vector<BestStock>& stock)
{
    std::size_t row = 0;
    int usedOfRow = 0;
    layout.stockArea = 0;
    for (int& r : layout.sheets) {
        while (row < stock.size() && usedOfRow >= stock[row].count) {
            ++row;
            usedOfRow = 0;
        }
        if (row == stock.size())
            return false;
        ++usedOfRow;
        r = int(row);
        layout.stockArea += stock[row].length * stock[row].width;
    }
    return true;
}

// Exchange for the saw: a layout cut r times, r not a whole number of books,
// is given the copies its last book lacks, their pieces taken from a few
// sheets of other layouts that are not whole books either; what those sheets
// held besides is built afresh on the sheets left over. A step that needs no
// more sheets and cuts fewer cycles (or as many in fewer layouts) is kept.
// One stock size; tries while `goOn` says so (and gives up after many
// attempts in a row that gained nothing); true when the layout was improved.
bool exchangeForBooks(Builder& builder, BestLayout& layout, const std::vector<BestPart>& parts,
                      const std::vector<BestStock>& stock, int book, std::mt19937_64& rng,
                      const std::function<bool()>& goOn, const std::atomic<bool>& abandon)
{
    constexpr int kMostSheetsTaken = 8;
    const std::size_t n = parts.size();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    bool improved = false;
    int failures = 0;
    while (goOn() && failures < 200) {
        const LayoutCount count = countLayouts(layout, parts, stock);
        const std::size_t sheets = layout.sheets.size();
        std::vector<std::vector<int>> onSheet(sheets);
        for (std::size_t i = 0; i < layout.pieces.size(); ++i)
            onSheet[std::size_t(layout.pieces[i].sheet)].push_back(int(i));
        std::vector<int> open;   // layouts whose last book is not full
        for (int l = 0; l < count.layouts(); ++l)
            if (count.repeats[std::size_t(l)] % book != 0)
                open.push_back(l);
        if (open.size() < 2)
            return improved;
        const int target = open[std::size_t(rng() % open.size())];
        const int k = book - count.repeats[std::size_t(target)] % book;
        const int model = count.firstSheet[std::size_t(target)];
        std::vector<int> uses(n, 0);
        for (const int i : onSheet[std::size_t(model)])
            ++uses[std::size_t(layout.pieces[std::size_t(i)].part)];
        std::vector<int> needed(n, 0);
        for (std::size_t t = 0; t < n; ++t)
            needed[t] = k * uses[t];

        // Sheets of other open layouts, those supplying most of what is
        // needed first (with noise, so that another attempt takes others).
        std::vector<std::pair<double, int>> supply;
        for (std::size_t s = 0; s < sheets; ++s) {
            const int l = count.layoutOf[s];
            if (l == target || count.repeats[std::size_t(l)] % book == 0)
                continue;
            std::vector<int> have(n, 0);
            int useful = 0;
            for (const int i : onSheet[s]) {
                const int t = layout.pieces[std::size_t(i)].part;
                if (have[std::size_t(t)]++ < needed[std::size_t(t)])
                    ++useful;
            }
            if (useful > 0)
                supply.emplace_back(useful * (0.7 + 0.6 * unit(rng)), int(s));
        }
        std::sort(supply.begin(), supply.end(), std::greater<>());
        std::vector<int> left = needed;
        int missing = 0;
        for (const int x : left)
            missing += x;
        std::vector<int> taken;
        std::vector<int> freed(n, 0);
        for (const auto& [score, s] : supply) {
            (void)score;
            if (missing == 0 || int(taken.size()) >= kMostSheetsTaken)
                break;
            bool helps = false;
            for (const int i : onSheet[std::size_t(s)])
                helps = helps || left[std::size_t(layout.pieces[std::size_t(i)].part)] > 0;
            if (!helps)
                continue;
            taken.push_back(s);
            for (const int i : onSheet[std::size_t(s)]) {
                const std::size_t t = std::size_t(layout.pieces[std::size_t(i)].part);
                if (left[t] > 0) {
                    --left[t];
                    --missing;
                } else {
                    ++freed[t];
                }
            }
        }
        // The sheets taken must hold the missing copies' pieces and leave
        // room: k of them become copies, the rest take what is freed.
        if (missing > 0 || int(taken.size()) < k) {
            ++failures;
            continue;
        }
        std::vector<double> value(n);
        for (std::size_t t = 0; t < n; ++t)
            value[t] = std::max(1e-9, parts[t].length * parts[t].width) * (1.0 + 0.05 * (2 * unit(rng) - 1));
        BestLayout rest;
        if (!builder.build(value, rest, nullptr, nullptr, abandon, &freed, 0))
            return improved;
        if (rest.unplacedTotal > 0 || int(rest.sheets.size()) > int(taken.size()) - k) {
            ++failures;
            continue;
        }
        // The new layout: the sheets not taken in their order, the copies,
        // then the sheets built afresh.
        BestLayout next;
        std::vector<char> isTaken(sheets, 0);
        for (const int s : taken)
            isTaken[std::size_t(s)] = 1;
        for (std::size_t s = 0; s < sheets; ++s) {
            if (isTaken[s])
                continue;
            const int sheet = int(next.sheets.size());
            next.sheets.push_back(layout.sheets[s]);
            for (const int i : onSheet[s]) {
                BestPiece p = layout.pieces[std::size_t(i)];
                p.sheet = sheet;
                next.pieces.push_back(p);
            }
        }
        for (int c = 0; c < k; ++c) {
            const int sheet = int(next.sheets.size());
            next.sheets.push_back(layout.sheets[std::size_t(model)]);
            for (const int i : onSheet[std::size_t(model)]) {
                BestPiece p = layout.pieces[std::size_t(i)];
                p.sheet = sheet;
                next.pieces.push_back(p);
            }
        }
        const int offset = int(next.sheets.size());
        for (const int r : rest.sheets)
            next.sheets.push_back(r);
        for (BestPiece p : rest.pieces) {
            p.sheet += offset;
            next.pieces.push_back(p);
        }
        if (!restock(next, stock)) {
            ++failures;
            continue;
        }
        next.unplaced = layout.unplaced;
        next.unplacedTotal = layout.unplacedTotal;
        // The last sheet is now one built afresh, or a copy (whose free
        // room is not known here: counted as none).
        next.leftover = rest.sheets.empty() ? 0 : rest.leftover;
        countSawCycles(next, parts, stock, book);
        if (next.stockArea <= layout.stockArea + 1e-6 &&
            (next.cycles < layout.cycles || (next.cycles == layout.cycles && next.layouts < layout.layouts))) {
            next.secondsToBest = layout.secondsToBest;
            layout = std::move(next);
            improved = true;
            failures = 0;
        } else {
            ++failures;
        }
    }
    return improved;
}

} // namespace

bool betterLayout(const BestLayout& a, const BestLayout& b)
{
    if (a.unplacedTotal != b.unplacedTotal)
        return a.unplacedTotal < b.unplacedTotal;
    if (std::abs(a.stockArea - b.stockArea) > 1e-6)
        return a.stockArea < b.stockArea;
    if (a.sheets.size() != b.sheets.size())
        return a.sheets.size() < b.sheets.size();
    if (a.cycles != b.cycles)
        return a.cycles < b.cycles;
    if (a.layouts != b.layouts)
        return a.layouts < b.layouts;
    return a.leftover > b.leftover + 1e-6;
}

void countSawCycles(BestLayout& layout, const std::vector<BestPart>& parts, const std::vector<BestStock>& stock,
                    int book)
{
    if (book <= 1) {
        layout.cycles = (long long)layout.sheets.size();
        layout.layouts = 0;
        return;
    }
    const LayoutCount count = countLayouts(layout, parts, stock);
    layout.cycles = count.cycles(book);
    layout.layouts = count.layouts();
}

void unifySameSheets(BestLayout& layout, const std::vector<BestPart>& parts, const std::vector<BestStock>& stock)
{
    // Part rows of one size and grain are one piece to the saw (rows of
    // several orders often are): a class for each.
    std::vector<int> classOf(parts.size());
    {
        std::map<std::tuple<double, double, bool>, int> classes;
        for (std::size_t t = 0; t < parts.size(); ++t)
            classOf[t] = classes.emplace(std::make_tuple(parts[t].length, parts[t].width, parts[t].mayTurn),
                                         int(classes.size()))
                             .first->second;
    }
    const std::size_t sheets = layout.sheets.size();
    std::vector<std::vector<std::size_t>> onSheet(sheets);
    for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
        const int s = layout.pieces[i].sheet;
        if (s >= 0 && std::size_t(s) < sheets)
            onSheet[std::size_t(s)].push_back(i);
    }
    // A sheet's content: its stock size and the classes of its pieces.
    std::map<std::tuple<double, double, std::vector<int>>, std::size_t> firstWith;
    // The last sheet keeps its own layout, and with it the leftover it was chosen by.
    for (std::size_t s = 0; s + 1 < sheets; ++s) {
        std::vector<int> types;
        for (const std::size_t i : onSheet[s])
            types.push_back(classOf[std::size_t(layout.pieces[i].part)]);
        std::sort(types.begin(), types.end());
        const BestStock& st = stock[std::size_t(layout.sheets[s])];
        const auto [it, added] = firstWith.emplace(std::make_tuple(st.length, st.width, std::move(types)), s);
        if (added || onSheet[s].empty())
            continue;
        // The pieces of this sheet take the places of the first sheet's
        // pieces of the same class, in order.
        const std::vector<std::size_t>& model = onSheet[it->second];
        std::vector<std::size_t> mine = onSheet[s];
        std::vector<std::size_t> theirs = model;
        const auto byPart = [&](std::size_t x, std::size_t y) {
            return classOf[std::size_t(layout.pieces[x].part)] < classOf[std::size_t(layout.pieces[y].part)];
        };
        std::stable_sort(mine.begin(), mine.end(), byPart);
        std::stable_sort(theirs.begin(), theirs.end(), byPart);
        for (std::size_t k = 0; k < mine.size(); ++k) {
            BestPiece& p = layout.pieces[mine[k]];
            const BestPiece& q = layout.pieces[theirs[k]];
            p.x = q.x;
            p.y = q.y;
            p.turned = q.turned;
        }
    }
}

// The searches run in rounds: in round r search w makes its construction r,
// and the round's layouts are compared in the order of the searches only when
// all of them are done. Whether to go on is decided between rounds, so the
// same seed and the same number of rounds give the same layout however the
// threads were scheduled.
namespace {

// The search on parts and stock whose sizes it can work with.
BestLayout searchLayouts(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock,
                         const BestSettings& settings, BestProgress* progress)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };
    const int threads = std::clamp(settings.threads, 1, 8);
    const int book = std::max(1, settings.book);
    // Every layout a search makes is counted for the saw before it is
    // compared; with books of several sheets, sheets of the same pieces first
    // take one layout.
    const auto forTheSaw = [&](BestLayout& layout) {
        if (book > 1)
            unifySameSheets(layout, parts, stock);
        countSawCycles(layout, parts, stock, book);
    };

    // One stock size: a layout on as many sheets as the parts' area needs
    // cannot be bettered in sheets, and the search ends there.
    bool oneSize = !stock.empty();
    double partArea = 0;
    for (const BestStock& s : stock)
        oneSize = oneSize && s.length == stock[0].length && s.width == stock[0].width;
    for (const BestPart& p : parts)
        partArea += std::max(0, p.count) * p.length * p.width;
    const double sheetsByArea = oneSize ? std::ceil(partArea / (stock[0].length * stock[0].width) - 1e-9) : 0;
    const std::size_t areaBound = sheetsByArea >= 0 && sheetsByArea < 1e15 ? std::size_t(sheetsByArea) : 0;

    int pieces = 0;
    for (const BestPart& p : parts)
        pieces += std::max(0, p.count);
    const bool fewPieces = pieces <= 1000;
    // Orders of a few hundred pieces repeat too few patterns to be planned by
    // them; orders of very many part rows make the programme slow to solve.
    const bool planByPatterns = oneSize && pieces > 300 && parts.size() <= 200;
    constexpr int kPlanStepsPerRound = 20;
    constexpr int kExchangesPerRound = 40;
    // The last fifth of a budget goes to the saw as well when the sheets are
    // not proved the fewest: on the large orders the sheets are found by the
    // plans of the other search by then.
    constexpr double kSawShare = 0.8;
    // Orders of one stock size too small or too varied for the plans are
    // still proved on, by a programme of a few patterns (a fraction of a
    // second on a few hundred pieces).
    const bool proveAlone = oneSize && !planByPatterns && parts.size() <= 200;
    constexpr int kProofPatterns = 30;
    // A budget long enough for the later plans to look for denser sheets:
    // on the large orders they then gain a sheet in a minute, while in a
    // short budget their slower pricing costs the plans that gain.
    constexpr double kDenserPlansBudget = 30;

    std::mutex mutex;                  // guards best, version for the reporting thread
    BestLayout best;
    bool haveLayout = false;
    long long iterations = 0;
    int version = 0;
    long long round = 0;
    std::atomic<bool> haveBest{false};
    std::atomic<bool> interrupt{false};   // time is up or stop pressed: abandon the constructions under way
    std::atomic<bool> finished{false};
    std::vector<BestLayout> slot(static_cast<std::size_t>(threads));
    std::vector<char> done(static_cast<std::size_t>(threads), 0);
    std::vector<char> planned(static_cast<std::size_t>(threads), 0);   // the round's layout came from a plan
    std::vector<int> proven(static_cast<std::size_t>(threads), 0);     // sheets a search's plans proved needed
    std::size_t provenSheets = areaBound;
    std::vector<BestLayout> fresh;   // the round's constructed layouts, patterns for the plans

    const auto endOfRound = [&]() noexcept {
        std::lock_guard<std::mutex> lock(mutex);
        fresh.clear();
        for (int w = 0; w < threads; ++w) {
            if (!done[w])
                continue;
            ++iterations;
            if (!planned[w] && slot[w].unplacedTotal == 0 && planByPatterns)
                fresh.push_back(slot[w]);
            if (!haveLayout || betterLayout(slot[w], best)) {
                slot[w].secondsToBest = elapsed();
                best = std::move(slot[w]);
                haveLayout = true;
                ++version;
            }
        }
        for (int w = 0; w < threads; ++w)
            provenSheets = std::max(provenSheets, std::size_t(proven[w]));
        haveBest.store(haveLayout);
        ++round;
        // At the fewest sheets the search ends, unless the saw could still
        // cut them in fewer books.
        const bool fewestCycles = best.cycles <= (static_cast<long long>(best.sheets.size()) + book - 1) / book;
        const bool atBound = oneSize && haveLayout && best.unplacedTotal == 0 && best.sheets.size() <= provenSheets &&
                             fewestCycles;
        const bool enough = settings.maxIterations > 0 && round >= settings.maxIterations;
        if (atBound || enough || interrupt.load())
            finished.store(true);
    };
    RoundBarrier sync(threads, endOfRound);

    const auto worker = [&](int w) {
        Builder builder(parts, stock, settings);
        std::mt19937_64 rng(settings.seed * 0x9E3779B97F4A7C15ULL + std::uint64_t(w) * 0xBF58476D1CE4E5B9ULL + 1);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const std::size_t n = parts.size();
        std::vector<double> correction(n, 1.0), value(n);
        double alpha = 1.0, noise = 0.0;
        std::vector<double> fill;
        std::vector<std::vector<int>> types;
        BestLayout layout;
        const std::atomic<bool> never{false};
        std::unique_ptr<detail::PatternPlanner> planner;
        for (long long it = 0; !finished.load(); ++it) {
            // An order of one stock size that is not planned: in its second
            // round the last search first solves a small programme over the
            // first layout's sheets and the sheets of every strip height, for
            // what it proves; on orders whose pieces fill no sheet to its
            // area this ends the search at once when the first layouts are
            // already the fewest sheets there are.
            if (proveAlone && it == 1 && w == threads - 1 && haveBest.load()) {
                detail::PatternPlanner prover(parts, stock, settings.kerf, settings.trim);
                prover.start(best, settings.seed);
                proven[w] = prover.proveByProgramme(kProofPatterns);
            }
            // On a large order of one stock size the last search plans by
            // patterns once a first layout gives it patterns to start from;
            // each round takes a few steps of the plan. A layout with pieces
            // that fit no sheet cannot be planned: then it constructs too.
            planned[w] = planByPatterns && it >= 1 && (threads == 1 || fewPieces ? it % 2 == 1 : w == threads - 1) &&
                         haveBest.load();
            if (planned[w]) {
                // `best` and `fresh` change only between rounds. After a
                // complete plan every other plan takes its end again.
                if (!planner) {
                    planner = std::make_unique<detail::PatternPlanner>(parts, stock, settings.kerf, settings.trim);
                    planner->setBook(book);
                    if (settings.timeLimit <= 0 || settings.timeLimit >= kDenserPlansBudget)
                        planner->denserLater();
                    planner->start(best, settings.seed + std::uint64_t(w));
                } else if (planner->complete() && (planner->plans() % 2 == 1 || !planner->restartEndgame())) {
                    planner->start(best, settings.seed + std::uint64_t(w));
                }
                for (const BestLayout& l : fresh)
                    planner->addLayout(l);
                planned[w] = !planner->failed();
            }
            if (planned[w]) {
                for (int k = 0; k < kPlanStepsPerRound && !interrupt.load(); ++k)
                    if (!planner->step())
                        break;
                proven[w] = planner->provenSheets();
                done[w] = planner->complete() ? 1 : 0;
                if (done[w]) {
                    slot[w] = planner->layout();
                    forTheSaw(slot[w]);
                }
                sync.arriveAndWait();
                continue;
            }
            // With books of several sheets, once the best layout is on the
            // fewest sheets proved possible (or in the last fifth of the
            // budget), the first search spends its rounds on the saw: the
            // best layout taken again in whole books, or pieces exchanged
            // between sheets so that a layout fills its last book. (Before
            // that its rounds are worth more to the sheets; `best` and
            // `provenSheets` change only between rounds.)
            const bool sheetsProved = oneSize && haveBest.load() && best.unplacedTotal == 0 &&
                                      best.sheets.size() <= provenSheets;
            const bool lastStretch = oneSize && haveBest.load() && best.unplacedTotal == 0 && settings.timeLimit > 0 &&
                                     elapsed() > kSawShare * settings.timeLimit;
            if (book > 1 && w == 0 && (sheetsProved || lastStretch)) {
                const BestLayout from = best;
                builder.m_branches = 1;
                builder.m_knapsack = true;
                BestLayout attempt;
                done[w] = 0;
                if (from.unplacedTotal == 0) {
                    if (it % 2 == 0) {
                        if (rebookLayout(builder, from, parts, stock, book, rng, attempt, interrupt)) {
                            forTheSaw(attempt);
                            slot[w] = std::move(attempt);
                            done[w] = 1;
                        }
                    } else {
                        attempt = from;
                        // So many attempts a round, not so long: the same
                        // seed and rounds still give the same layout.
                        int attempts = 0;
                        const auto goOn = [&] { return !interrupt.load() && attempts++ < kExchangesPerRound; };
                        if (exchangeForBooks(builder, attempt, parts, stock, book, rng, goOn, interrupt)) {
                            slot[w] = std::move(attempt);
                            done[w] = 1;
                        }
                    }
                }
                sync.arriveAndWait();
                continue;
            }
            // Every so often the prices start afresh with another exponent,
            // so that one search does not settle on one family of layouts.
            if (it % 40 == 0 && !(it == 0 && w == 0)) {
                std::fill(correction.begin(), correction.end(), 1.0);
                alpha = 0.9 + 0.6 * unit(rng);
                noise = 0.02 + 0.1 * unit(rng);
            }
            // The first round lays strip after strip at once, so that a
            // complete layout is there early. Later rounds of the first search
            // fill every sheet by the knapsack of strips. The second search
            // makes quicker constructions that look ahead over the first two
            // strips of every sheet in its second round (they end even when a
            // short budget cuts the knapsack round short) and, on orders of
            // few pieces, where they often find what the knapsacks miss, every
            // other round, a few at a time.
            builder.m_branches = it == 0 ? 1 : 3;
            builder.m_knapsack = it > 0 && (w == 0 || (fewPieces ? it % 2 == 0 : it != 1));
            const int constructions = it > 0 && !builder.m_knapsack ? Builder::kQuickPerRound : 1;
            // The first round always completes: the run needs a layout.
            const std::atomic<bool>* abandon = haveBest.load() ? &interrupt : &never;
            done[w] = 0;
            for (int k = 0; k < constructions; ++k) {
                for (std::size_t t = 0; t < n; ++t) {
                    const double a = std::max(1e-9, parts[t].length * parts[t].width);
                    const double jitter = (it == 0 && w == 0) ? 1.0 : 1.0 + noise * (2 * unit(rng) - 1);
                    value[t] = std::pow(a, alpha) * correction[t] * jitter;
                }
                fill.clear();
                types.clear();
                if (!builder.build(value, layout, &fill, &types, *abandon))
                    break;
                forTheSaw(layout);
                if (!done[w] || betterLayout(layout, slot[w]))
                    slot[w] = layout;
                done[w] = 1;
                // Price correction: a type laid on a poorly filled sheet is
                // worth more next time (by the square of how poorly: the few
                // types of the last sheets must go earlier), one left unplaced
                // much more.
                std::vector<double> sum(n, 0.0);
                std::vector<int> count(n, 0);
                for (std::size_t s = 0; s < fill.size(); ++s)
                    for (int t : types[s]) {
                        sum[t] += std::pow(1.0 / std::max(0.05, fill[s]), 2);
                        ++count[t];
                    }
                for (std::size_t t = 0; t < n; ++t) {
                    if (count[t] > 0)
                        correction[t] = 0.5 * correction[t] + 0.5 * (sum[t] / count[t]);
                    if (layout.unplaced.size() == n && layout.unplaced[t] > 0)
                        correction[t] *= 1.5;
                }
            }
            sync.arriveAndWait();
        }
    };

    std::vector<std::thread> pool;
    for (int w = 0; w < threads; ++w)
        pool.emplace_back(worker, w);
    int reported = 0;
    const auto report = [&]() {
        if (!progress)
            return;
        int sheets = 0, unplaced = 0, v = 0;
        double seconds = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            v = version;
            sheets = int(best.sheets.size());
            unplaced = best.unplacedTotal;
            seconds = best.secondsToBest;
        }
        if (v != reported) {
            reported = v;
            progress->improved(sheets, unplaced, seconds);
        }
    };
    while (!finished.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (progress) {
            progress->processEvents();
            report();
            if (progress->stopRequested())
                interrupt.store(true);
        }
        if (settings.timeLimit > 0 && elapsed() >= settings.timeLimit)
            interrupt.store(true);
    }
    for (std::thread& t : pool)
        t.join();
    report();
    best.iterations = iterations;
    best.provenSheets = int(provenSheets);
    return best;
}

bool workableSize(double v)
{
    return std::isfinite(v) && v > 0 && v <= kLargestSize;
}

} // namespace

BestLayout BestCut(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock,
                   const BestSettings& settings, BestProgress* progress)
{
    // A part row the engine cannot work with stays unplaced, a stock row is
    // not used; with a kerf or trim below zero (pieces laid over one another)
    // nothing is laid out. The search sees only the rest, renumbered.
    const bool workableSettings = std::isfinite(settings.kerf) && settings.kerf >= 0 && std::isfinite(settings.trim) &&
                                  settings.trim >= 0;
    std::vector<int> partOf, stockOf;
    std::vector<BestPart> usableParts;
    std::vector<BestStock> usableStock;
    for (std::size_t t = 0; t < parts.size(); ++t)
        if (workableSettings && workableSize(parts[t].length) && workableSize(parts[t].width)) {
            partOf.push_back(int(t));
            usableParts.push_back(parts[t]);
        }
    for (std::size_t r = 0; r < stock.size(); ++r)
        if (workableSettings && workableSize(stock[r].length) && workableSize(stock[r].width)) {
            stockOf.push_back(int(r));
            usableStock.push_back(stock[r]);
        }
    if (usableParts.size() == parts.size() && usableStock.size() == stock.size())
        return searchLayouts(parts, stock, settings, progress);

    BestLayout layout = searchLayouts(usableParts, usableStock, settings, progress);
    for (BestPiece& p : layout.pieces)
        p.part = partOf[std::size_t(p.part)];
    for (int& row : layout.sheets)
        row = stockOf[std::size_t(row)];
    std::vector<int> unplaced(parts.size(), 0);
    for (std::size_t t = 0; t < parts.size(); ++t)
        unplaced[t] = std::max(0, parts[t].count);
    // A layout without an unplaced list (no search ran) leaves every row unplaced.
    for (std::size_t u = 0; u < usableParts.size() && u < layout.unplaced.size(); ++u)
        unplaced[std::size_t(partOf[u])] = layout.unplaced[u];
    layout.unplaced = std::move(unplaced);
    layout.unplacedTotal = 0;
    for (const int left : layout.unplaced)
        layout.unplacedTotal += left;
    return layout;
}

} // namespace sarnelo::cutting
