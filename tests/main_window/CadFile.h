#pragma once
// Exchange tables "TRELMRAS.DBF" written by the project's own DBF writer in
// the design program's layout, for the tests of the import.

#include "common/dbf/CodePage.h"

#include <QString>
#include <QVariantMap>
#include <QVector>

namespace sarnelo::test {

// A row: the columns a test sets; the others are blank. A plain part by
// default: order "A1", 600 × 400 × 16 ЛДСП Белый, 1 piece, grain "0".
QVariantMap cadRow(const QVariantMap& more = {});

// Writes the table at PATH: version 3.00 (every column) or 2.XX (without
// RN, SN, PRE, NBL, NDB, DBX, DBY, NPD, UPD, UROV, RROV).
void writeCadFile(const QString& path, const QVector<QVariantMap>& rows, bool version3 = true,
                  dbf::CodePage codePage = dbf::CodePage::Cp866);

} // namespace sarnelo::test
