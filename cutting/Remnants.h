#pragma once
// Reusable remnants of a laid-out sheet: the free rectangles left between the
// pieces, found by cutting the sheet into strips at every edge of a piece and
// scanning each strip for free spans. Stored as remnant rows of the section.

#include <QtGlobal>

namespace sarnelo {

class Database;

enum class RemnantCut {
    Across,   // strips across the sheet's length (cuts at every X), "Поперечный рез"
    Along,    // strips along the sheet's length (cuts at every Y), "Продольный рез"
};

// Replaces the remnant rows of sheet NUM of the section by the ones found now.
// Returns the number of remnants stored.
int ExtractRemnants(const Database& db, qint64 nbvrt, int sheetNum, RemnantCut cut);

inline int ExtractRemnantsX(const Database& db, qint64 nbvrt, int sheetNum)
{
    return ExtractRemnants(db, nbvrt, sheetNum, RemnantCut::Across);
}
inline int ExtractRemnantsY(const Database& db, qint64 nbvrt, int sheetNum)
{
    return ExtractRemnants(db, nbvrt, sheetNum, RemnantCut::Along);
}

} // namespace sarnelo
