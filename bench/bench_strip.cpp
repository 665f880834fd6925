// sarnelo-bench: timings of the cutting engines on the benchmark kit.
//
//   sarnelo-bench [KIT_DIR] [--best-only] [--budgets S,S...] [--only NAME,...] [--book N] [--prove]
//
// KIT_DIR holds index.csv and one CSV file per instance; by default
// ../shared/bench from the current directory, else the kit beside the source
// tree. Each table is printed by a function of its own. --best-only prints
// only the table of method 4, with the budgets given (default 1 and 10 s).
// --book sets the sheets the saw cuts at once for method 4 (default 3; 1
// lays out as the method did before it counted cycles); the table counts the
// cycles in books of three either way. --prove prints only what the programme proves about the fewest sheets.

#include "cutting/strip_engine.h"
#include "cutting/strip_oracle.h"
#include "bench_best.h"
#include "bench_run.h"
#include "instances.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace sarnelo::cutting;
using namespace sarnelo::bench;
namespace fs = std::filesystem;

// The lists as the cutting run fills them for the cross method.
void fillCross(const Instance& inst, StripList& parts, StripList& sheets)
{
    // The engine writes placements into these lists, so clearing them makes every timed repetition
    // start from the same unplaced records.
    parts.clear();
    sheets.clear();
    for (std::size_t i = 0; i < inst.parts.size(); ++i)
        parts.push_back(makePartRecord(static_cast<int>(i) + 1, inst.parts[i].length, inst.parts[i].width,
                                       inst.parts[i].count, static_cast<int>(i) + 1));
    if (inst.stock.empty()) {
        // Without stock rows, one sheet record of the instance's sheet size is made. Its count is
        // sheetCount, which readInstance sets to the total piece count.
        sheets.push_back(makeSheetRecord(1, inst.sheetLength, inst.sheetWidth, inst.sheetCount, 1));
    } else {
        for (std::size_t i = 0; i < inst.stock.size(); ++i)
            sheets.push_back(makeSheetRecord(static_cast<int>(i) + 1, inst.stock[i].length, inst.stock[i].width,
                                             inst.stock[i].count, static_cast<int>(i) + 1));
    }
}

using Cut = bool (*)(StripList&, StripList&, double, const StripSettings&);

// Fits the shipped StripCut to the Cut pointer type, so that it and oracle::StripCut are timed by
// the same code.
bool shipped(StripList& p, StripList& s, double t, const StripSettings& c)
{
    return StripCut(p, s, t, c);
}

// Milliseconds per call, over enough repetitions to measure small instances.
double timeCut(Cut cut, const Instance& inst, const StripSettings& settings, StripList& parts,
               StripList& sheets)
{
    using clock = std::chrono::steady_clock;
    // Repeats until 200 ms have passed in total or 50 calls were made, and returns the mean. A 300
    // ms call runs once; a 1 ms call runs 50 times. Only the cut is timed, not the refill, and the
    // lists left behind are those of the last call.
    int reps = 0;
    double total = 0;
    do {
        fillCross(inst, parts, sheets);
        const auto t0 = clock::now();
        // 95 is the threshold named in the table heading.
        cut(parts, sheets, 95, settings);
        total += std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        ++reps;
    } while (total < 200 && reps < 50);
    return total / reps;
}

// Compares two engine outputs record by record. The doubles are compared bit for bit with memcmp,
// so SizeA, X and Y must match exactly, down to the sign of zero, not within a tolerance. Of the
// other fields, only Sheet, Key and Ordinal are compared.
bool sameLists(const StripList& a, const StripList& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i].SizeA, &b[i].SizeA, sizeof(double)) != 0 || a[i].Sheet != b[i].Sheet
            || std::memcmp(&a[i].X, &b[i].X, sizeof(double)) != 0
            || std::memcmp(&a[i].Y, &b[i].Y, sizeof(double)) != 0 || a[i].Key != b[i].Key
            || a[i].Ordinal != b[i].Ordinal)
            return false;
    return true;
}

// For each instance, times the shipped engine and derives the unplaced pieces and the fill from
// its output. Up to oracleLimit part records, it also times the plain version and reports whether
// both left identical part and sheet lists.
void printStripTable(const std::vector<Instance>& instances)
{
    const std::size_t oracleLimit = 1000;
    std::printf("StripCut (cross method, threshold 95): shipped engine; plain version up to %zu pieces\n\n",
                oracleLimit);
    std::printf("| %-28s | %6s | %6s | %8s | %6s | %10s | %10s | %5s |\n", "instance", "pieces", "sheets",
                "unplaced", "fill %", "time ms", "plain ms", "same");
    // A trailing colon in the separator right-aligns a markdown column.
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(30, '-').c_str(), std::string(7, '-').append(":").c_str(),
                std::string(7, '-').append(":").c_str(), std::string(9, '-').append(":").c_str(),
                std::string(7, '-').append(":").c_str(), std::string(11, '-').append(":").c_str(),
                std::string(11, '-').append(":").c_str(), std::string(7, '-').c_str());
    for (const Instance& inst : instances) {
        const StripSettings settings{inst.kerf, inst.trim, 0};
        StripList parts, sheets;
        const double ms = timeCut(&shipped, inst, settings, parts, sheets);

        std::set<int> used;
        double partArea = 0;
        int unplaced = 0;
        // A negative Sheet marks an unplaced part. A placed part adds its area and records its
        // sheet.
        for (const StripRecord& p : parts) {
            if (p.Sheet < 0) {
                ++unplaced;
                continue;
            }
            used.insert(p.Sheet);
            partArea += p.SizeA * p.SizeB;
        }
        double sheetArea = 0;
        // Sheet serves directly as an index into sheets, and only sheets holding at least one part
        // count. Parts of 600,000 mm² on one 2800 × 2070 sheet give a fill of about 10.4 %.
        for (int s : used)
            sheetArea += sheets[static_cast<std::size_t>(s)].SizeA * sheets[static_cast<std::size_t>(s)].SizeB;
        const double fill = sheetArea > 0 ? 100.0 * partArea / sheetArea : 0.0;

        // The dashes stay when the plain version is not run.
        char plain[32] = "-";
        char same[8] = "-";
        // parts.size() counts part records, not pieces.
        if (parts.size() <= oracleLimit) {
            StripList oParts, oSheets;
            const double oms = timeCut(&oracle::StripCut, inst, settings, oParts, oSheets);
            std::snprintf(plain, sizeof plain, "%.2f", oms);
            std::snprintf(same, sizeof same, "%s",
                          sameLists(parts, oParts) && sameLists(sheets, oSheets) ? "yes" : "NO");
        }
        std::printf("| %-28s | %6zu | %6zu | %8d | %6.1f | %10.2f | %10s | %5s |\n", inst.name.c_str(),
                    parts.size(), used.size(), unplaced, fill, ms, plain, same);
    }
    std::printf("\n");
}

// A directory given on the command line wins. Otherwise ../shared/bench is used if it holds
// index.csv, then the build-time SARNELO_BENCH_DIR if it is defined, else the relative path
// anyway, so a missing kit reads as empty.
fs::path kitDirectory(const std::string& given)
{
    if (!given.empty())
        return given;
    const fs::path relative = fs::path("..") / "shared" / "bench";
    if (fs::exists(relative / "index.csv"))
        return relative;
#ifdef SARNELO_BENCH_DIR
    return SARNELO_BENCH_DIR;
#else
    return relative;
#endif
}

} // namespace

// Reads the options, then reads and filters the kit. With --prove it prints only the proof table;
// otherwise it prints the strip, run and map tables (unless --best-only), then the best table.
int main(int argc, char** argv)
{
    std::string dirArg;
    bool bestOnly = false;
    bool prove = false;
    std::vector<double> budgets = {1, 10};
    std::vector<std::string> only;
    int book = 3;
    // An argument that is no known option, including an option given without its value, is taken
    // as the kit directory; the last one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--best-only") {
            bestOnly = true;
        } else if (a == "--prove") {
            prove = true;
        } else if (a == "--budgets" && i + 1 < argc) {
            budgets.clear();
            std::stringstream list(argv[++i]);
            std::string item;
            // std::stod throws on an item that is not a number, which ends the program.
            while (std::getline(list, item, ','))
                budgets.push_back(std::stod(item));
        } else if (a == "--book" && i + 1 < argc) {
            // Books are clamped into 1 to 10; an argument atoi cannot read gives 0 and so becomes
            // 1.
            book = std::clamp(std::atoi(argv[++i]), 1, 10);
        } else if (a == "--only" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                only.push_back(item);
        } else {
            dirArg = a;
        }
    }
    const fs::path dir = kitDirectory(dirArg);
    std::vector<Instance> instances = readKit(dir);
    // With --only, instances not listed are dropped; an unknown name matches nothing.
    if (!only.empty())
        std::erase_if(instances, [&](const Instance& inst) {
            return std::find(only.begin(), only.end(), inst.name) == only.end();
        });
    // An empty kit is reported but is not fatal; the tables then have no rows.
    if (instances.empty())
        std::cerr << "no instances read from " << dir.string() << " (index.csv missing?)\n";
    if (prove) {
        printProofTable(instances);
        return 0;
    }
    if (!bestOnly) {
        // The generated order joins the strip and run tables here. The best table runs it itself
        // through its withOrder flag, which --only turns off.
        std::vector<Instance> withOrder = instances;
        withOrder.push_back(generatedOrder());
        printStripTable(withOrder);
        printRunTable(withOrder);
        sarnelo::bench::printMapDrawing(argc, argv);
    }
    printBestTable(instances, budgets, only.empty(), book);
    return 0;
}
