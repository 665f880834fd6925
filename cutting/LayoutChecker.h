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

// How the saw may cut: three stages (strips, columns across a strip, pieces
// of a stack), or three stages and a fourth, trimming cut that takes the waste
// off the one piece a stack's element holds (a piece narrower than its column).
enum class StageRule { ThreeStages, TrimmingFourthCut };

// Empty when the rectangles of one sheet are cut from it in at most
// `maxStages` guillotine stages with cuts of the kerf's width (and, with the
// trimming rule, a stage after them that only trims single pieces); else what
// is wrong (the rectangles are taken as inside the sheet less the trim).
std::string checkGuillotine(double length, double width, double trim, double kerf,
                            const std::vector<LayoutRect>& rects, int maxStages = 3,
                            StageRule rule = StageRule::ThreeStages);

// Empty when the layout is valid for the parts, stock and settings (three
// stages, or with the settings' trimming cut a fourth that trims); else the
// first fault found, in words.
std::string checkLayout(const std::vector<BestPart>& parts, const std::vector<BestStock>& stock,
                        const BestSettings& settings, const BestLayout& layout);

} // namespace sarnelo::cutting
