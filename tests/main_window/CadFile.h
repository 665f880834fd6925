#pragma once
// Exchange tables "TRELMRAS.DBF" written by the project's own DBF writer in
// the design program's layout, for the tests of the import.

#include "common/dbf/CodePage.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace sarnelo {
class Database;
}

namespace sarnelo::test {

// A row: the columns a test sets; the others are blank. A plain part by
// default: order "A1", 600 × 400 × 16 ЛДСП Белый, 1 piece, grain "0".
QVariantMap cadRow(const QVariantMap& more = {});

// Writes the table at PATH: version 3.00 (every column) or 2.XX (without
// RN, SN, PRE, NBL, NDB, DBX, DBY, NPD, UPD, UROV, RROV).
void writeCadFile(const QString& path, const QVector<QVariantMap>& rows, bool version3 = true,
                  dbf::CodePage codePage = dbf::CodePage::Cp866);

// Damage done to a DBF file byte by byte, as a hostile or broken writer
// leaves it: the header's record count, its language-driver byte, the file
// cut short, and a field's raw text (blank-padded to the field's width).
void setDbfRecordCount(const QString& path, quint32 count);
void setDbfLanguageDriver(const QString& path, quint8 id);
void cutDbf(const QString& path, int bytes);
void setDbfRawField(const QString& path, int record, const QString& field, const QByteArray& text);

// Every row of every table, sorted within its table: equal dumps, equal data.
QStringList databaseDump(const Database& db);

} // namespace sarnelo::test
