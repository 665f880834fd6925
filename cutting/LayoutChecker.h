#pragma once
// Checks a layout of the best-yield engine as a panel saw has to cut it:
// every piece inside its sheet less the trim, pieces apart by at least the
// kerf, grain kept, every piece reached by edge-to-edge cuts in at most three
// stages (strips, pieces across the strip, a trim cut), counts kept.
// The standard library only.

#include "best_engine.h"

#include <string>
#include <vector>

namespace sarnelo::cutting {

// A rectangle on one sheet: x along the sheet's length.
struct LayoutRect {
    double x = 0, y = 0, dx = 0, dy = 0;
};

// Empty when the rectangles of one sheet are cut from it in at most three
// guillotine stages with cuts of the kerf's width; else what is wrong (the
// rectangles are taken as inside the sheet less the trim).
std::string checkGuillotine(double length, double width, double trim, double kerf,
                            const std::vector<LayoutRect>& rects, int maxStages = 3);

// Empty when the layout is valid for the parts, stock and settings; else the
// first fault found, in words.
std::string checkLayout(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock,
                        const BestSettings& settings, const BestLayout& layout);

} // namespace sarnelo::cutting
