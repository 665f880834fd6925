#include "best_sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sarnelo::cutting::detail {

namespace {

constexpr double kEps = 1e-7;
// The finest the grid gets: more cells make every knapsack slower and gain
// nothing a saw can cut.
constexpr double kMostCells = 12000;
// Cells along a strip times the ways of laying parts: what one strip's
// knapsack may cost. Orders of many small part rows get a coarser grid.
constexpr double kMostWork = 600000;
// Strip heights tried on one sheet at most: as high as a part, and as high
// as a stack only (a few: there are many, and each costs a strip's knapsack).
constexpr std::size_t kMostHeights = 80;
constexpr std::size_t kMostStackHeights = 12;
// What the every-height plan may cost at most on one side of a sheet: size
// classes times cells along times cells across (one strip's knapsack for
// every height, though heights where no column grows are skipped).
constexpr double kMostEveryHeightWork = 2e8;
// Times the every-height plan is found again with the types it wanted more
// often than the demand holds priced lower.
constexpr int kEveryHeightTries = 4;

bool multipleOf(double v, double g)
{
    const double q = v / g;
    return std::abs(q - std::round(q)) < 1e-6;
}

// The coarsest step that all the sizes are whole multiples of, from 1 mm down
// to 0.01 mm; coarser again when the sheet would need too many cells (then
// `exact` is false: sizes are rounded up on the grid).
double chooseGrid(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock, double kerf, double trim,
                  bool& exact)
{
    std::vector<double> sizes = {kerf, trim};
    double largest = 0;
    for (const BestStock& s : stock) {
        sizes.push_back(s.length);
        sizes.push_back(s.width);
        largest = std::max({largest, s.length, s.width});
    }
    for (const BestPart& p : parts) {
        sizes.push_back(p.length);
        sizes.push_back(p.width);
    }
    double grid = 0.01;
    exact = false;
    for (double g : {1.0, 0.5, 0.25, 0.1, 0.05, 0.01}) {
        if (std::all_of(sizes.begin(), sizes.end(), [&](double v) { return multipleOf(v, g); })) {
            grid = g;
            exact = true;
            break;
        }
    }
    if (largest / grid > kMostCells) {
        grid = largest / kMostCells;
        exact = false;
    }
    return grid;
}

// An unbounded knapsack of strips across `room` cells, the strips by
// ascending height: best[c] the most value in c cells, choice[c] the strip
// laid last there (-1: the cell is left empty). Improvements within `eps`
// are not taken.
template <class Height, class Value>
void stripsAcross(std::size_t strips, Height height, Value value, int room, double eps, double* best, int* choice)
{
    best[0] = 0;
    choice[0] = -1;
    for (int c = 1; c <= room; ++c) {
        double b = best[c - 1];
        int ch = -1;
        for (std::size_t j = 0; j < strips; ++j) {
            const int h = height(j);
            if (h > c)
                break;
            if (best[c - h] + value(j) > b + eps) {
                b = best[c - h] + value(j);
                ch = int(j);
            }
        }
        best[c] = b;
        choice[c] = ch;
    }
}

} // namespace

SheetFiller::SheetFiller(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock, double kerf,
                         double trim)
    : m_parts(parts), m_kerf(kerf)
{
    m_grid = chooseGrid(parts, stock, kerf, trim, m_exactGrid);
    // A piece takes one cell at least, however coarse the grid of a large sheet.
    const auto up = [&](double v) { return std::max(1, int(std::ceil(v / m_grid - 1e-9))); };
    const auto down = [&](double v) { return int(std::floor(v / m_grid + 1e-9)); };
    for (const BestStock& s : stock) {
        const double lg = s.length - 2 * trim + kerf;
        const double wg = s.width - 2 * trim + kerf;
        for (int frame = 0; frame < 2; ++frame) {
            Frame f;
            f.along = frame == 0 ? lg : wg;
            f.across = frame == 0 ? wg : lg;
            f.galong = std::max(0, down(f.along));
            f.gacross = std::max(0, down(f.across));
            for (std::size_t t = 0; t < parts.size() && lg > kEps && wg > kEps; ++t) {
                const BestPart& p = parts[t];
                if (p.length <= 0 || p.width <= 0)
                    continue;
                for (int turned = 0; turned < 2; ++turned) {
                    if (turned && (!p.mayTurn || std::abs(p.length - p.width) < kEps))
                        continue;
                    const double xs = (turned ? p.width : p.length) + kerf;
                    const double ys = (turned ? p.length : p.width) + kerf;
                    Option o{int(t), turned == 1, frame == 0 ? xs : ys, frame == 0 ? ys : xs, 0, 0, 0, {}};
                    o.ga = up(o.a);
                    o.gb = up(o.b);
                    if (o.ga <= f.galong && o.gb <= f.gacross && o.a <= f.along + kEps && o.b <= f.across + kEps)
                        f.options.push_back(o);
                }
            }
            listHeights(f);
            m_frames.push_back(std::move(f));
        }
    }
    // Too many cells for the ways of laying parts: a coarser grid, and the
    // sizes on it again.
    double work = 0;
    for (const Frame& f : m_frames)
        work = std::max(work, double(f.galong) * double(f.options.size()));
    if (work > kMostWork) {
        m_grid *= work / kMostWork;
        m_exactGrid = false;
        for (Frame& f : m_frames) {
            f.galong = std::max(0, down(f.along));
            f.gacross = std::max(0, down(f.across));
            std::vector<Option> kept;
            for (Option o : f.options) {
                o.ga = up(o.a);
                o.gb = up(o.b);
                if (o.ga <= f.galong && o.gb <= f.gacross)
                    kept.push_back(o);
            }
            f.options = std::move(kept);
            listHeights(f);
        }
    }
}

void SheetFiller::useStackHeights(int row)
{
    if (m_stackHeights)
        return;
    m_stackHeights = true;
    for (int frame = 0; frame < 2; ++frame)
        listHeights(m_frames[std::size_t(row) * 2 + frame]);
    newPrices();
}

void SheetFiller::listHeights(Frame& f) const
{
    f.heights.clear();
    for (const Option& o : f.options)
        for (int k = 1; k * o.gb <= f.gacross && (k == 1 || m_stackHeights); ++k)
            f.heights.push_back(k * o.gb);
    std::sort(f.heights.begin(), f.heights.end());
    f.heights.erase(std::unique(f.heights.begin(), f.heights.end()), f.heights.end());
    f.single.assign(f.heights.size(), 0);
    for (const Option& o : f.options)
        f.single[std::lower_bound(f.heights.begin(), f.heights.end(), o.gb) - f.heights.begin()] = 1;
    f.strips.assign(f.heights.size(), Strip{});
    f.lastCandidates.clear();
    f.lastRoom = -1;
    indexHeights(f, m_stackHeights);
}

void SheetFiller::indexHeights(Frame& f, bool stacks)
{
    const auto at = [&](int h) { return int(std::lower_bound(f.heights.begin(), f.heights.end(), h) - f.heights.begin()); };
    for (Option& o : f.options) {
        o.height = at(o.gb);
        o.stacks.clear();
        for (int k = 2; stacks && k * o.gb <= f.gacross; ++k) {
            const int i = at(k * o.gb);
            if (i < int(f.heights.size()) && f.heights[i] == k * o.gb)
                o.stacks.push_back(i);
        }
    }
    f.areaAt.assign(f.heights.size(), 0.0);
    f.classes.clear();
    for (std::size_t i = 0; i < f.options.size(); ++i) {
        auto same = std::find_if(f.classes.begin(), f.classes.end(), [&](const std::vector<int>& c) {
            return std::abs(f.options[c[0]].a - f.options[i].a) < kEps;
        });
        if (same == f.classes.end())
            f.classes.push_back({int(i)});
        else
            same->push_back(int(i));
    }
}

void SheetFiller::newPrices()
{
    ++m_pricesVersion;   // starts at 1: a strip never found has prices 0
}

SheetPlan SheetFiller::fill(int row, const std::vector<int>& rem, const std::vector<double>& value)
{
    SheetPlan best;
    for (int frame = 0; frame < 2; ++frame) {
        Frame& f = m_frames[std::size_t(row) * 2 + frame];
        if (f.options.empty())
            continue;
        SheetPlan plan = fillFrame(frame, f, rem, value);
        if (plan.value > best.value + 1e-9 ||
            (std::abs(plan.value - best.value) <= 1e-9 && plan.leftover > best.leftover + kEps))
            best = std::move(plan);
    }
    return best;
}

// Strip after strip: the knapsack of the strips known for the demand left
// chooses a set; its strips are laid while the demand still holds them all,
// then the strips are brought up to date and the rest of the sheet chosen
// again.
SheetPlan SheetFiller::fillFrame(int frameIndex, Frame& f, std::vector<int> rem, const std::vector<double>& value)
{
    SheetPlan plan;
    double pos = 0;
    int gpos = 0;
    std::vector<Candidate>& cand = m_candidates;
    std::vector<int> chosen;
    std::vector<int> need(m_parts.size(), 0);
    while (true) {
        const int room = f.gacross - gpos;
        cand.clear();
        // Strips as high as a part (one laid already too: a stack of lower
        // ones may fill that height); when there are too many, those of the
        // heights with the most area still to lay.
        std::fill(f.areaAt.begin(), f.areaAt.end(), 0.0);
        for (const Option& o : f.options)
            if (rem[o.type] > 0 && o.gb <= room) {
                f.areaAt[o.height] += rem[o.type] * o.a * o.b;
                for (int h : o.stacks)
                    f.areaAt[h] += rem[o.type] * o.a * o.b;
            }
        // Heights of stacks alone come after, the few with the most area.
        m_heights.clear();
        m_stackOnly.clear();
        for (std::size_t h = 0; h < f.heights.size() && f.heights[h] <= room; ++h)
            (f.single[h] ? m_heights : m_stackOnly).push_back(int(h));
        const auto byArea = [&](int x, int y) { return f.areaAt[x] > f.areaAt[y]; };
        if (m_heights.size() > kMostHeights) {
            std::stable_sort(m_heights.begin(), m_heights.end(), byArea);
            m_heights.resize(kMostHeights);
        }
        if (m_stackOnly.size() > kMostStackHeights) {
            std::stable_sort(m_stackOnly.begin(), m_stackOnly.end(), byArea);
            m_stackOnly.resize(kMostStackHeights);
        }
        m_heights.insert(m_heights.end(), m_stackOnly.begin(), m_stackOnly.end());
        for (int h : m_heights) {
            const Strip& s = strip(f, h, rem, value);
            if (!s.columns.empty() && s.value > 0)
                cand.push_back({int(h), std::max(1, s.gridHeight), s.value});
        }
        if (cand.empty())
            break;
        // Lowest first; a strip no more valuable than a lower one is never needed.
        std::stable_sort(cand.begin(), cand.end(),
                         [](const Candidate& x, const Candidate& y) { return x.gridHeight < y.gridHeight; });
        double most = 0;
        std::size_t kept = 0;
        for (const Candidate& k : cand)
            if (k.value > most + 1e-9) {
                cand[kept++] = k;
                most = k.value;
            }
        cand.resize(kept);
        if (room != f.lastRoom || cand != f.lastCandidates) {
            f.lastRoom = room;
            f.lastCandidates = cand;
            f.sheetBest.assign(std::size_t(room) + 1, 0.0);
            f.sheetChoice.assign(std::size_t(room) + 1, -1);
            stripsAcross(
                cand.size(), [&](std::size_t j) { return cand[j].gridHeight; },
                [&](std::size_t j) { return cand[j].value; }, room, 1e-9, f.sheetBest.data(), f.sheetChoice.data());
        }
        const std::vector<int>& choice = f.sheetChoice;
        chosen.clear();
        for (int c = room; c > 0;) {
            if (choice[c] < 0) {
                --c;
                continue;
            }
            chosen.push_back(choice[c]);
            c -= cand[choice[c]].gridHeight;
        }
        if (chosen.empty())
            break;
        // The densest strips first, so that a strip cut short by the demand
        // is one of the poorer ones.
        std::stable_sort(chosen.begin(), chosen.end(), [&](int x, int y) {
            return cand[x].value / cand[x].gridHeight > cand[y].value / cand[y].gridHeight + 1e-12;
        });
        bool first = true;
        for (int j : chosen) {
            const Strip& s = f.strips[cand[j].h];
            if (!first) {
                // Laid only when the demand left still holds every piece of it.
                std::fill(need.begin(), need.end(), 0);
                bool holds = true;
                for (const Column& c : s.columns)
                    for (const Segment& g : c.stack) {
                        const int t = f.options[g.option].type;
                        need[t] += g.n;
                        holds = holds && need[t] <= rem[t];
                    }
                if (!holds)
                    break;
            }
            first = false;
            double offset = 0, height = 0;
            int gheight = 0;
            for (const Column& c : s.columns) {
                double up = 0;
                int gup = 0;
                double along = 0;
                for (const Segment& g : c.stack) {
                    const Option& o = f.options[g.option];
                    const int n = std::min(g.n, rem[o.type]);
                    if (n <= 0)
                        continue;
                    for (int k = 0; k < n; ++k) {
                        const double pa = offset, pb = pos + up + k * o.b;
                        plan.placed.push_back(
                            {o.type, o.turned, frameIndex == 0 ? pa : pb, frameIndex == 0 ? pb : pa});
                    }
                    plan.area += n * m_parts[o.type].length * m_parts[o.type].width;
                    plan.value += n * value[o.type];
                    rem[o.type] -= n;
                    up += n * o.b;
                    gup += n * o.gb;
                    along = o.a;
                }
                offset += along;
                height = std::max(height, up);
                gheight = std::max(gheight, gup);
            }
            pos += height;
            gpos += gheight;
        }
    }
    plan.leftover = std::max(0.0, f.along - m_kerf) * std::max(0.0, f.across - m_kerf - pos);
    return plan;
}

// The strip of the given height for the demand left. A strip stays the best
// one while the demand still holds its pieces and has grown only for types
// whose demand did not bound it (the pieces a column takes and the columns
// that fill the strip): then no other strip became possible. So a strip is
// found again only when the demand has really changed it, or the prices.
const SheetFiller::Strip& SheetFiller::strip(Frame& f, int h, const std::vector<int>& rem,
                                             const std::vector<double>& value)
{
    Strip& s = f.strips[h];
    bool valid = s.prices == m_pricesVersion && s.demand.size() == rem.size();
    for (std::size_t t = 0; valid && t < rem.size(); ++t)
        valid = s.uses[t] <= rem[t] && (rem[t] <= s.demand[t] || !s.limited[t]);
    if (!valid) {
        solveStrip(f, f.heights[h], rem, value, s);
        s.prices = m_pricesVersion;
        s.demand = rem;
        s.uses.assign(rem.size(), 0);
        for (const Column& c : s.columns)
            for (const Segment& g : c.stack)
                s.uses[f.options[g.option].type] += g.n;
    }
    return s;
}

// The items of a column of one size class: every option that fits the
// height and is worth something, as many pieces as `counts` holds, split
// into items of 1, 2, 4, ... pieces.
void SheetFiller::columnItems(const Frame& f, const std::vector<int>& cls, const std::vector<int>& counts,
                              const std::vector<double>& value, int height, std::vector<StackItem>& items)
{
    for (int o : cls) {
        const Option& op = f.options[o];
        if (counts[op.type] <= 0 || op.gb > height || value[op.type] <= 0)
            continue;
        for (int m = 1, left = std::min(counts[op.type], height / op.gb); left > 0; m *= 2) {
            const int k = std::min(m, left);
            items.push_back({o, k, k * op.gb, k * value[op.type]});
            left -= k;
        }
    }
}

// The knapsack across of a column's items: best[c] the most value in c cells
// (0..height), take[k * (height + 1) + c] whether item k is taken there.
void SheetFiller::fillColumn(const StackItem* items, std::size_t n, int height, double eps, double* best,
                             std::uint8_t* take)
{
    const std::size_t stride = std::size_t(height) + 1;
    for (std::size_t k = 0; k < n; ++k) {
        const StackItem it = items[k];
        std::uint8_t* const row = take + k * stride;
        for (int c = height; c >= it.height; --c) {
            const double with = best[c - it.height] + it.value;
            if (with > best[c] + eps) {
                best[c] = with;
                row[c] = 1;
            }
        }
    }
}

// A knapsack along the strip whose items are columns. For every size along
// the strip the best column (a knapsack across the strip of the options of
// that size, as many pieces of each as the demand holds) is found, taken as
// often as the demand repeats it, then the best column of what is left, a
// few times over. Laid with the heights of the columns rounded up to the grid,
// a strip never needs more room than the grid gave it.
void SheetFiller::solveStrip(const Frame& f, int height, const std::vector<int>& rem,
                             const std::vector<double>& value, Strip& out)
{
    constexpr int kPatternsPerSize = 4;
    m_items.clear();
    m_patterns.clear();
    out.limited.assign(rem.size(), 0);
    m_left.assign(rem.begin(), rem.end());
    for (const std::vector<int>& cls : f.classes) {
        const int ga = f.options[cls[0]].ga;
        const int most = f.galong / ga;
        if (most <= 0)
            continue;
        for (int o : cls) {
            const Option& op = f.options[o];
            if (op.gb <= height && (rem[op.type] < most * (height / op.gb) || value[op.type] <= 0))
                out.limited[op.type] = 1;
        }
        int columns = 0;
        for (int p = 0; p < kPatternsPerSize && columns < most; ++p) {
            // The best column of what is left: a bounded knapsack across.
            m_stackItems.clear();
            columnItems(f, cls, m_left, value, height, m_stackItems);
            if (m_stackItems.empty())
                break;
            const std::size_t stride = std::size_t(height) + 1;
            m_stackBest.assign(stride, 0.0);
            m_stackTake.assign(m_stackItems.size() * stride, 0);
            fillColumn(m_stackItems.data(), m_stackItems.size(), height, 1e-9, m_stackBest.data(), m_stackTake.data());
            Pattern pattern;
            int c = height;
            for (int k = int(m_stackItems.size()) - 1; k >= 0; --k) {
                const StackItem& it = m_stackItems[k];
                if (!m_stackTake[std::size_t(k) * stride + c])
                    continue;
                auto seg = std::find_if(pattern.column.stack.begin(), pattern.column.stack.end(),
                                        [&](const Segment& g) { return g.option == it.option; });
                if (seg == pattern.column.stack.end())
                    pattern.column.stack.push_back({it.option, it.count});
                else
                    seg->n += it.count;
                pattern.value += it.value;
                c -= it.height;
            }
            if (pattern.column.stack.empty() || pattern.value <= 0)
                break;
            // As often as the demand left repeats it, up to a full strip.
            int repeat = most - columns;
            for (const Segment& g : pattern.column.stack)
                repeat = std::min(repeat, m_left[f.options[g.option].type] / g.n);
            repeat = std::max(repeat, 1);
            for (const Segment& g : pattern.column.stack)
                m_left[f.options[g.option].type] -= std::min(m_left[f.options[g.option].type], repeat * g.n);
            const int index = int(m_patterns.size());
            m_patterns.push_back(std::move(pattern));
            for (int m = 1, left = repeat; left > 0; m *= 2) {
                const int k = std::min(m, left);
                m_items.push_back({index, k, k * ga, k * m_patterns[index].value});
                left -= k;
            }
            columns += repeat;
        }
    }
    out.columns.clear();
    out.value = 0;
    out.gridHeight = 0;
    const int cap = f.galong;
    const std::size_t stride = std::size_t(cap) + 1;
    m_best.assign(stride, 0.0);
    m_take.assign(m_items.size() * stride, 0);
    double* const best = m_best.data();
    for (std::size_t k = 0; k < m_items.size(); ++k) {
        const Item it = m_items[k];
        std::uint8_t* const take = &m_take[k * stride];
        const int w = it.width;
        const double v = it.value;
        for (int c = cap; c >= w; --c) {
            const double with = best[c - w] + v;
            if (with > best[c] + 1e-9) {
                best[c] = with;
                take[c] = 1;
            }
        }
    }
    int c = cap;
    while (c > 0 && m_best[c - 1] >= m_best[c] - 1e-12)
        --c;
    std::vector<int> taken;
    for (int k = int(m_items.size()) - 1; k >= 0 && c > 0; --k) {
        const Item& it = m_items[k];
        if (!m_take[std::size_t(k) * stride + c])
            continue;
        for (int j = 0; j < it.copies; ++j)
            taken.push_back(it.pattern);
        out.value += it.value;
        c -= it.width;
    }
    // Columns of one size side by side, the patterns in the order found.
    std::sort(taken.begin(), taken.end());
    for (int p : taken) {
        out.columns.push_back(m_patterns[p].column);
        int g = 0;
        for (const Segment& s : m_patterns[p].column.stack)
            g += s.n * f.options[s.option].gb;
        out.gridHeight = std::max(out.gridHeight, g);
    }
}

bool SheetFiller::everyHeightAffordable(int row) const
{
    for (int frame = 0; frame < 2; ++frame) {
        const Frame& f = m_frames[std::size_t(row) * 2 + frame];
        if (double(f.classes.size()) * f.galong * f.gacross > kMostEveryHeightWork)
            return false;
    }
    return true;
}

SheetPlan SheetFiller::fillEveryHeight(int row, const std::vector<int>& rem, const std::vector<double>& value,
                                       double* bound)
{
    SheetPlan best;
    std::vector<double> price = value;
    std::vector<int> count(m_parts.size(), 0);
    if (bound)
        *bound = std::numeric_limits<double>::infinity();
    std::vector<int> wanted(m_parts.size());
    for (int attempt = 0; attempt < kEveryHeightTries; ++attempt) {
        bool over = false;
        double most = 0;
        std::fill(wanted.begin(), wanted.end(), 0);
        for (int frame = 0; frame < 2; ++frame) {
            const Frame& f = m_frames[std::size_t(row) * 2 + frame];
            if (f.options.empty())
                continue;
            std::fill(count.begin(), count.end(), 0);
            double worth = 0;
            SheetPlan plan = everyHeightFrame(frame, f, rem, price, count, worth);
            most = std::max(most, worth);
            // Valued at the prices asked for, as far as the demand holds it.
            plan.value = 0;
            for (const Placed& q : plan.placed)
                plan.value += value[q.type];
            if (plan.value > best.value + 1e-9 ||
                (std::abs(plan.value - best.value) <= 1e-9 && plan.leftover > best.leftover + kEps))
                best = std::move(plan);
            for (std::size_t t = 0; t < count.size(); ++t)
                wanted[t] = std::max(wanted[t], count[t]);
        }
        // A sheet holds at most rem[t] pieces of type t, so at the lowered
        // prices it is worth at most `most`, and the price taken off a type
        // adds at most its demand's worth of it.
        if (bound) {
            double taken = 0;
            for (std::size_t t = 0; t < rem.size(); ++t)
                taken += std::max(0, rem[t]) * (value[t] - price[t]);
            *bound = std::min(*bound, most + taken);
        }
        for (std::size_t t = 0; t < wanted.size(); ++t)
            if (wanted[t] > rem[t]) {
                price[t] *= double(std::max(0, rem[t])) / wanted[t];
                over = true;
            }
        if (!over)
            break;
    }
    return best;
}

// Plans one side of the sheet; `count` gets the pieces of every type the
// plan wanted, the demand's limit aside (the plan lays no more than it holds).
SheetPlan SheetFiller::everyHeightFrame(int frameIndex, const Frame& f, const std::vector<int>& rem,
                                        const std::vector<double>& value, std::vector<int>& count, double& worth)
{
    const int across = f.gacross, along = f.galong;
    const std::size_t C = f.classes.size();
    const std::size_t stride = std::size_t(across) + 1;
    // The best column of every class for every height: a bounded knapsack
    // across of the class's options, never more of a type than the demand.
    m_columnItems.clear();
    m_columnFirst.assign(C + 1, 0);
    for (std::size_t c = 0; c < C; ++c) {
        m_columnFirst[c] = m_columnItems.size();
        columnItems(f, f.classes[c], rem, value, across, m_columnItems);
    }
    m_columnFirst[C] = m_columnItems.size();
    m_columnBest.assign(C * stride, 0.0);
    m_columnTake.assign(m_columnItems.size() * stride, 0);
    for (std::size_t c = 0; c < C; ++c)
        fillColumn(m_columnItems.data() + m_columnFirst[c], m_columnFirst[c + 1] - m_columnFirst[c], across, 1e-12,
                   &m_columnBest[c * stride], &m_columnTake[m_columnFirst[c] * stride]);
    // The best strip of every height: an unbounded knapsack along of the
    // columns, found again only where some column grew. Block by block of
    // the item's size, so that the inner loop has no dependence.
    m_stripBest.assign(stride, 0.0);
    m_along.resize(std::size_t(along) + 1);
    const auto fillAlong = [&](int h) {
        std::fill(m_along.begin(), m_along.end(), 0.0);
        double* const sb = m_along.data();
        for (std::size_t c = 0; c < C; ++c) {
            const int w = f.options[f.classes[c][0]].ga;
            const double v = m_columnBest[c * stride + h];
            if (v <= 0 || w > along)
                continue;
            for (int x0 = w; x0 <= along; x0 += w) {
                const int len = std::min(w, along - x0 + 1);
                double* __restrict const dst = sb + x0;
                const double* __restrict const src = sb + x0 - w;
                for (int i = 0; i < len; ++i)
                    dst[i] = std::max(dst[i], src[i] + v);
            }
        }
    };
    for (int h = 1; h <= across; ++h) {
        bool grew = false;
        for (std::size_t c = 0; c < C && !grew; ++c)
            grew = m_columnBest[c * stride + h] > m_columnBest[c * stride + h - 1] + 1e-12;
        m_stripBest[h] = m_stripBest[h - 1];
        if (grew) {
            fillAlong(h);
            m_stripBest[h] = std::max(m_stripBest[h], m_along[along]);
        }
    }
    // The best set of strips across the sheet: of every height that gains.
    std::vector<int> heights;
    for (int h = 1; h <= across; ++h)
        if (m_stripBest[h] > m_stripBest[h - 1] + 1e-12)
            heights.push_back(h);
    std::vector<double> sheet(stride, 0.0);
    std::vector<int> choice(stride, -1);
    stripsAcross(
        heights.size(), [&](std::size_t j) { return heights[j]; }, [&](std::size_t j) { return m_stripBest[heights[j]]; },
        across, 1e-12, sheet.data(), choice.data());
    worth = sheet[across];
    std::vector<int> chosen;
    for (int x = across; x > 0;) {
        if (choice[x] < 0) {
            --x;
            continue;
        }
        chosen.push_back(heights[choice[x]]);
        x -= heights[choice[x]];
    }
    // The densest strips first, so that pieces the demand lacks are left off
    // the poorer ones.
    std::stable_sort(chosen.begin(), chosen.end(), [&](int x, int y) {
        return m_stripBest[x] / x > m_stripBest[y] / y + 1e-12;
    });
    SheetPlan plan;
    std::vector<int> left = rem;
    double pos = 0;
    std::vector<double> best(std::size_t(along) + 1);
    std::vector<int> pick(std::size_t(along) + 1);
    for (int h : chosen) {
        // The strip's columns again, with the choice kept.
        std::fill(best.begin(), best.end(), 0.0);
        std::fill(pick.begin(), pick.end(), -1);
        for (int x = 1; x <= along; ++x) {
            best[x] = best[x - 1];
            for (std::size_t c = 0; c < C; ++c) {
                const int w = f.options[f.classes[c][0]].ga;
                const double v = m_columnBest[c * stride + h];
                if (w <= x && v > 0 && best[x - w] + v > best[x] + 1e-12) {
                    best[x] = best[x - w] + v;
                    pick[x] = int(c);
                }
            }
        }
        double offset = 0, height = 0;
        for (int x = along; x > 0;) {
            const int c = pick[x];
            if (c < 0) {
                --x;
                continue;
            }
            x -= f.options[f.classes[c][0]].ga;
            // The column: its stack from the knapsack across.
            double up = 0, width = 0;
            int hh = h;
            for (std::size_t k = m_columnFirst[c + 1]; k-- > m_columnFirst[c];) {
                if (!m_columnTake[k * stride + hh])
                    continue;
                const StackItem& it = m_columnItems[k];
                const Option& o = f.options[it.option];
                hh -= it.height;
                count[o.type] += it.count;
                for (int n = 0; n < it.count && left[o.type] > 0; ++n) {
                    const double pa = offset, pb = pos + up;
                    plan.placed.push_back({o.type, o.turned, frameIndex == 0 ? pa : pb, frameIndex == 0 ? pb : pa});
                    plan.area += m_parts[o.type].length * m_parts[o.type].width;
                    --left[o.type];
                    up += o.b;
                    width = o.a;
                }
            }
            offset += width;
            height = std::max(height, up);
        }
        pos += height;
    }
    plan.leftover = std::max(0.0, f.along - m_kerf) * std::max(0.0, f.across - m_kerf - pos);
    return plan;
}

} // namespace sarnelo::cutting::detail
