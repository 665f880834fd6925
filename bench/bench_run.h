#pragma once

#include "instances.h"

namespace sarnelo::bench {

// Whole cutting runs, stored into a fresh database, one kind per instance.
void printRunTable(const std::vector<Instance>& instances);

// The drawing of a 300-piece sheet of the cutting map (bench_map.cpp).
void printMapDrawing(int argc, char** argv);

} // namespace sarnelo::bench
