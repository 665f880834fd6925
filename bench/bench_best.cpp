// The best-yield engine on the kit, budget by budget, beside the reference
// optimiser's figures of the kit's README (same machine kind, both cores).

#include "bench_best.h"

#include "cutting/LayoutChecker.h"
#include "cutting/SawCycles.h"
#include "cutting/best_columns.h"
#include "cutting/best_engine.h"

#if defined(_WIN32)
#  include <windows.h>
#  include <psapi.h>
#else
#  include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace sarnelo::bench {

namespace {

// The largest resident size of this process so far, in megabytes.
double peakMemoryMegabytes()
{
#if defined(_WIN32)
    // GetProcessMemoryInfo fills the counters; if it fails, the function reports 0 megabytes
    // rather than a partial figure.
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    // PeakWorkingSetSize is in bytes, so dividing by 1024 twice gives megabytes.
    return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is given in kilobytes, so one division by 1024 gives megabytes.
    return usage.ru_maxrss / 1024.0;
#endif
}

using namespace sarnelo::cutting;

// Reference sheet counts of one instance: printBestTable uses oneSecond for budgets under 10 s and
// tenSeconds for budgets of 10 s or more.
struct Reference {
    int oneSecond, tenSeconds;
};

// "Reference runs with fixed budgets" of the kit's README: PS 1 s and 10 s bins.
const std::map<std::string, Reference>& references()
{
    // Built once on the first call and shared after that; printBestTable skips any instance whose
    // name is not a key here.
    static const std::map<std::string, Reference> r = {
        {"furn_bookcase_oak", {1, 1}},       {"furn_desk_oak", {1, 1}},
        {"bw_c01_n20_01", {7, 7}},           {"bw_c03_n20_01", {5, 5}},
        {"mv_c07_n20_01", {5, 5}},           {"mv_c10_n20_01", {6, 6}},
        {"bw_c01_n100_01", {28, 28}},        {"bw_c05_n100_01", {24, 24}},
        {"mv_c08_n100_01", {24, 24}},        {"mv_c10_n100_01", {15, 14}},
        {"furn_kitchen_carcass_white", {6, 6}}, {"furn_kitchen_fronts_oak_x4", {10, 10}},
        {"furn_wardrobes_oak_x12", {23, 23}}, {"atp35", {8, 8}},
        {"atp30", {9, 8}},                   {"imahori_ASX", {54, 54}},
        {"roadef2018_B2_nodefects", {18, 17}}, {"imahori_BSX", {77, 74}},
        {"gcut12d", {700, 672}},             {"furn_block_large_oak", {125, 124}},
        {"imahori_ALZZ", {111, 110}},        {"furn_block_xl_walnut", {329, 327}},
        {"imahori_DLZZ", {313, 309}},
    };
    return r;
}

// Appends the instance's part and stock rows to the engine's lists, each with a 1-based id taken
// from its row index. When the instance has no stock rows, one stock row of the instance's sheet
// size is made with as many sheets as there are pieces, so every piece could have a sheet of its
// own. Part rows with counts 3 and 5 give one stock row of 8 sheets.
void lists(const Instance& inst, std::vector<BestPart>& parts, std::vector<BestStock>& stock)
{
    int pieces = 0;
    for (std::size_t i = 0; i < inst.parts.size(); ++i) {
        parts.push_back({inst.parts[i].length, inst.parts[i].width, inst.parts[i].count, inst.parts[i].mayTurn,
                         std::int64_t(i) + 1});
        pieces += inst.parts[i].count;
    }
    if (inst.stock.empty())
        stock.push_back({inst.sheetLength, inst.sheetWidth, pieces, 1});
    for (std::size_t i = 0; i < inst.stock.size(); ++i)
        stock.push_back({inst.stock[i].length, inst.stock[i].width, inst.stock[i].count, std::int64_t(i) + 1});
}

// The table counts saw cycles in books of three sheets (chipboard on most
// panel saws), whatever book the engine was given.
constexpr int kCountedBook = 3;

// Figures of one engine run. They hold the sheets used, the distinct layouts, the saw cycles
// counted in books of kCountedBook and the pieces left unplaced. They also hold the seconds until
// the best layout was found, the sheet count the engine proved, and the checker's fault text; the
// run is valid only when that text is empty.
struct Figures {
    int sheets = 0;
    int layouts = 0;
    long long cycles = 0;
    int unplaced = 0;
    double toBest = 0;
    int proven = 0;
    bool valid = false;
    std::string fault;
};

// Runs the engine once with the instance's kerf and trim, the given budget and book. It then
// counts the layouts and cycles, and checks the layout against the same lists and settings.
Figures runBest(const Instance& inst, double budget, int book)
{
    std::vector<BestPart> parts;
    std::vector<BestStock> stock;
    lists(inst, parts, stock);
    BestSettings s;
    s.kerf = inst.kerf;
    s.trim = inst.trim;
    s.timeLimit = budget;
    s.book = book;
    const BestLayout l = BestCut(parts, stock, s);
    Figures f;
    f.sheets = int(l.sheets.size());
    // Cycles are counted with kCountedBook, not with the book the engine got, so rows laid out for
    // different books stay comparable.
    const LayoutCount count = countLayouts(l, parts, stock);
    f.layouts = count.layouts();
    f.cycles = count.cycles(kCountedBook);
    f.unplaced = l.unplacedTotal;
    f.toBest = l.secondsToBest;
    f.proven = l.provenSheets;
    // An empty string means the layout passed; otherwise the text is printed after INVALID in the
    // table.
    f.fault = checkLayout(parts, stock, s, l);
    f.valid = f.fault.empty();
    return f;
}

} // namespace

// Prints a markdown table with one row per instance that has a reference entry: five columns per
// budget, then the largest proven sheet count over all budgets. Totals and one summary sentence
// per budget follow. Each budget runs the engine afresh, so the table takes about the sum of the
// budgets for every instance.
void printBestTable(const std::vector<Instance>& instances, const std::vector<double>& budgets, bool withOrder,
                    int book)
{
    std::printf("\nMethod 4 (best yield), engine alone, both cores, the engine's book %d sheets, cycles counted in "
                "books of %d; every layout checked (inside the trim, kerf, grain, three guillotine stages, counts)\n\n",
                book, kCountedBook);
    std::printf("| instance | bound |");
    for (double b : budgets)
        std::printf(" %g s sheets | layouts | cycles | PS %g s | %g s to best |", b, b, b);
    std::printf(" proved |\n|---|---:|");
    for (std::size_t i = 0; i < budgets.size(); ++i)
        std::printf("---:|---:|---:|---:|---:|");
    std::printf("---:|\n");
    // Accumulators indexed like budgets: the sheets, the reference sheets, the instances above the
    // reference, the cycles, the fewest cycles the sheets allow, and the layouts.
    std::vector<int> total(budgets.size(), 0), refTotal(budgets.size(), 0), above(budgets.size(), 0);
    std::vector<long long> cycles(budgets.size(), 0), fewest(budgets.size(), 0);
    std::vector<int> layouts(budgets.size(), 0);
    for (const Instance& inst : instances) {
        const auto ref = references().find(inst.name);
        if (ref == references().end())
            continue;
        // An instance without a positive bound shows a dash.
        std::printf("| %s | %s |", inst.name.c_str(), inst.bound > 0 ? std::to_string(inst.bound).c_str() : "–");
        int proven = 0;
        for (std::size_t i = 0; i < budgets.size(); ++i) {
            const Figures f = runBest(inst, budgets[i], book);
            proven = std::max(proven, f.proven);
            // A 5 s budget is compared with the 1 s reference, and a 10 s or 30 s budget with the
            // 10 s reference.
            const int r = budgets[i] >= 10 ? ref->second.tenSeconds : ref->second.oneSecond;
            total[i] += f.sheets;
            refTotal[i] += r;
            above[i] += f.sheets > r ? 1 : 0;
            layouts[i] += f.layouts;
            cycles[i] += f.cycles;
            // A run needs at least its sheets divided by the book, rounded up: 7 sheets in books
            // of 3 need 3 cycles. The summary reports the cycles above this sum.
            fewest[i] += (f.sheets + kCountedBook - 1) / kCountedBook;
            std::printf(" %d%s%s | %d | %lld | %d | %.2f |", f.sheets, f.unplaced ? " (unplaced!)" : "",
                        f.valid ? "" : (" INVALID: " + f.fault).c_str(), f.layouts, f.cycles, r, f.toBest);
            // Flushing after each cell shows progress while long budgets run.
            std::fflush(stdout);
        }
        std::printf(" %s |\n", proven > 0 ? std::to_string(proven).c_str() : "–");
    }
    std::printf("| **total** | |");
    for (std::size_t i = 0; i < budgets.size(); ++i)
        std::printf(" **%d** | **%d** | **%lld** | **%d** | |", total[i], layouts[i], cycles[i], refTotal[i]);
    std::printf(" |\n\n");
    for (std::size_t i = 0; i < budgets.size(); ++i)
        std::printf("Budget %g s: %d sheets against the reference's %d; above the reference on %d instances; "
                    "%lld cycles in books of %d, %lld above the fewest the sheets allow.\n",
                    budgets[i], total[i], refTotal[i], above[i], cycles[i], kCountedBook, cycles[i] - fewest[i]);

    // The caller passes false when only chosen instances run; the generated order is then left
    // out.
    if (!withOrder)
        return;
    // A workshop's large kind: 5,000 pieces on 50 stock rows.
    const Instance order = generatedOrder();
    // The generated order runs with the last budget, or with 10 s when no budget was given.
    const double budget = budgets.empty() ? 10 : budgets.back();
    const Figures f = runBest(order, budget, book);
    std::printf("\n%s with %g s: %d sheets, %d unplaced, best after %.2f s, %s; peak memory of the bench so far "
                "%.0f MB\n",
                order.name.c_str(), budget, f.sheets, f.unplaced, f.toBest, f.valid ? "valid" : f.fault.c_str(),
                peakMemoryMegabytes());
}

// Only instances whose stock rows all share one size are proved; the others are skipped without a
// row. A single-iteration, single-thread engine run with no time limit gives a first layout that
// starts the planner. The larger of the area bound and the planner's proof is printed.
void printProofTable(const std::vector<Instance>& instances)
{
    std::printf("\nThe fewest sheets every three-stage layout needs, proved by the programme over sheets of every "
                "strip height (orders of one stock size on an exact grid)\n\n");
    std::printf("| instance | bound | area | proved | seconds |\n|---|---:|---:|---:|---:|\n");
    for (const Instance& inst : instances) {
        std::vector<BestPart> parts;
        std::vector<BestStock> stock;
        lists(inst, parts, stock);
        bool oneSize = true;
        double area = 0;
        for (const BestStock& st : stock)
            oneSize = oneSize && st.length == stock[0].length && st.width == stock[0].width;
        for (const BestPart& p : parts)
            area += p.count * p.length * p.width;
        if (!oneSize)
            continue;
        const auto start = std::chrono::steady_clock::now();
        BestSettings s;
        s.kerf = inst.kerf;
        s.trim = inst.trim;
        s.timeLimit = 0;
        s.maxIterations = 1;
        s.threads = 1;
        const BestLayout first = BestCut(parts, stock, s);
        detail::PatternPlanner planner(parts, stock, s.kerf, s.trim);
        planner.start(first, 1);
        // Area bound: the total part area over one sheet's area, rounded up. The 1e-9 keeps a
        // ratio like 3.0000000001, which is 3 up to rounding error, from becoming 4.
        const double byArea = std::ceil(area / (stock[0].length * stock[0].width) - 1e-9);
        // The printed proof is never below the area bound.
        const int proved = std::max(int(byArea), planner.proveByProgramme(5000));
        std::printf("| %s | %s | %.0f | %s | %.1f |\n", inst.name.c_str(),
                    inst.bound > 0 ? std::to_string(inst.bound).c_str() : "–",
                    byArea, std::to_string(proved).c_str(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::fflush(stdout);
    }
}

} // namespace sarnelo::bench
