/*
 * Reads the benchmark kit. index.csv names each instance with its file, kerf, trim and optional
 * bound; each instance file gives the sheet size on its second line, then part rows after a
 * header. A small splitter that honours double quotes breaks the lines into fields. generatedOrder
 * builds a larger order from a fixed seed.
 */
#include "instances.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

namespace sarnelo::bench {

namespace fs = std::filesystem;

namespace {
// One CSV line into fields; double quotes may enclose commas.
std::vector<std::string> splitCsv(const std::string& line)
{
    // Starting with one empty field, an empty line yields one empty field and "a,,b" yields three.
    // Quote characters are dropped, and carriage returns are stripped from Windows line ends.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else if (c != '\r')
            fields.back() += c;
    }
    return fields;
}

bool readInstance(const fs::path& file, Instance& inst)
{
    std::ifstream in(file);
    std::string line;
    // The first line is a header; the second holds the sheet length and width.
    if (!in || !std::getline(in, line) || !std::getline(in, line))
        return false;
    const auto sheet = splitCsv(line);
    if (sheet.size() < 2)
        return false;
    inst.sheetLength = std::stod(sheet[0]);
    inst.sheetWidth = std::stod(sheet[1]);
    std::getline(in, line); // header of the part rows
    int pieces = 0;
    while (std::getline(in, line)) {
        const auto f = splitCsv(line);
        // Rows with fewer than three fields or an empty first field are skipped. A fourth field of
        // exactly "1" marks a part that may turn.
        if (f.size() < 3 || f[0].empty())
            continue;
        inst.parts.push_back({std::stod(f[0]), std::stod(f[1]), std::stoi(f[2]), f.size() > 3 && f[3] == "1"});
        pieces += inst.parts.back().count;
    }
    // Enough sheets for one piece each.
    inst.sheetCount = pieces;
    return true;
}

} // namespace

std::vector<Instance> readKit(const fs::path& dir)
{
    std::vector<Instance> out;
    std::ifstream index(dir / "index.csv");
    std::string line;
    if (!index || !std::getline(index, line))
        return out;
    const auto header = splitCsv(line);
    auto column = [&](const char* name) {
        // A missing column gives header.size(); a row no longer than the header then fails the
        // size check below.
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::size_t cName = column("instance"), cFile = column("file"), cKerf = column("kerf"),
                      cTrim = column("trim"), cBound = column("lb_kerf_trim");
    while (std::getline(index, line)) {
        const auto f = splitCsv(line);
        // Rows too short for a required column are skipped. The bound is optional and keeps its
        // default when its column is absent or empty.
        if (f.size() <= std::max({cName, cFile, cKerf, cTrim}))
            continue;
        Instance inst;
        inst.name = f[cName];
        inst.kerf = std::stod(f[cKerf]);
        inst.trim = std::stod(f[cTrim]);
        if (cBound < f.size() && !f[cBound].empty())
            inst.bound = std::stoi(f[cBound]);
        if (readInstance(dir / f[cFile], inst))
            out.push_back(std::move(inst));
        else
            std::cerr << "cannot read " << (dir / f[cFile]).string() << "\n";
    }
    return out;
}

// 5,000 pieces of one board kind on 50 stock rows: whole sheets of a few
// formats and remnants, parts of furniture-like sizes, a fixed seed.
Instance generatedOrder()
{
    Instance inst;
    inst.name = "generated_5000_on_50_rows";
    inst.kerf = 4;
    inst.trim = 10;
    // A fixed seed keeps the order the same between runs of one build.
    std::mt19937 rng(20240603);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::vector<std::pair<double, double>> formats = {{2800, 2070}, {2750, 1830}, {3050, 1830},
                                                            {2440, 1220}};
    for (int r = 0; r < 50; ++r) {
        // Rows 0 to 29 cycle through the four formats with 15 to 30 sheets each; row 5, for
        // instance, is 2750 × 1830. Rows 30 to 49 are remnants of random size with 1 to 3 sheets.
        if (r < 30) {
            const auto [l, w] = formats[static_cast<std::size_t>(r) % formats.size()];
            inst.stock.push_back({l, w, between(15, 30)});
        } else {
            inst.stock.push_back({static_cast<double>(between(600, 2400)),
                                  static_cast<double>(between(300, 1200)), between(1, 3)});
        }
    }
    const std::vector<double> lengths = {720, 716, 2100, 2400, 2396, 564, 764, 864, 1164, 236, 800};
    const std::vector<double> widths = {560, 520, 100, 320, 580, 396, 296, 446, 596, 150};
    int pieces = 0;
    while (pieces < 5000) {
        PartRow row;
        // Three of the four values pass, so about three quarters of the rows take their sizes from
        // the lists and keep the default mayTurn.
        if (between(0, 3) > 0) {
            row.length = lengths[static_cast<std::size_t>(between(0, static_cast<int>(lengths.size()) - 1))];
            row.width = widths[static_cast<std::size_t>(between(0, static_cast<int>(widths.size()) - 1))];
        } else {
            // Plain boards of odd sizes: no grain, they may be turned.
            row.length = between(150, 2000);
            row.width = between(80, 900);
            row.mayTurn = true;
        }
        // Capping the count by the pieces still missing makes the total exactly 5000: with 4990
        // placed and a draw of 25, the last row gets 10.
        row.count = std::min(between(1, 40), 5000 - pieces);
        pieces += row.count;
        inst.parts.push_back(row);
    }
    return inst;
}


} // namespace sarnelo::bench
