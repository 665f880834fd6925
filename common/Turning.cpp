/*
 * Describes how a part turned by 90 degrees maps onto its laid piece, and decides for each piece
 * row whether it lies turned. piecesWithPartsSource() builds, once, a subquery that joins each
 * RVDET row to its RDET part and shows the part's size and side columns under the PART_ prefix.
 * liesTurned() reads one row of that subquery: it compares sizes first and looks at the sides only
 * for square parts.
 */
#include "Turning.h"

#include "Database.h"

#include <cmath>

namespace sarnelo {

const std::vector<std::pair<QString, QString>>& turnedSidePairs()
{
    static const std::vector<std::pair<QString, QString>> pairs = {
        {"PAB", "PAE"}, {"PAC", "PAD"}, {"PFB", "PFE"}, {"PFC", "PFD"},
        {"KB", "KE"},   {"KC", "KD"},   {"KNB", "KNE"}, {"KNC", "KND"},
    };
    return pairs;
}

QString turnedUtk(const QString& utk)
{
    QString out;
    // Example: "ABCDEFGHI" gives "AEDCBFG" + "HI"; a short "ABCD" gives "ADCB", because positions
    // 5, 6 and 7 are missing.
    for (int i : {1, 5, 4, 3, 2, 6, 7})
        if (i <= utk.size())
            out += utk[i - 1];
    return out + utk.mid(7);
}

namespace {

const QString kPartPrefix = QStringLiteral("PART_");

bool sameSize(double a, double b)
{
    // Sizes within 0.005 of each other count as equal, so stored rounding does not break the
    // comparison.
    return std::fabs(a - b) < 0.005;
}

} // namespace

QString piecesWithPartsSource()
{
    static const QString source = [] {
        QStringList columns = {QStringLiteral("G1"), QStringLiteral("G2")};
        for (const auto& [a, b] : turnedSidePairs())
            columns << a << b;
        QString select = QStringLiteral("(select RVDET.*, case when P.NBDET is null then 0 else 1 end as PART_FOUND");
        for (const QString& c : columns)
            select += QStringLiteral(", P.%1 as %2%1").arg(c, kPartPrefix);
        return select + QStringLiteral(" from RVDET left join RDET P on P.NBDET = RVDET.NBDET) V");
    }();
    return source;
}

bool liesTurned(const RecordSet& piece)
{
    if (piece.i64(QStringLiteral("NBDET")) == 0)
        return false;   // a remnant has no part
    const double length = piece.d(QStringLiteral("G1DET"));
    const double width = piece.d(QStringLiteral("G2DET"));
    if (piece.hasColumn(QStringLiteral("PART_FOUND")) && piece.i(QStringLiteral("PART_FOUND")) != 0) {
        const double ownLength = piece.d(kPartPrefix + QStringLiteral("G1"));
        const double ownWidth = piece.d(kPartPrefix + QStringLiteral("G2"));
        const bool asEntered = sameSize(length, ownLength) && sameSize(width, ownWidth);
        const bool turned = sameSize(length, ownWidth) && sameSize(width, ownLength);
        // Exactly one match decides the case. Both match only for a square part, and neither
        // matches when the part changed after the cutting.
        if (turned != asEntered)
            return turned;
        if (turned) {
            // A square part: its sides tell.
            const auto same = [&](const QString& laid, const QString& own) {
                return piece.str(laid).trimmed() == piece.str(kPartPrefix + own).trimmed();
            };
            int kept = 0, exchanged = 0;
            for (const auto& [a, b] : turnedSidePairs()) {
                kept += int(same(a, a)) + int(same(b, b));
                exchanged += int(same(a, b)) + int(same(b, a));
            }
            // A tie between kept and exchanged sides counts as not turned.
            return exchanged > kept;
        }
    }
    // Texture code 2: the grain does not matter and the part may have turned.
    return piece.i(QStringLiteral("ORN")) == 2 && width > length && !sameSize(width, length);
}

} // namespace sarnelo
