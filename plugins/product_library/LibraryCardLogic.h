#pragma once
// The library's part card without its window. The card edits the same input
// texts as the main program's part card (PartInputs and PartCardExtras) and
// follows the same rules for the blank size, the orientation swap, the edge
// choice and the reading of numbers; here they are translated from and to a
// part of a library product.

#include "LibraryLogic.h"
#include "main_window/CardInputs.h"
#include "main_window/cards/CardSupport.h"
#include "main_window/cards/PartLogic.h"

#include <optional>

namespace sarnelo::library {

// The three orientation texts of the card, by CUSTID.
QStringList orientationTexts();

// The inputs of a new part: number 1, count 1, sizes and thickness 0, empty
// texts, UTK "0000000", orientation along the grain.
void newPartInputs(PartInputs& in, PartCardExtras& ex);
// The inputs of a stored part (number with one decimal, sizes "#.00",
// thickness "0.##").
void partToInputs(const LibraryPart& part, PartInputs& in, PartCardExtras& ex);
// The part of the inputs; the first input that is not a number is named and
// the part is not to be stored.
std::optional<FieldProblem> inputsToPart(const PartInputs& in, const PartCardExtras& ex, LibraryPart* part);

// The card's menu: the settings' allowances put into or taken out of the
// inputs.
void putAllowances(PartInputs& in, const CardSettings& settings, bool curved);
void clearAllowances(PartInputs& in, bool curved);

inline const char* const kRemoveEdgesQuestion = "Убрать кромку по сторонам детали B C D E ?";

// The texts of the library's grids.
QString partNumberText(double np);

} // namespace sarnelo::library
