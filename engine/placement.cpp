// The genetic placement: a fixed part order (largest area first), two random
// bits per part, and a first-fit guillotine decoder that turns the bits into
// a layout. Layouts are ranked by the pieces they leave out, then by the
// sheets they use, then by how far the first cuts reach along the sheets.

#include "cut_engine.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cut {
namespace {

double AreaKey(const CutPart& p)
{
    const double area = p.length * p.width;
    return std::isnan(area) ? -std::numeric_limits<double>::infinity() : area;
}

} // namespace

void CCutEngine::Place()
{
    // The order among parts of equal area is free; a stable sort keeps the
    // order of the table, so that one seed gives one layout everywhere.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const CutPart& a, const CutPart& b) { return AreaKey(a) > AreaKey(b); });

    random.Seed(RunSeed());

    const std::int64_t size = std::max(populationSize, 1);
    const int rounds = std::max(generations, 0);
    const std::size_t n = parts.size();

    population.assign(static_cast<std::size_t>(size), Chromosome{});
    for (Chromosome& c : population) {
        c.genes.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const int r1 = random.Next();
            const int r2 = random.Next();
            Gene& g = c.genes[i];
            g.crossFirst = (r1 & 1) != 0;
            g.asGiven = parts[i].mayTurn ? (r2 & 1) != 0 : true;
            g.partIndex = static_cast<std::int32_t>(i);
        }
    }

    // Only chromosomes changed since their last evaluation are decoded again:
    // the decoder depends on the genes alone.
    std::vector<char> stale(population.size(), 1);
    EvaluatePopulation(stale);

    for (int round = 0; round < rounds; ++round) {
        for (std::int64_t k = 0; k < size / 2; k += 2) {
            Chromosome child = Crossover(population[k], population[k + 1]);
            const std::int64_t target = 3 * size / 4 + k / 2;
            population[target].genes = std::move(child.genes);
            stale[target] = 1;
        }
        for (std::int64_t i = size / 2; i < 3 * size / 4; ++i) {
            Mutate(population[i]);
            stale[i] = 1;
        }
        EvaluatePopulation(stale);
    }

    Decode(population[0], DecodeMode::Final);
}

void CCutEngine::EvaluatePopulation(std::vector<char>& stale)
{
    for (std::size_t i = 0; i < population.size(); ++i) {
        if (stale[i]) {
            population[i].fitness = Decode(population[i], DecodeMode::Evaluation);
            stale[i] = 0;
        }
    }
    // Fewest pieces left out first, then fewest sheets, then the smallest
    // extent; equal fitness keeps its current order (any order would do).
    std::stable_sort(population.begin(), population.end(),
                     [](const Chromosome& a, const Chromosome& b) { return a.fitness < b.fitness; });
}

Chromosome CCutEngine::Crossover(const Chromosome& first, const Chromosome& second)
{
    const std::int64_t n = static_cast<std::int64_t>(first.genes.size());
    const std::int64_t r = random.Next();
    const std::int64_t cutPoint = (r * n) / CRandom::kMax;

    Chromosome child;
    child.genes.reserve(first.genes.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const bool fromFirst = i < cutPoint || i >= static_cast<std::int64_t>(second.genes.size());
        child.genes.push_back(fromFirst ? first.genes[i] : second.genes[i]);
    }
    return child;
}

void CCutEngine::Mutate(Chromosome& chromosome)
{
    const std::int64_t n = static_cast<std::int64_t>(chromosome.genes.size());
    const std::int64_t r = random.Next();
    if (n == 0)
        return;
    const std::int64_t j = (r * (n - 1)) / CRandom::kMax;
    Gene& g = chromosome.genes[j];
    g.crossFirst = !g.crossFirst;
    const bool mayTurn = j < static_cast<std::int64_t>(parts.size()) && parts[j].mayTurn;
    g.asGiven = mayTurn ? !g.asGiven : true;
}

Fitness CCutEngine::Decode(const Chromosome& chromosome, DecodeMode mode)
{
    const bool final = mode == DecodeMode::Final;
    const std::size_t n = std::min(parts.size(), chromosome.genes.size());

    // A rectangle shorter or narrower than every part still to come can never
    // take one: it is left out of the list. The first rectangle that fits is
    // the same with or without it, so the layout does not change.
    constexpr double inf = std::numeric_limits<double>::infinity();
    m_minAlongX.assign(n + 1, inf);
    m_minAlongY.assign(n + 1, inf);
    for (std::size_t i = n; i-- > 0;) {
        const CutPart& p = parts[i];
        double ax = p.mayTurn ? std::min(p.length, p.width) : p.length;
        double ay = p.mayTurn ? std::min(p.length, p.width) : p.width;
        if (std::isnan(p.length) || std::isnan(p.width))
            ax = ay = inf; // never fits anywhere
        m_minAlongX[i] = std::min(m_minAlongX[i + 1], ax);
        m_minAlongY[i] = std::min(m_minAlongY[i + 1], ay);
    }
    const auto usable = [this](const FreeRect& r, std::size_t from) {
        return r.length >= m_minAlongX[from] && r.width >= m_minAlongY[from];
    };

    m_rects.clear();
    m_next.clear();
    m_sheetUsed.assign(sheets.size(), 0);
    int head = -1;
    int tail = -1;
    double x = trim;
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        const CutSheet& s = sheets[k];
        FreeRect r;
        r.length = s.length - 2 * trim;
        r.width = s.width - 2 * trim;
        r.x = final ? trim : x;
        r.y = trim;
        r.sheetId = s.sheetId;
        r.sheetNo = s.sheetNo;
        r.sheetIndex = static_cast<std::int32_t>(k);
        x = x + s.length + 2 * trim;
        if (!usable(r, 0))
            continue;
        m_rects.push_back(r);
        m_next.push_back(-1);
        const int node = static_cast<int>(m_rects.size()) - 1;
        (tail < 0 ? head : m_next[tail]) = node;
        tail = node;
    }

    // The first rectangle of the list that takes an A x B piece (A along x),
    // or -1; PREV is the node before it (-1 at the head).
    const auto firstFit = [&](double a, double b, int& prev) {
        prev = -1;
        int node = head;
        while (node >= 0 && !(a <= m_rects[node].length && b <= m_rects[node].width)) {
            prev = node;
            node = m_next[node];
        }
        return node;
    };

    Fitness fitness;
    for (std::size_t i = 0; i < n; ++i) {
        CutPart& part = parts[i];
        const Gene& gene = chromosome.genes[i];
        bool asGiven = gene.asGiven || !part.mayTurn;
        double a = asGiven ? part.length : part.width; // along x
        double b = asGiven ? part.width : part.length; // along y

        int prev = -1;
        int node = firstFit(a, b, prev);
        // The gene only prefers an orientation: a part that may turn and fits
        // nowhere as the gene lays it is tried the other way before it is
        // given up. Otherwise a turnable part is dropped while a sheet that
        // takes it turned stays free.
        if (node < 0 && part.mayTurn && a != b) {
            asGiven = !asGiven;
            std::swap(a, b);
            node = firstFit(a, b, prev);
        }
        if (node < 0) {
            ++fitness.unplaced;
            if (final) {
                part.x = -1;
                part.y = -1;
                part.sheetId = 0;
                part.sheetNo = 0;
            }
            continue;
        }

        const FreeRect r = m_rects[node];
        FreeRect upper = r;
        upper.length = gene.crossFirst ? a : r.length;
        upper.width = r.width - b - kerf;
        upper.x = r.x;
        upper.y = r.y + b + kerf;
        FreeRect right = r;
        right.length = r.length - a - kerf;
        right.width = gene.crossFirst ? r.width : b;
        right.x = r.x + a + kerf;
        right.y = r.y;

        fitness.extent = std::min(fitness.extent, upper.x + upper.length);
        if (!m_sheetUsed[static_cast<std::size_t>(r.sheetIndex)]) {
            m_sheetUsed[static_cast<std::size_t>(r.sheetIndex)] = 1;
            ++fitness.sheetsUsed;
        }

        if (final) {
            part.x = r.x;
            part.y = r.y;
            part.orientation = asGiven ? 1 : 0;
            part.sheetId = r.sheetId;
            part.sheetNo = r.sheetNo;
        }

        // The upper remainder takes R's place, the right one follows it.
        const bool keepUpper = usable(upper, i + 1);
        const bool keepRight = usable(right, i + 1);
        if (keepUpper && keepRight) {
            m_rects[node] = upper;
            m_rects.push_back(right);
            m_next.push_back(m_next[node]);
            m_next[node] = static_cast<int>(m_rects.size()) - 1;
        } else if (keepUpper || keepRight) {
            m_rects[node] = keepUpper ? upper : right;
        } else {
            (prev < 0 ? head : m_next[prev]) = m_next[node];
        }
    }
    return fitness;
}

} // namespace cut
