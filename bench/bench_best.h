#pragma once

#include "instances.h"

#include <vector>

namespace sarnelo::bench {

// Method 4 (best yield) on every instance with each budget and the saw's
// book: sheets, distinct layouts and saw cycles, the
// kit's bound, the reference optimiser's sheets with the same budget, the
// time to the best layout; every layout checked. Then the 5,000-piece order
// with the last budget and the peak memory of the process (left out when
// only some instances are run).
void printBestTable(const std::vector<Instance>& instances, const std::vector<double>& budgets,
                    bool withOrder = true, int book = 3);

// For every instance of one stock size: the fewest sheets that every
// three-stage layout needs, as the programme over sheets of every strip
// height proves it (solved to its end, which takes minutes on the largest).
void printProofTable(const std::vector<Instance>& instances);

} // namespace sarnelo::bench
