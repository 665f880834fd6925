/*
 * Loads a section's sheets and placed pieces from RVLST and RVDET, counts their layouts with
 * cutting::countLayouts, and maps each sheet number to its layout's first sheet, with the repeat
 * count kept only at that first sheet, where mark reads it.
 */
#include "SectionLayouts.h"

#include <QMap>

namespace sarnelo {

QString SectionLayouts::mark(int sheetNum) const
{
    const int n = repeatsAt.value(sheetNum, 0);
    return n > 1 ? QStringLiteral("× %1").arg(n) : QString();
}

SectionLayouts countSectionLayouts(const Database& db, qint64 nbvrt)
{
    SectionLayouts out;
    std::vector<cutting::SheetPieces> sheets;
    std::vector<int> nums;
    QMap<int, std::size_t> indexOf;
    RecordSet rs = db.select(QStringLiteral("select NUM, G1, G2 from RVLST where NBVRT = ? order by NUM"), {nbvrt});
    for (rs.first(); !rs.eof(); rs.next()) {
        const int num = rs.i("NUM");
        // Only the first row of a sheet number is kept, so there is one sheet entry per number.
        if (indexOf.contains(num))
            continue;
        indexOf.insert(num, sheets.size());
        nums.push_back(num);
        sheets.push_back({rs.d("G1"), rs.d("G2"), {}});
    }
    RecordSet pieces = db.select(QStringLiteral("select NUMLST, XDET, YDET, G1DET, G2DET from RVDET "
                                                "where NBVRT = ? and NBDET <> 0 and NUMLST > 0"),
                                 {nbvrt});
    for (pieces.first(); !pieces.eof(); pieces.next()) {
        // NUMLST is read as a double and rounded to match the integer sheet numbers; pieces of
        // sheets not listed are dropped.
        const auto it = indexOf.constFind(qRound(pieces.d("NUMLST")));
        if (it == indexOf.constEnd())
            continue;
        sheets[*it].pieces.push_back({pieces.d("XDET"), pieces.d("YDET"), pieces.d("G1DET"), pieces.d("G2DET")});
    }
    out.count = cutting::countLayouts(sheets);
    for (std::size_t s = 0; s < nums.size(); ++s) {
        const int layout = out.count.layoutOf[s];
        const int first = nums[std::size_t(out.count.firstSheet[std::size_t(layout)])];
        out.firstOf.insert(nums[s], first);
        // Only a layout's first sheet gets an entry, so mark is empty for the later sheets.
        if (first == nums[s])
            out.repeatsAt.insert(first, out.count.repeats[std::size_t(layout)]);
    }
    return out;
}

} // namespace sarnelo
