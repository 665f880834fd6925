#pragma once
// The columns the editor copies between the section's tables and its working
// tables, and a helper that copies a list of columns from one row to another.

#include "common/Database.h"

#include <QStringList>

namespace sarnelo::editor {

// The side data of a part: grooves, edge thicknesses, edge names.
inline const QStringList& sideColumns()
{
    static const QStringList c = {"PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE", "KB", "KC",
                                  "KD",  "KE",  "KNB", "KNC", "KND", "KNE"};
    return c;
}

// The part fields every piece row carries (RVDET, RZDET, RVBDET, RZBDET).
inline const QStringList& partColumns()
{
    static const QStringList c = [] {
        QStringList l = {"NZ", "NP", "G1DET", "G2DET", "GP1", "GP2", "GPK1", "GPK2", "XDET", "YDET", "PRIM", "PRE"};
        l += sideColumns();
        l += QStringList{"UTK", "KODAK", "ORN", "UPD", "NPD", "UROV", "RROV", "NBDET"};
        return l;
    }();
    return c;
}

// Part fields whose values are whole millimetres in the working copy.
inline const QStringList& roundedColumns()
{
    static const QStringList c = {"GP1", "GP2", "GPK1", "GPK2"};
    return c;
}

inline void copyColumns(const RecordSet& from, RecordSet& to, const QStringList& columns)
{
    for (const QString& c : columns)
        to.set(c, from.value(c));
}

} // namespace sarnelo::editor
