#pragma once
// The distinct layouts of a stored section, counted by the saw-cycle rule of
// SawCycles.h from its sheets (RVLST) and placed pieces (RVDET; remnants do
// not count, they follow from the pieces). The run's log, the variant
// browser's sheet list and the map printouts show the same count.

#include "common/Database.h"
#include "cutting/SawCycles.h"

#include <QHash>
#include <QString>

namespace sarnelo {

struct SectionLayouts {
    cutting::LayoutCount count;
    QHash<int, int> firstOf;       // sheet number (RVLST.NUM) -> its layout's first sheet number
    QHash<int, int> repeatsAt;     // a layout's first sheet number -> sheets with that layout

    int sheets() const { return int(count.layoutOf.size()); }
    int layouts() const { return count.layouts(); }
    long long cycles(int book) const { return count.cycles(book); }
    // "× 3" beside the first sheet of a layout cut three times; empty for a
    // layout of one sheet and for the later sheets of a layout.
    QString mark(int sheetNum) const;
};

SectionLayouts countSectionLayouts(const Database& db, qint64 nbvrt);

} // namespace sarnelo
