#pragma once
// Turning a part by 90 degrees exchanges its length and width and the data of
// its sides: B with E and C with D, in the grooves of both faces, the edge
// thicknesses and the edge names, and in the technology code.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace sarnelo {

class RecordSet;

// The columns whose values change places when a part is turned: the side
// pairs of the four families (PA*, PF*, K*, KN*).
const std::vector<std::pair<QString, QString>>& turnedSidePairs();

// The technology code of a turned part: characters 1, 5, 4, 3, 2, 6, 7 (the
// drilling flags of sides B and E, C and D change places) followed by the rest
// unchanged. Characters a short code lacks are left out.
QString turnedUtk(const QString& utk);

// A piece is shown to the user the way its part is entered (its own length,
// width and sides), not the way the cutting laid it. The variant tables keep
// the laid form only, so a selection of pieces brings the source part's own
// size and sides beside every piece: "select * from " + this + " where ...",
// with where and order clauses naming the columns of RVDET as they are.
// The part's columns come as "PART_" + name; PART_FOUND is 0 when the part
// is gone (a variant moved to the archive takes its parts out of the list).
QString piecesWithPartsSource();

// Whether a piece row of such a selection lies turned against its part: its
// laid length is the part's width and the other way round; for a square part
// its sides match the part's when exchanged and not as they are. When the part
// is gone or was changed since the cutting, a part that may turn is taken as
// entered with its longer side first, so that all its pieces read alike.
bool liesTurned(const RecordSet& piece);

} // namespace sarnelo
