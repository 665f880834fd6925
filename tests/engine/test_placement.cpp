// The genetic placement: the decoder on hand-worked layouts, the breeding
// scheme, and the layout check on many random runs.

#include "cut_engine.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace cut::test {
namespace {

// Builds an instance with only size, turning and id set; the remaining CutPart fields keep their
// defaults.
CutPart Part(double length, double width, bool mayTurn = false, int id = 0)
{
    CutPart p;
    p.length = length;
    p.width = width;
    p.mayTurn = mayTurn;
    p.partId = id;
    return p;
}

// Order is length, width, sheet key, then sheet number, matching kSheets in the entry tests.
CutSheet Sheet(double length, double width, int id, int no)
{
    return CutSheet{length, width, id, no};
}

// The two choices a gene holds: whether to cut across first, and whether to lay the part as given;
// false means turned.
struct GeneBits {
    bool crossFirst;
    bool asGiven;
};

// Gene i points at part i, so decoding places parts in the given order.
Chromosome MakeChromosome(const std::vector<GeneBits>& bits)
{
    Chromosome c;
    for (std::size_t i = 0; i < bits.size(); ++i)
        c.genes.push_back(Gene{bits[i].crossFirst, bits[i].asGiven, static_cast<std::int32_t>(i)});
    return c;
}

// Orientation 1 means as given, 0 means turned; x and y are -1 when the part is not placed.
struct Placement {
    double x;
    double y;
    int orientation;
    int sheetNo; // 0 = not placed
};

// The chromosomes the run's first draws make, in creation order.
std::vector<Chromosome> InitialPopulation(std::uint32_t seed, const std::vector<CutPart>& sortedParts, int size)
{
    CRandom random;
    random.Seed(seed);
    // The parts must be in the engine's order after sorting by area, or the replayed genes point
    // at the wrong parts.
    std::vector<Chromosome> population(static_cast<std::size_t>(size));
    for (Chromosome& c : population) {
        for (std::size_t i = 0; i < sortedParts.size(); ++i) {
            const int r1 = random.Next();
            const int r2 = random.Next();
            c.genes.push_back(Gene{(r1 & 1) != 0, sortedParts[i].mayTurn ? (r2 & 1) != 0 : true,
                                   static_cast<std::int32_t>(i)});
        }
    }
    return population;
}

bool SameGene(const Gene& a, const Gene& b)
{
    // Fitness is not compared, only the genes themselves.
    return a.crossFirst == b.crossFirst && a.asGiven == b.asGiven && a.partIndex == b.partIndex;
}

// Scoped seed: set on construction and cleared on destruction, so later tests do not inherit it.
class FixedSeed {
public:
    explicit FixedSeed(std::uint32_t seed) { SetFixedSeed(seed); }
    ~FixedSeed() { SetFixedSeed(std::nullopt); }
};

// A small mixed input: a few kinds, some of which may turn.
void FillSmallInput(CCutEngine& engine)
{
    engine.sheets = {Sheet(1000, 600, 11, 1), Sheet(1000, 600, 11, 2)};
    engine.parts = {Part(300, 200, true, 1), Part(300, 200, true, 1), Part(450, 120, false, 2),
                    Part(250, 250, true, 3), Part(700, 90, false, 4),  Part(120, 80, true, 5)};
    engine.trim = 5;
    engine.kerf = 4;
}

TEST(Decoder, LaysOutHandWorkedCases)
{
    const struct Case {
        const char* what;
        double trim;
        double kerf;
        std::vector<CutSheet> sheets;
        std::vector<CutPart> parts;
        std::vector<GeneBits> genes;
        std::vector<Placement> expected;
        // The fitness to expect.
        Fitness fitness; // pieces left out, sheets used, extent
    } cases[] = {
        {"crossing first leaves a strip above as long as the part", 0, 2, {Sheet(100, 50, 7, 1)},
         {Part(30, 20), Part(40, 25)}, {{true, true}, {true, true}},
         {{0, 0, 1, 1}, {32, 0, 1, 1}}, {0, 1, 30}},
        {"cutting along first leaves the whole length above", 0, 2, {Sheet(100, 50, 7, 1)},
         {Part(30, 20), Part(40, 25)}, {{false, true}, {true, true}},
         {{0, 0, 1, 1}, {0, 22, 1, 1}}, {0, 1, 40}},
        {"a part as large as the sheet less the trim; its remainders take nothing", 5, 3,
         {Sheet(100, 50, 7, 1)}, {Part(90, 40), Part(90, 40)}, {{true, true}, {true, true}},
         {{5, 5, 1, 1}, {-1, -1, 1, 0}}, {1, 1, 95}},
        {"a part that fits only turned and may not turn", 0, 0, {Sheet(100, 50, 7, 1)},
         {Part(40, 80, false)}, {{true, true}}, {{-1, -1, 1, 0}}, {1, 0, kUnplacedFitness}},
        {"a part that may turn and fits only turned is turned whatever its gene says", 0, 0,
         {Sheet(100, 50, 7, 1)}, {Part(40, 80, true)}, {{true, true}}, {{0, 0, 0, 1}}, {0, 1, 80}},
        {"a part turned by its gene", 0, 0, {Sheet(100, 50, 7, 1)},
         {Part(40, 80, true)}, {{true, false}}, {{0, 0, 0, 1}}, {0, 1, 80}},
        {"a part whose gene turns it but that fits only as given lies as given", 0, 0, {Sheet(100, 50, 7, 1)},
         {Part(80, 40, true)}, {{true, false}}, {{0, 0, 1, 1}}, {0, 1, 80}},
        {"a part that may turn but fits neither way is not placed and keeps its orientation", 0, 0,
         {Sheet(100, 50, 7, 1)}, {Part(120, 45, true)}, {{true, false}}, {{-1, -1, 1, 0}},
         {1, 0, kUnplacedFitness}},
        {"a rectangle too short as given takes the part turned", 0, 0, {Sheet(100, 50, 7, 1)},
         {Part(60, 30), Part(45, 35, true)}, {{true, true}, {true, false}},
         {{0, 0, 1, 1}, {60, 0, 0, 1}}, {0, 1, 60}},
        {"... also when the gene says as given", 0, 0, {Sheet(100, 50, 7, 1)},
         {Part(60, 30), Part(45, 35, true)}, {{true, true}, {true, true}},
         {{0, 0, 1, 1}, {60, 0, 0, 1}}, {0, 1, 60}},
        {"a part that fits only a free sheet turned goes there turned", 0, 0,
         {Sheet(100, 50, 7, 1), Sheet(60, 100, 8, 2)}, {Part(100, 50), Part(90, 55, true)},
         {{true, true}, {true, true}}, {{0, 0, 1, 1}, {0, 0, 0, 2}}, {0, 2, 100}},
        {"the first fit as given wins over a turned fit earlier in the list", 0, 0,
         {Sheet(50, 100, 7, 1), Sheet(100, 50, 8, 2)}, {Part(100, 50, true)}, {{true, true}},
         {{0, 0, 1, 2}}, {0, 1, 150}},
        {"evaluation strings the sheets out along x", 2, 1, {Sheet(10, 10, 7, 1), Sheet(100, 50, 8, 2)},
         {Part(50, 20)}, {{true, true}}, {{2, 2, 1, 2}}, {0, 1, 2 + 10 + 4 + 50}},
        {"without sheets nothing is placed", 0, 0, {}, {Part(10, 10)}, {{true, true}},
         {{-1, -1, 1, 0}}, {1, 0, kUnplacedFitness}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCutEngine engine;
        engine.trim = c.trim;
        engine.kerf = c.kerf;
        engine.sheets = c.sheets;
        engine.parts = c.parts;
        const Chromosome chromosome = MakeChromosome(c.genes);
        // Evaluation only scores the chromosome; Final writes positions into engine.parts and must
        // agree on the counts of parts left out and sheets used.
        const Fitness fitness = engine.Decode(chromosome, DecodeMode::Evaluation);
        EXPECT_EQ(fitness.unplaced, c.fitness.unplaced);
        EXPECT_EQ(fitness.sheetsUsed, c.fitness.sheetsUsed);
        EXPECT_DOUBLE_EQ(fitness.extent, c.fitness.extent);
        const Fitness final = engine.Decode(chromosome, DecodeMode::Final);
        EXPECT_EQ(final.unplaced, fitness.unplaced);
        EXPECT_EQ(final.sheetsUsed, fitness.sheetsUsed);
        ASSERT_EQ(engine.parts.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const CutPart& p = engine.parts[i];
            const Placement& e = c.expected[i];
            EXPECT_DOUBLE_EQ(p.x, e.x) << "part " << i;
            EXPECT_DOUBLE_EQ(p.y, e.y) << "part " << i;
            EXPECT_EQ(p.orientation, e.orientation) << "part " << i;
            EXPECT_EQ(p.sheetNo, e.sheetNo) << "part " << i;
            // The expected key is that of the sheet with the expected number; it stays 0 for an
            // unplaced part because no sheet is numbered 0.
            int sheetId = 0;
            for (const CutSheet& s : c.sheets)
                if (s.sheetNo == e.sheetNo)
                    sheetId = s.sheetId;
            EXPECT_EQ(p.sheetId, sheetId) << "part " << i;
        }
        EXPECT_TRUE(LayoutIsValid(engine.sheets, engine.parts, c.trim, c.kerf));
        EXPECT_TRUE(NoPieceLeftBesideAFreeSheet(engine.sheets, engine.parts, c.trim));
    }
}

// A 55 x 30 part cut across first leaves a strip 55 long above it, too short
// for the 100 x 16 part that follows; cut along first, it leaves the whole
// length. The extent prefers the first, which drops or displaces the long part.
std::vector<CutPart> LongPartAfterShortOne(bool withThird)
{
    // Areas 1650, 1600 and 1575 are already in descending order, so sorting by area leaves these
    // parts in place.
    std::vector<CutPart> parts = {Part(55, 30, false, 1), Part(100, 16, false, 2)};
    if (withThird)
        parts.push_back(Part(45, 35, false, 3));
    return parts;
}

TEST(Ranking, PiecesLeftOutFirstThenSheetsThenExtent)
{
    const struct {
        Fitness better;
        Fitness worse;
    } pairs[] = {
        {{0, 5, 900}, {1, 1, 10}},  // a piece left out outweighs four sheets
        {{0, 1, 900}, {0, 2, 10}},  // a sheet more outweighs any extent
        {{2, 3, 50}, {2, 3, 60}},   // the extent decides the rest
        {{1, 0, kUnplacedFitness}, {2, 0, kUnplacedFitness}},
    };
    for (const auto& p : pairs) {
        EXPECT_LT(p.better, p.worse);
        EXPECT_FALSE(p.worse < p.better);
    }

    // Decoded layouts: cut across first (the smaller extent) against cut along.
    const struct {
        const char* what;
        std::vector<CutSheet> sheets;
        std::vector<CutPart> parts;
        Fitness across;
        Fitness along;
    } cases[] = {
        {"placing every piece on two sheets beats leaving one out on one sheet",
         {Sheet(100, 50, 1, 1), Sheet(50, 40, 2, 2)}, LongPartAfterShortOne(true), {1, 1, 55}, {0, 2, 100}},
        {"one sheet beats two sheets with a smaller extent", {Sheet(100, 50, 1, 1), Sheet(100, 50, 1, 2)},
         LongPartAfterShortOne(false), {0, 2, 55}, {0, 1, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCutEngine engine;
        engine.sheets = c.sheets;
        engine.parts = c.parts;
        // Every gene cuts across first and lies as given; along differs only at gene 0.
        std::vector<GeneBits> across(c.parts.size(), GeneBits{true, true});
        std::vector<GeneBits> along = across;
        along[0].crossFirst = false;
        const Fitness a = engine.Decode(MakeChromosome(across), DecodeMode::Evaluation);
        const Fitness b = engine.Decode(MakeChromosome(along), DecodeMode::Evaluation);
        EXPECT_EQ(a, c.across);
        EXPECT_EQ(b, c.along);
        // In both cases cutting along first wins, although its extent is larger.
        EXPECT_LT(b, a);
    }
}

TEST(Search, HigherCoefficientsNeverKeepALayoutThatDropsAPiece)
{
    // Whenever the first population holds a layout that places every piece,
    // the search ends with one, however long it runs: before, the longer it
    // ran, the surer it found the dropping layout with the smaller extent.
    int checked = 0;
    for (const int coefficient : {2, 5, 10, 30}) {
        for (std::uint32_t s = 1; s <= 20; ++s) {
            SCOPED_TRACE("coefficient " + std::to_string(coefficient) + ", seed " + std::to_string(s));
            const FixedSeed seed(s);
            CCutEngine engine;
            engine.sheets = {Sheet(100, 50, 1, 1), Sheet(50, 40, 2, 2)};
            engine.parts = LongPartAfterShortOne(true);
            engine.populationSize = engine.generations = coefficient;
            const std::vector<Chromosome> initial = InitialPopulation(s, engine.parts, coefficient);
            // Seeds whose first population has no gene 0 cutting along first are skipped; this is
            // correct because these parts need no sorting.
            if (std::none_of(initial.begin(), initial.end(),
                             [](const Chromosome& c) { return !c.genes[0].crossFirst; }))
                continue;
            ++checked;
            engine.Place();
            // No part left out and two sheets used, the layout found by cutting along first.
            EXPECT_EQ(CountLayout(engine.parts), (LayoutCounts{0, 2}));
            EXPECT_EQ(engine.population[0].fitness.unplaced, 0);
        }
    }
    // Requires most of the 80 seed and coefficient pairs to be checked, so the skip cannot
    // silently remove the test.
    EXPECT_GT(checked, 70);
}

TEST(Search, CoefficientTenNeverDoesWorseThanOne)
{
    // The first chromosome of a population of ten is the single chromosome of
    // a population of one with the same seed, and the best never gets worse:
    // more search leaves out no more pieces and, as many left out, uses no
    // more sheets.
    for (std::uint32_t s = 1; s <= 30; ++s) {
        SCOPED_TRACE("seed " + std::to_string(s));
        std::mt19937 rng(s);
        const auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        CCutEngine input;
        input.trim = 10;
        input.kerf = 4;
        for (int k = 0; k < 6; ++k)
            input.sheets.push_back(Sheet(1000, 600, 5, k + 1));
        // Between 3 and 15 random kinds, each repeated 1 to 4 times; the turning flag is random.
        for (int k = uniform(3, 15); k > 0; --k) {
            const CutPart part = Part(uniform(50, 900), uniform(50, 560), uniform(0, 1) == 1, k);
            for (int c = uniform(1, 4); c > 0; --c)
                input.parts.push_back(part);
        }
        LayoutCounts counts[2];
        for (const int coefficient : {1, 10}) {
            const FixedSeed seed(s);
            CCutEngine engine;
            engine.trim = input.trim;
            engine.kerf = input.kerf;
            engine.sheets = input.sheets;
            engine.parts = input.parts;
            engine.populationSize = engine.generations = coefficient;
            engine.Place();
            // Index 0 holds the result for coefficient 1 and index 1 for coefficient 10.
            counts[coefficient == 10] = CountLayout(engine.parts);
            EXPECT_TRUE(NoPieceLeftBesideAFreeSheet(engine.sheets, engine.parts, engine.trim));
        }
        EXPECT_LE(counts[1], counts[0]);
    }
}

TEST(Search, DrawsOneNumberPerCrossoverAndMutation)
{
    // Population sizes with the crossovers and mutations of one generation:
    // pairs k, k+1 for even k below size/2; mutants from size/2 to 3*size/4-1.
    const struct {
        int size;
        int crossovers;
        int mutations;
    } cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 1}, {4, 1, 1}, {10, 3, 2}, {11, 3, 3}};
    const FixedSeed seed(99);
    const int generations = 3;
    for (const auto& c : cases) {
        CCutEngine engine;
        FillSmallInput(engine);
        engine.populationSize = c.size;
        engine.generations = generations;
        engine.Place();

        const int n = static_cast<int>(engine.parts.size());
        CRandom expected;
        expected.Seed(99);
        const int draws = c.size * 2 * n + generations * (c.crossovers + c.mutations);
        for (int i = 0; i < draws; ++i)
            expected.Next();
        // Three numbers are compared so that a chance equality of one draw cannot pass.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(engine.random.Next(), expected.Next()) << "population " << c.size;
        EXPECT_EQ(engine.population.size(), static_cast<std::size_t>(c.size));
        EXPECT_TRUE(LayoutIsValid(engine.sheets, engine.parts, engine.trim, engine.kerf));
    }
}

TEST(Search, OneGenerationOfTenBreedsFromTheBestAndMutatesTheMiddle)
{
    // Of ten chromosomes sorted by fitness, pairs 0-1, 2-3 and 4-5 breed the
    // children that replace 7, 8 and 9, then 5 and 6 are mutated; 0 to 4 stay.
    for (const std::uint32_t s : {11u, 12u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(s));
        const FixedSeed seed(s);
        CCutEngine engine;
        std::mt19937 rng(s);
        engine.sheets = {Sheet(900, 700, 1, 1), Sheet(900, 700, 1, 2)};
        for (int i = 0; i < 12; ++i)
            engine.parts.push_back(Part(std::uniform_int_distribution<int>(50, 400)(rng),
                                        std::uniform_int_distribution<int>(50, 300)(rng), i % 2 == 0, i));
        engine.kerf = 3;
        engine.populationSize = 10;
        engine.generations = 1;
        engine.Place();

        const std::size_t n = engine.parts.size();
        // engine.parts is already sorted by area after Place, which is the order the replayed
        // genes must follow.
        std::vector<Chromosome> sorted = InitialPopulation(s, engine.parts, 10);
        CCutEngine check;
        check.sheets = engine.sheets;
        check.parts = engine.parts;
        check.kerf = engine.kerf;
        for (Chromosome& c : sorted)
            c.fitness = check.Decode(c, DecodeMode::Evaluation);
        // A stable sort keeps creation order among equal fitness values, which the expected set
        // relies on.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Chromosome& a, const Chromosome& b) { return a.fitness < b.fitness; });

        CRandom random;
        random.Seed(s);
        // Skips the initial population's 2 × n × 10 draws so the next draw is the first
        // crossover's.
        for (std::size_t i = 0; i < 2 * n * 10; ++i)
            random.Next();
        std::vector<Chromosome> expected(sorted.begin(), sorted.begin() + 7);
        for (int k = 0; k < 5; k += 2) {
            // For example, a draw of kMax/2 with n = 12 cuts at 6: genes 0 to 5 come from the
            // better parent and the rest from the other.
            const std::size_t cutPoint = static_cast<std::size_t>(random.Next()) * n / CRandom::kMax;
            Chromosome child;
            for (std::size_t i = 0; i < n; ++i)
                child.genes.push_back(i < cutPoint ? sorted[k].genes[i] : sorted[k + 1].genes[i]);
            expected.push_back(child);
        }
        for (int m = 5; m <= 6; ++m) {
            // The drawn index spans 0 to n-2; crossFirst always flips, while asGiven flips only
            // for a part that may turn and is otherwise forced as given.
            const std::size_t j = static_cast<std::size_t>(random.Next()) * (n - 1) / CRandom::kMax;
            Gene& g = expected[m].genes[j];
            g.crossFirst = !g.crossFirst;
            g.asGiven = engine.parts[j].mayTurn ? !g.asGiven : true;
        }

        // The engine re-sorts its population, so the expected set is matched without regard to
        // order; used stops one chromosome matching two expected ones.
        std::vector<bool> used(engine.population.size(), false);
        for (std::size_t e = 0; e < expected.size(); ++e) {
            bool found = false;
            for (std::size_t a = 0; a < engine.population.size() && !found; ++a) {
                if (used[a])
                    continue;
                const auto& genes = engine.population[a].genes;
                found = std::equal(genes.begin(), genes.end(), expected[e].genes.begin(), expected[e].genes.end(),
                                   SameGene);
                used[a] = found;
            }
            EXPECT_TRUE(found) << "expected chromosome " << e << " is not in the population";
        }
        EXPECT_TRUE(LayoutIsValid(engine.sheets, engine.parts, engine.trim, engine.kerf));
    }
}

TEST(Search, PopulationOfOneKeepsItsRandomChromosome)
{
    const FixedSeed seed(1234);
    CCutEngine engine;
    FillSmallInput(engine);
    // With one chromosome there are neither crossovers nor mutations, so five generations leave
    // the initial chromosome unchanged.
    engine.populationSize = 1;
    engine.generations = 5;
    engine.Place();

    const std::vector<Chromosome> initial = InitialPopulation(1234, engine.parts, 1);
    ASSERT_EQ(engine.population.size(), 1u);
    ASSERT_EQ(engine.population[0].genes.size(), initial[0].genes.size());
    for (std::size_t i = 0; i < initial[0].genes.size(); ++i)
        EXPECT_TRUE(SameGene(engine.population[0].genes[i], initial[0].genes[i])) << "gene " << i;

    CCutEngine check;
    check.sheets = engine.sheets;
    check.parts = engine.parts;
    check.trim = engine.trim;
    check.kerf = engine.kerf;
    // The final layout must be exactly the one decoded from that chromosome.
    check.Decode(initial[0], DecodeMode::Final);
    for (std::size_t i = 0; i < engine.parts.size(); ++i) {
        EXPECT_EQ(engine.parts[i].x, check.parts[i].x);
        EXPECT_EQ(engine.parts[i].y, check.parts[i].y);
        EXPECT_EQ(engine.parts[i].sheetNo, check.parts[i].sheetNo);
    }
    EXPECT_TRUE(LayoutIsValid(engine.sheets, engine.parts, engine.trim, engine.kerf));
}

TEST(Search, PopulationOfTwoOnlyRecombinesItsTwoChromosomes)
{
    for (const std::uint32_t s : {3u, 17u, 256u}) {
        const FixedSeed seed(s);
        CCutEngine engine;
        FillSmallInput(engine);
        // Size 2 gives one crossover (k = 0) and no mutants, since 3*2/4 - 2/2 = 0.
        engine.populationSize = 2;
        engine.generations = 8;
        engine.Place();

        // Nothing is mutated: every gene is, at its place, one of the two first ones.
        const std::vector<Chromosome> initial = InitialPopulation(s, engine.parts, 2);
        for (const Chromosome& c : engine.population) {
            ASSERT_EQ(c.genes.size(), engine.parts.size());
            for (std::size_t i = 0; i < c.genes.size(); ++i)
                EXPECT_TRUE(SameGene(c.genes[i], initial[0].genes[i]) || SameGene(c.genes[i], initial[1].genes[i]))
                    << "seed " << s << " gene " << i;
        }
        // The population stays sorted with the better chromosome first.
        EXPECT_LE(engine.population[0].fitness, engine.population[1].fitness);
        EXPECT_TRUE(LayoutIsValid(engine.sheets, engine.parts, engine.trim, engine.kerf));
    }
}

TEST(Search, BestFitnessNeverGetsWorse)
{
    for (const std::uint32_t s : {1u, 2u, 3u, 4u, 5u}) {
        const FixedSeed seed(s);
        CCutEngine engine;
        FillSmallInput(engine);
        engine.Place();

        CCutEngine check;
        check.sheets = engine.sheets;
        check.parts = engine.parts;
        check.trim = engine.trim;
        check.kerf = engine.kerf;
        // Starts worse than any real fitness, so the first decoded chromosome replaces it.
        Fitness firstBest{std::numeric_limits<std::int32_t>::max(), 0, kUnplacedFitness};
        for (const Chromosome& c : InitialPopulation(s, engine.parts, 10))
            firstBest = std::min(firstBest, check.Decode(c, DecodeMode::Evaluation));

        ASSERT_EQ(engine.population.size(), 10u);
        // The best after the run is no worse than the best of the first population, and the
        // population is sorted.
        EXPECT_LE(engine.population[0].fitness, firstBest) << "seed " << s;
        for (std::size_t i = 1; i < engine.population.size(); ++i)
            EXPECT_LE(engine.population[i - 1].fitness, engine.population[i].fitness);
        // The stored fitness must be the same as a fresh decode.
        EXPECT_EQ(check.Decode(engine.population[0], DecodeMode::Evaluation), engine.population[0].fitness);
        EXPECT_TRUE(LayoutIsValid(engine.sheets, engine.parts, engine.trim, engine.kerf));
    }
}

TEST(Search, SortsPartsByAreaAndRepeatsWithTheSameSeed)
{
    const FixedSeed seed(42);
    CCutEngine first;
    FillSmallInput(first);
    first.Place();
    // Parts are in non-increasing area order after Place.
    for (std::size_t i = 1; i < first.parts.size(); ++i)
        EXPECT_GE(first.parts[i - 1].length * first.parts[i - 1].width, first.parts[i].length * first.parts[i].width);

    CCutEngine second;
    FillSmallInput(second);
    second.Place();
    for (std::size_t i = 0; i < first.parts.size(); ++i) {
        EXPECT_EQ(first.parts[i].partId, second.parts[i].partId);
        EXPECT_EQ(first.parts[i].x, second.parts[i].x);
        EXPECT_EQ(first.parts[i].y, second.parts[i].y);
        EXPECT_EQ(first.parts[i].orientation, second.parts[i].orientation);
        EXPECT_EQ(first.parts[i].sheetNo, second.parts[i].sheetNo);
    }
}

TEST(Search, RunsWithoutPartsOrWithoutSheets)
{
    const FixedSeed seed(5);
    CCutEngine noParts;
    noParts.sheets = {Sheet(100, 100, 1, 1)};
    noParts.Place();
    // Without parts the population still has its default size of ten, with empty chromosomes that
    // place nothing.
    ASSERT_EQ(noParts.population.size(), 10u);
    for (const Chromosome& c : noParts.population) {
        EXPECT_TRUE(c.genes.empty());
        EXPECT_EQ(c.fitness, (Fitness{0, 0, kUnplacedFitness}));
    }
    Chromosome empty;
    // Mutating an empty chromosome must leave it as it is.
    noParts.Mutate(empty);
    EXPECT_TRUE(empty.genes.empty());

    CCutEngine noSheets;
    noSheets.parts = {Part(10, 10, true, 1), Part(20, 5, false, 2)};
    noSheets.Place();
    for (const Chromosome& c : noSheets.population)
        EXPECT_EQ(c.fitness, (Fitness{2, 0, kUnplacedFitness}));
    for (const CutPart& p : noSheets.parts) {
        EXPECT_EQ(p.sheetNo, 0);
        EXPECT_EQ(p.x, -1);
    }
    EXPECT_TRUE(LayoutIsValid(noSheets.sheets, noSheets.parts, 0, 0));
}

TEST(Search, CrossoverJoinsAHeadOfTheFirstToATailOfTheSecond)
{
    CCutEngine engine;
    const std::size_t n = 40;
    Chromosome first;
    Chromosome second;
    for (std::size_t i = 0; i < n; ++i) {
        first.genes.push_back(Gene{true, true, static_cast<std::int32_t>(i)});
        // The second parent's indexes start at 1000, so each gene in the child shows which parent
        // it came from.
        second.genes.push_back(Gene{false, false, static_cast<std::int32_t>(1000 + i)});
    }
    for (std::uint32_t s = 1; s <= 20; ++s) {
        // The engine and a separate generator seeded alike give the same first draw, which
        // predicts the cut point.
        engine.random.Seed(s);
        CRandom draw;
        draw.Seed(s);
        const std::size_t cutPoint = static_cast<std::size_t>(draw.Next()) * n / CRandom::kMax;
        const Chromosome child = engine.Crossover(first, second);
        ASSERT_EQ(child.genes.size(), n);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_TRUE(SameGene(child.genes[i], i < cutPoint ? first.genes[i] : second.genes[i]))
                << "seed " << s << " gene " << i;
    }
}

TEST(Search, MutationChangesOneGeneAndNeverTurnsAFixedPart)
{
    for (const bool mayTurn : {false, true}) {
        CCutEngine engine;
        engine.parts.assign(25, Part(10, 5, mayTurn));
        Chromosome original;
        for (int i = 0; i < 25; ++i)
            original.genes.push_back(Gene{i % 2 == 0, true, i});
        for (std::uint32_t s = 1; s <= 20; ++s) {
            engine.random.Seed(s);
            Chromosome c = original;
            engine.Mutate(c);
            int changed = 0;
            for (std::size_t i = 0; i < c.genes.size(); ++i) {
                if (c.genes[i].crossFirst == original.genes[i].crossFirst) {
                    EXPECT_EQ(c.genes[i].asGiven, original.genes[i].asGiven);
                    continue;
                }
                ++changed;
                // A part that may turn is turned by the mutated gene; a fixed part stays as given.
                EXPECT_EQ(c.genes[i].asGiven, !mayTurn) << "gene " << i;
            }
            EXPECT_EQ(changed, 1) << "seed " << s;
        }
    }
}

TEST(Search, RandomRunsGiveValidLayouts)
{
    for (std::uint32_t s = 1; s <= 40; ++s) {
        SCOPED_TRACE("seed " + std::to_string(s));
        std::mt19937 rng(s);
        const auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const FixedSeed seed(s);
        CCutEngine engine;
        // Trim is one of 0, 2.5, 5 or 7.5 and kerf one of 0 to 6 in steps of 1.5.
        engine.trim = uniform(0, 3) * 2.5;
        engine.kerf = uniform(0, 4) * 1.5;
        engine.populationSize = engine.generations = uniform(1, 12);
        int sheetNo = 0;
        for (int k = uniform(1, 3); k > 0; --k) {
            const CutSheet sheet = Sheet(uniform(300, 1200), uniform(200, 800), uniform(1, 99), 0);
            for (int c = uniform(1, 3); c > 0; --c) {
                engine.sheets.push_back(sheet);
                // Sheets are numbered from 1 in a single sequence across every kind.
                engine.sheets.back().sheetNo = ++sheetNo;
            }
        }
        for (int k = uniform(1, 30); k > 0; --k) {
            const CutPart part = Part(uniform(10, 500), uniform(10, 400), uniform(0, 1) == 1, k);
            for (int c = uniform(1, 4); c > 0; --c)
                engine.parts.push_back(part);
        }
        const std::size_t instances = engine.parts.size();
        engine.Place();
        // Place may reorder the parts but must keep every instance.
        ASSERT_EQ(engine.parts.size(), instances);
        EXPECT_TRUE(LayoutIsValid(engine.sheets, engine.parts, engine.trim, engine.kerf));
        EXPECT_TRUE(NoPieceLeftBesideAFreeSheet(engine.sheets, engine.parts, engine.trim));
    }
}

} // namespace
} // namespace cut::test
