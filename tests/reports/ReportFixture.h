#pragma once
// A small workshop for the reports' tests, written row by row.
//
// Kinds: ЛДСП Белый 16 and 18 with stock and parts, МДФ Серый 19 with
// neither. Stock: a sheet and a remnant (cell "A-3") of 16 in the main list,
// a remnant of 16 in the additional list, a sheet of 18.
// Variant "Неделя" (current):
//   section A, ЛДСП Белый 16, two sheets:
//     sheet 1 (from the stock row in cell "A-3"): parts NUMD 1, 2 (order
//       К-101, 600 x 400), 3, 4 (order Ш-102) and remnant NUMD 10;
//     sheet 2: parts NUMD 5, 6 (order Ш-102);
//     not placed: NUMD 7 (order К-101, 300 x 300).
//   section B, МДФ Серый 19: used no sheets, nothing unplaced.
// Variant "Архив" (archived): one section with one sheet (the same stock
//   row) and one remnant noted "Склад 2".
// Orders К-101, Ш-102 and Z-9 (not in any variant), all marked in use.

#include "support/TestDb.h"

#include <QVariantMap>

namespace sarnelo::test {

struct ReportFixture {
    TestDb db;
    qint64 week = 0, archive = 0;
    qint64 sectionA = 0, sectionB = 0, archivedSection = 0;
    qint64 stockSheet = 0;

    ReportFixture();
    qint64 insert(const QString& table, const QVariantMap& values, const char* key = nullptr);
    // A piece of a section of "Неделя".
    qint64 piece(qint64 section, const QVariantMap& values);
};

} // namespace sarnelo::test
