#pragma once
// The strip engine written the plain way: every step a literal scan over the
// part list, strips found by their numbers, the sorts as the selection sorts
// they are. Slow, and kept that way on purpose: the shipped engine must give
// exactly the same lists, field by field, and the tests hold it to this one.

#include "cutting/strip_engine.h"

namespace sarnelo::cutting::oracle {

bool StripCut(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings);
bool LinearCut(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings);

} // namespace sarnelo::cutting::oracle
