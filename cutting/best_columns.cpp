#include "best_columns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sarnelo::cutting::detail {

namespace {

constexpr double kEps = 1e-9;
// New patterns asked for before the most used one is fixed: the programme is
// near its optimum long before the filler stops finding patterns worth a
// hair more than a sheet.
constexpr int kMostPricings = 120;
// After the first fixing the prices move little: fewer new patterns.
constexpr int kPricingsPerFixing = 1;
// The end of a plan: when the programme needs no more sheets than this for
// the counts left; there the new patterns per fixing are more.
constexpr double kEndgameSheets = 20;
constexpr int kEndgamePricings = 3;
// The programme's patterns at most: beyond, those furthest from being worth
// a sheet go (the ones in use stay), down to kPoolKept.
constexpr std::size_t kPoolMost = 240;
constexpr std::size_t kPoolKept = 160;
// A pattern must be worth this much more than a sheet to be added.
constexpr double kGain = 1e-4;
// How far the first programme's prices are drawn to those that proved the
// most sheets needed. (Its pricing does not end at that proof: the filler is
// not exact, the proof can be too high and end the pricing before the
// patterns are good.)
constexpr double kSmoothing = 0.8;

} // namespace

// The dense simplex method on the tableau of the packing programme; the
// slack columns start as the basis, which is feasible because every right
// side is 1.
CoverSolution solveCover(const std::vector<std::vector<double>>& a, const std::vector<double>& d)
{
    CoverSolution out;
    const std::size_t rows = a.size(), m = d.size(), cols = m + rows + 1;
    std::vector<double> t(rows * cols, 0.0);
    std::vector<double> obj(cols, 0.0);
    std::vector<std::size_t> basis(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < m; ++j)
            t[i * cols + j] = a[i][j];
        t[i * cols + m + i] = 1;
        t[i * cols + cols - 1] = 1;
        basis[i] = m + i;
    }
    for (std::size_t j = 0; j < m; ++j)
        obj[j] = -d[j];
    const std::size_t most = 50 * (cols + rows) + 100;
    for (std::size_t it = 0;; ++it) {
        if (it > most)
            return out;
        // The most negative reduced cost; the first negative one (Bland's
        // rule, which cannot cycle) once the pivots have become many.
        const bool bland = it > 5 * cols;
        std::size_t enter = cols;
        double lowest = -kEps;
        for (std::size_t j = 0; j + 1 < cols; ++j)
            if (obj[j] < lowest) {
                enter = j;
                lowest = obj[j];
                if (bland)
                    break;
            }
        if (enter == cols)
            break;
        std::size_t leave = rows;
        double ratio = 0;
        for (std::size_t i = 0; i < rows; ++i) {
            const double v = t[i * cols + enter];
            if (v <= kEps)
                continue;
            const double r = t[i * cols + cols - 1] / v;
            if (leave == rows || r < ratio - kEps || (r < ratio + kEps && basis[i] < basis[leave])) {
                leave = i;
                ratio = r;
            }
        }
        if (leave == rows)
            return out;   // unbounded: a type no pattern holds
        double* const pr = &t[leave * cols];
        const double pv = pr[enter];
        for (std::size_t j = 0; j < cols; ++j)
            pr[j] /= pv;
        for (std::size_t i = 0; i < rows; ++i) {
            if (i == leave)
                continue;
            double* const r = &t[i * cols];
            const double f = r[enter];
            if (std::abs(f) <= 1e-15)
                continue;
            for (std::size_t j = 0; j < cols; ++j)
                r[j] -= f * pr[j];
        }
        const double f = obj[enter];
        for (std::size_t j = 0; j < cols; ++j)
            obj[j] -= f * pr[j];
        basis[leave] = enter;
    }
    out.y.assign(m, 0.0);
    out.x.assign(rows, 0.0);
    for (std::size_t i = 0; i < rows; ++i)
        if (basis[i] < m)
            out.y[basis[i]] = t[i * cols + cols - 1];
    for (std::size_t p = 0; p < rows; ++p)
        out.x[p] = std::max(0.0, obj[m + p]);
    out.value = obj[cols - 1];
    out.ok = true;
    return out;
}

PatternPlanner::PatternPlanner(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock, double kerf,
                               double trim)
    : m_parts(parts), m_stock(stock), m_kerf(kerf), m_trim(trim), m_filler(parts, stock, kerf, trim)
{
}

void PatternPlanner::start(const BestLayout& layout, std::uint64_t seed)
{
    m_rng = seed * 0x9E3779B97F4A7C15ULL + 1 + std::uint64_t(m_plans);
    m_residual.assign(m_parts.size(), 0);
    for (std::size_t t = 0; t < m_parts.size(); ++t)
        m_residual[t] = std::max(0, m_parts[t].count);
    if (m_complete)
        ++m_plans;
    m_haveCheckpoint = false;
    m_sheets.clear();
    m_pricings = 0;
    m_complete = false;
    m_failed = layout.unplacedTotal > 0 || layout.sheets.empty();
    addLayout(layout);
}

void PatternPlanner::addLayout(const BestLayout& layout)
{
    if (layout.unplacedTotal > 0)
        return;
    std::vector<Pattern> sheets(layout.sheets.size());
    for (Pattern& p : sheets)
        p.count.assign(m_parts.size(), 0);
    for (const BestPiece& piece : layout.pieces) {
        Pattern& p = sheets[piece.sheet];
        ++p.count[piece.part];
        p.placed.push_back({piece.part, piece.turned, piece.x - m_trim, piece.y - m_trim});
    }
    for (Pattern& p : sheets)
        addPattern(std::move(p));
}

bool PatternPlanner::restartEndgame()
{
    if (!m_haveCheckpoint || !m_complete)
        return false;
    ++m_plans;
    m_residual = m_checkpointResidual;
    m_sheets = m_checkpointSheets;
    m_pricings = 0;
    m_complete = false;
    return true;
}

bool PatternPlanner::addPattern(Pattern p)
{
    for (const Pattern& q : m_patterns)
        if (q.count == p.count)
            return false;
    m_patterns.push_back(std::move(p));
    return true;
}

bool PatternPlanner::step()
{
    if (m_complete || m_failed)
        return false;
    const std::size_t n = m_parts.size();
    std::vector<std::vector<double>> a;
    std::vector<int> index;
    CoverSolution lp = programme(m_residual, a, index);
    if (!lp.ok) {
        m_failed = true;
        return false;
    }
    if (a.size() > kPoolMost)
        prune(a, index, lp);
    // The end of a plan, where the last odd counts are laid: kept, so that
    // later plans can try it again another way, and priced more carefully.
    const bool endgame = !m_sheets.empty() && lp.value <= kEndgameSheets;
    if (endgame && !m_haveCheckpoint) {
        m_checkpointResidual = m_residual;
        m_checkpointSheets = m_sheets;
        m_haveCheckpoint = true;
    }
    const int pricings = m_sheets.empty() ? kMostPricings : endgame ? kEndgamePricings : kPricingsPerFixing;
    if (m_pricings < pricings) {
        // The first plan prices quickly; later ones, when asked, look for
        // denser sheets with strips as high as stacks.
        if (m_plans > 0 && m_denserLater && !m_filler.stackHeights()) {
            m_filler.useStackHeights(0);
            // Denser sheets than the filler found before: what its prices
            // proved no longer holds.
            m_center.clear();
            m_centerBound = 0;
        }
        // While the first programme is far from its optimum its prices jump
        // about; priced most of the way towards the prices that proved the
        // most sheets so far, the filler finds the patterns the optimum needs
        // sooner. When that sheet is worth no more than a sheet at the
        // programme's own prices, one is looked for at those. (Pricing by the
        // sheets of every height brings the programme nearer its optimum, but
        // on the bench it gained no sheet and, slower, cost a large order one
        // within 10 s; here it only proves, at the first fixing.)
        const bool smooth = m_sheets.empty() && m_center.size() == n;
        for (int pass = smooth ? 0 : 1; pass < 2; ++pass) {
            std::vector<double> y = lp.y;
            if (pass == 0)
                for (std::size_t t = 0; t < n; ++t)
                    y[t] = kSmoothing * m_center[t] + (1 - kSmoothing) * lp.y[t];
            double worthAtY = 0;
            Pattern p = bestSheet(y, worthAtY, false);
            double worth = 0, bound = 0;
            for (std::size_t t = 0; t < n; ++t) {
                worth += p.count[t] * lp.y[t];
                bound += m_residual[t] * y[t];
            }
            // No sheet is worth more than worthAtY at y (as far as the filler
            // sees), so the counts need bound / worthAtY sheets at least.
            if (m_sheets.empty()) {
                bound /= std::max(1.0, worthAtY);
                if (m_center.size() != n || bound > m_centerBound + 1e-9) {
                    m_center = y;
                    m_centerBound = bound;
                }
            }
            if (worth > 1 + kGain && addPattern(std::move(p))) {
                ++m_pricings;
                return true;
            }
        }
    }
    // The most used pattern, as many copies as the programme uses whole;
    // after the first plan one of those used nearly as much, at random.
    std::size_t best = 0;
    for (std::size_t p = 1; p < lp.x.size(); ++p)
        if (lp.x[p] > lp.x[best] + 1e-9)
            best = p;
    if (m_plans > 0) {
        std::vector<std::size_t> near;
        for (std::size_t p = 0; p < lp.x.size(); ++p)
            if (lp.x[p] >= 0.7 * lp.x[best] && lp.x[p] > 1e-9)
                near.push_back(p);
        m_rng ^= m_rng << 13;
        m_rng ^= m_rng >> 7;
        m_rng ^= m_rng << 17;
        if (!near.empty())
            best = near[m_rng % near.size()];
    }
    // The programme's prices at its end prove what every layout needs: the
    // search ends when it holds a layout on so many sheets.
    if (m_sheets.empty() && m_filler.exactGrid() && m_filler.everyHeightAffordable(0)) {
        double most = 0;
        m_filler.fillEveryHeight(0, m_residual, lp.y, &most);
        prove(lp.y, most);
    }
    int copies = std::max(1, int(std::floor(lp.x[best] + 1e-6)));
    if (m_book > 1 && m_plans > 0)
        copies = bookCopies(index[best], lp.x[best], copies);
    fix(index[best], copies);
    m_pricings = 0;
    m_complete = std::all_of(m_residual.begin(), m_residual.end(), [](int r) { return r <= 0; });
    return !m_complete;
}

CoverSolution PatternPlanner::programme(const std::vector<int>& residual, std::vector<std::vector<double>>& a,
                                        std::vector<int>& index) const
{
    // The patterns as the counts left can use them.
    const std::size_t n = m_parts.size();
    a.clear();
    index.clear();
    for (std::size_t p = 0; p < m_patterns.size(); ++p) {
        std::vector<double> col(n, 0.0);
        bool useful = false;
        for (std::size_t t = 0; t < n; ++t) {
            col[t] = std::min(m_patterns[p].count[t], residual[t]);
            useful = useful || col[t] > 0;
        }
        if (useful) {
            a.push_back(std::move(col));
            index.push_back(int(p));
        }
    }
    std::vector<double> d(n);
    for (std::size_t t = 0; t < n; ++t)
        d[t] = residual[t];
    return solveCover(a, d);
}

void PatternPlanner::prune(std::vector<std::vector<double>>& a, std::vector<int>& index, CoverSolution& lp)
{
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t p = 0; p < a.size(); ++p) {
        double worth = 0;
        for (std::size_t t = 0; t < a[p].size(); ++t)
            worth += a[p][t] * lp.y[t];
        order.push_back({lp.x[p] > 1e-9 ? -1.0 : 1 - worth, p});
    }
    std::stable_sort(order.begin(), order.end());
    order.resize(kPoolKept);
    std::sort(order.begin(), order.end(), [](const auto& l, const auto& r) { return l.second < r.second; });
    std::vector<Pattern> kept;
    std::vector<std::vector<double>> keptA;
    std::vector<double> keptX;
    std::vector<int> keptIndex;
    for (const auto& [slack, p] : order) {
        keptIndex.push_back(int(kept.size()));
        kept.push_back(std::move(m_patterns[index[p]]));
        keptA.push_back(std::move(a[p]));
        keptX.push_back(lp.x[p]);
    }
    m_patterns = std::move(kept);
    a = std::move(keptA);
    index = std::move(keptIndex);
    lp.x = std::move(keptX);
}

PatternPlanner::Pattern PatternPlanner::bestSheet(const std::vector<double>& y, double& worth, bool everyHeight)
{
    // The prices, and a trace of the area, so that the types the programme
    // prices at nothing still fill what room is left.
    const std::size_t n = m_parts.size();
    const BestStock& sheet = m_stock[0];
    const double sheetArea = std::max(kEps, sheet.length * sheet.width);
    std::vector<double> value(n);
    for (std::size_t t = 0; t < n; ++t)
        value[t] = y[t] + 1e-3 * m_parts[t].length * m_parts[t].width / sheetArea;
    m_filler.newPrices();
    SheetPlan plan;
    if (everyHeight) {
        // At the prices alone, so that the worth it bounds proves what the
        // counts need.
        double most = 0;
        plan = m_filler.fillEveryHeight(0, m_residual, y, &most);
        if (m_sheets.empty())
            prove(y, most);
    } else {
        plan = m_filler.fill(0, m_residual, value);
    }
    Pattern p;
    p.count.assign(n, 0);
    worth = 0;
    for (const Placed& q : plan.placed) {
        ++p.count[q.type];
        worth += y[q.type];
    }
    p.placed = std::move(plan.placed);
    return p;
}

// Whatever the patterns, no sheet is worth more than `most` at prices y, so
// the counts need sum(d*y)/most sheets (proved when `most` comes from the
// sheets of every height on an exact grid).
void PatternPlanner::prove(const std::vector<double>& y, double most)
{
    if (!m_filler.exactGrid() || !(most > kEps) || !std::isfinite(most))
        return;
    double need = 0;
    for (std::size_t t = 0; t < m_residual.size(); ++t)
        need += std::max(0, m_residual[t]) * std::max(0.0, y[t]);
    m_provenSheets = std::max(m_provenSheets, int(std::ceil(need / most - 1e-6)));
}

int PatternPlanner::proveByProgramme(int mostPatterns)
{
    if (m_failed || !m_sheets.empty() || !m_filler.everyHeightAffordable(0))
        return m_provenSheets;
    for (int k = 0; k < mostPatterns; ++k) {
        std::vector<std::vector<double>> a;
        std::vector<int> index;
        CoverSolution lp = programme(m_residual, a, index);
        if (!lp.ok)
            break;
        if (a.size() > kPoolMost)
            prune(a, index, lp);
        bool added = false;
        for (int pass = 0; pass < 2 && !added; ++pass) {
            double worthAtY = 0;
            Pattern p = bestSheet(lp.y, worthAtY, pass == 1);
            added = worthAtY > 1 + kGain && addPattern(std::move(p));
        }
        if (!added)
            break;
    }
    return m_provenSheets;
}

int PatternPlanner::bookCopies(int pattern, double used, int copies) const
{
    // Whole copies the counts left allow.
    const Pattern& p = m_patterns[std::size_t(pattern)];
    int most = std::numeric_limits<int>::max();
    for (std::size_t t = 0; t < p.count.size(); ++t)
        if (p.count[t] > 0)
            most = std::min(most, m_residual[t] / p.count[t]);
    // Up to the next whole book where the programme nearly uses it so often
    // and the counts allow it; else down to whole books; a pattern used less
    // than a book stays as the programme has it.
    const int up = (copies + m_book - 1) / m_book * m_book;
    if (up > copies && up <= most && up - used <= 0.5 * m_book)
        return up;
    if (copies >= m_book)
        return copies / m_book * m_book;
    return copies;
}

void PatternPlanner::fix(int pattern, int copies)
{
    const Pattern& p = m_patterns[pattern];
    for (int c = 0; c < copies; ++c) {
        std::vector<Placed> sheet;
        for (const Placed& q : p.placed)
            if (m_residual[q.type] > 0) {
                --m_residual[q.type];
                sheet.push_back(q);
            }
        if (sheet.empty())
            break;
        m_sheets.push_back(std::move(sheet));
    }
}

BestLayout PatternPlanner::layout() const
{
    // The sheets go to the stock rows in their order (rows of one size may
    // hold a few sheets each); pieces of sheets beyond the stock stay
    // unplaced.
    BestLayout out;
    out.unplaced.assign(m_parts.size(), 0);
    for (std::size_t t = 0; t < m_parts.size(); ++t)
        out.unplaced[t] = std::max(0, m_residual[t]);
    std::size_t row = 0;
    int usedOfRow = 0;
    for (const std::vector<Placed>& sheet : m_sheets) {
        while (row < m_stock.size() && usedOfRow >= m_stock[row].count) {
            ++row;
            usedOfRow = 0;
        }
        if (row == m_stock.size()) {
            for (const Placed& q : sheet)
                ++out.unplaced[q.type];
            continue;
        }
        ++usedOfRow;
        const int index = int(out.sheets.size());
        out.sheets.push_back(int(row));
        out.stockArea += m_stock[row].length * m_stock[row].width;
        for (const Placed& q : sheet)
            out.pieces.push_back({q.type, index, m_trim + q.x, m_trim + q.y, q.turned});
    }
    for (int u : out.unplaced)
        out.unplacedTotal += u;
    if (!out.sheets.empty()) {
        // The free band beyond the pieces of the last sheet, across it or along it.
        const BestStock& st = m_stock[out.sheets.back()];
        const double l = st.length - 2 * m_trim, w = st.width - 2 * m_trim;
        double farX = 0, farY = 0;
        for (const Placed& q : m_sheets[out.sheets.size() - 1]) {
            const BestPart& part = m_parts[q.type];
            farX = std::max(farX, q.x + (q.turned ? part.width : part.length));
            farY = std::max(farY, q.y + (q.turned ? part.length : part.width));
        }
        out.leftover = std::max(l * std::max(0.0, w - farY - m_kerf), std::max(0.0, l - farX - m_kerf) * w);
    }
    return out;
}

} // namespace sarnelo::cutting::detail
