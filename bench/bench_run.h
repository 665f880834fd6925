#pragma once

#include "instances.h"

namespace sarnelo::bench {

// Whole cutting runs, stored into a fresh database, one kind per instance.
void printRunTable(const std::vector<Instance>& instances);

} // namespace sarnelo::bench
