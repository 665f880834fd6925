#pragma once
// The best-yield method (4) for one kind: the selected parts and stock handed
// to the best-yield engine, its best layout stored like every other method's.

#include "common/Database.h"

namespace sarnelo {

struct Section;
class RunReporter;

struct BestRunSettings {
    double lkr = 0;           // edge trim of the kind
    double lrez = 0;          // kerf of the kind
    double timeLimit = 3;     // seconds of search
    quint64 seed = 1;
    int bookSheets = 1;       // sheets the saw cuts at once
};

// Lays out the parts (RDET rows, grain by CUSTID: only "=" turns) on the stock
// (RLST rows in the run's order) and stores the layout into the section. The
// reporter's stop button ends the search early; the best layout so far is
// stored. The log gets one line with the sheets and the time to the best.
void RunBestMethod(Section& section, RecordSet& parts, RecordSet& stock, const BestRunSettings& settings,
                   RunReporter* reporter);

} // namespace sarnelo
