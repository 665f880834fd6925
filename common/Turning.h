#pragma once
// Turning a part by 90 degrees exchanges its length and width and the data of
// its sides: B with E and C with D, in the grooves of both faces, the edge
// thicknesses and the edge names, and in the technology code.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace sarnelo {

// The columns whose values change places when a part is turned: the side
// pairs of the four families (PA*, PF*, K*, KN*).
const std::vector<std::pair<QString, QString>>& turnedSidePairs();

// The technology code of a turned part: characters 1, 5, 4, 3, 2, 6, 7 (the
// drilling flags of sides B and E, C and D change places) followed by the rest
// unchanged. Characters a short code lacks are left out.
QString turnedUtk(const QString& utk);

} // namespace sarnelo
