#pragma once
// A small workshop database with computed variants written row by row, for
// the printouts' tests.
//
// Variant "Неделя 50" (current):
//   section A, ЛДСП / Белый / 16, two sheets 2800 x 2070 and a part not placed:
//     sheet 1 (stock row in cell "A-3"): part NUMD 1 (600.5 x 400, order К-101,
//     edges and a groove), remnant NUMD 2, block NUMD 3 with two parts inside;
//     sheet 2: nothing on it;  NUMD 4 not placed.
//   section B, МДФ / Серый / 19, one sheet with part NUMD 1 (order Ш-102).
// Variant "Архив 1" (archived): one section, one sheet noted "Склад 2", one part.

#include "support/TestDb.h"

#include <QVariantMap>

namespace sarnelo::test {

struct MapFixture {
    TestDb db;
    qint64 week = 0, archive = 0;              // NBVR
    qint64 sectionA = 0, sectionB = 0, archivedSection = 0;

    MapFixture();
    qint64 insert(const QString& table, const QVariantMap& values, const char* key);
};

} // namespace sarnelo::test
