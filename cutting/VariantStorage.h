#pragma once
// Storing a computed layout as a variant section: the section row, its sheets,
// its placed and unplaced pieces, the components of placed blocks, and the
// statistics of every sheet and of the section.

#include "common/Database.h"

#include <vector>

namespace sarnelo {

namespace cutting {
struct StripRecord;
}
class RunReporter;

// One section being stored, with its two counters.
struct Section {
    Database db;
    qint64 nbvr = 0;          // the variant
    qint64 nbvrt = 0;         // the section row; 0 while there is none
    QString vname;
    QString tmat, mat;
    double g3 = 0;
    int sheetCounter = 0;     // gives RVLST.NUM on the built-in path
    int rowCounter = 0;       // gives RVDET.NUMPP and NUMD
};

// Finds the variant's current section of the kind and empties it (its pieces,
// sheets and block components); the section row itself stays.
void PrepareSection(Section& s);
// After the kind's parts and stock are selected: a section without parts, or
// with parts and no stock, is dropped; a kind with parts gets a fresh row when
// it has none.
void PrepareSectionRows(Section& s, bool hasParts, bool hasStock);

// Stores the strip engine's result (method 0, 1 or 3).
void StoreStripResult(Section& s, int method, const std::vector<cutting::StripRecord>& parts,
                      const std::vector<cutting::StripRecord>& sheets, RunReporter* reporter = nullptr);

// Stores the engine library's result table (mixed method). A result naming
// no piece at all (the library could not run) stores every part of the
// selection as unplaced, so that no part drops out of the variant.
void StoreCutResult(Section& s, const QString& resultPath, RecordSet& parts, RunReporter* reporter = nullptr);

// One piece of a computed layout: its part, the stock row and the 1-based
// sheet number it lies on (0: unplaced), its corner and whether it is turned.
struct PlacedResult {
    qint64 nbdet = 0, nblst = 0;
    int num = 0;
    double x = 0, y = 0;
    bool turned = false;
};

// Stores a layout given piece by piece (mixed and best-yield methods), after
// checking that it fits the selection it was made from.
void StoreLayoutResult(Section& s, const std::vector<PlacedResult>& results, RecordSet& selection,
                       RunReporter* reporter = nullptr);

// Stores every part of the selection as unplaced (mixed method, no stock).
void StoreAllUnplaced(Section& s, RecordSet& parts);

// Parts the run handed to no engine (rows whose stored values it refused),
// stored as unplaced with the given number of pieces each.
struct UnplacedPart {
    qint64 nbdet = 0;
    int pieces = 0;
};
void StoreUnplacedParts(Section& s, const std::vector<UnplacedPart>& parts);

// Appends the components of a block row for its stored RVDET row.
void StoreBlockParts(Section& s, qint64 blockNbdet, double blockG1, double blockG2, double blockG3,
                     qint64 nbvdet, double numlst, double numd);

// Statistics of every sheet of the section and of the section itself.
// stockTotal: the number of stock pieces selected for the kind.
void SectionStatistics(Section& s, int stockTotal);

// Date, time, the trim and kerf used and the method of the section.
void FinishSection(Section& s, double lkr, double lrez, int method);

} // namespace sarnelo
