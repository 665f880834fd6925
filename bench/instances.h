#pragma once
// The benchmark kit's instances: one sheet size with its kerf and trim, and
// the part rows with their counts; plus a generated order of 5,000 pieces.

#include <filesystem>
#include <string>
#include <vector>

namespace sarnelo::bench {

struct PartRow {
    double length;
    double width;
    int count;
    bool mayTurn = false;   // the kit's may_turn: no grain, the part may be turned
};

struct Instance {
    std::string name;
    double sheetLength = 0;
    double sheetWidth = 0;
    int sheetCount = 0; // stock pieces offered (all of the one sheet size)
    std::vector<PartRow> parts;
    // Stock rows for the generated order; empty means one row of the sheet size.
    std::vector<PartRow> stock;
    double kerf = 0;
    double trim = 0;
    int bound = 0;   // the kit's lb_kerf_trim: no layout uses fewer sheets; 0 unknown
};

// Every instance listed in the kit's index.csv, in its order.
std::vector<Instance> readKit(const std::filesystem::path& dir);

// 5,000 pieces of furniture sizes on 50 stock rows of one kind.
Instance generatedOrder();

} // namespace sarnelo::bench
