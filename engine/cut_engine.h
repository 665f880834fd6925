#pragma once
// The engine object of the library: what start_sarnelo reads, the placement
// search it runs, and the result it writes. One object lives as long as the
// library is loaded; every call empties and refills it.

#include "placement.h"
#include "random.h"

#include <string>
#include <string_view>
#include <vector>

namespace cut {

class CCutEngine {
public:
    static constexpr int kDefaultCount = 10;

    // The whole entry: find the data directory, read the settings and the two
    // input tables, place, write the result table, restore the defaults.
    // True when both input tables were loaded, the placement ran and its
    // result was written.
    bool Start();

    // The data directory from the registry ("" when the key or the value is
    // missing; a missing key is reported). Used as a plain prefix.
    std::string FindDataDirectory() const;

    // Both report their failures to the user and return false.
    bool LoadParts();
    bool LoadSheets();

    // Sorts the parts, evolves the population and decodes the best layout
    // into the parts array.
    void Place();
    // Place() followed by WriteResult(); the result of the latter.
    bool Run();
    // Appends one row per part instance to the result table (rows already
    // there but the first are marked deleted first). Reports failures to the
    // user and returns false.
    bool WriteResult();

    // Returns the layout's fitness; final mode also sets x, y, orientation,
    // sheetId and sheetNo of every part.
    Fitness Decode(const Chromosome& chromosome, DecodeMode mode);
    Chromosome Crossover(const Chromosome& first, const Chromosome& second);
    void Mutate(Chromosome& chromosome);

    void RestoreDefaults();

    std::string resultPath = "cut_res.dbf";
    std::string detailsPath;
    std::string materialsPath;
    double kerf = 0;
    double trim = 0;
    int generations = kDefaultCount;
    int populationSize = kDefaultCount;
    std::vector<CutSheet> sheets;
    std::vector<CutPart> parts;
    std::vector<Chromosome> population;
    CRandom random;

private:
    void EvaluatePopulation(std::vector<char>& stale);

    // Decoder workspace, kept between decodes to spare allocations: the free
    // list as a singly linked list over a pool, and for every part index the
    // smallest extents along x and y that the parts from there on can have.
    std::vector<FreeRect> m_rects;
    std::vector<int> m_next;
    std::vector<char> m_sheetUsed;  // by position in the sheets array
    std::vector<double> m_minAlongX;
    std::vector<double> m_minAlongY;
};

// The engine object of the loaded library.
CCutEngine& Engine();

// Reads trim, kerf and count from the settings file's text the way the C
// "%f %f %i" conversions do (a point is the decimal separator whatever the
// locale; count in decimal, 0x hexadecimal or 0 octal, up to the first
// character that cannot continue it). Reading stops at the first value that
// cannot be read; values not read keep what the caller put in. Returns how
// many were read.
int ReadSettingsText(std::string_view text, float& trim, float& kerf, int& count);

} // namespace cut
