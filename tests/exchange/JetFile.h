#pragma once
// A test helper that writes a small Access (Jet 4) database file with one
// table of text columns, as the design program Инвертор hands its parts
// over: page 0 (the database definition), the catalog table MSysObjects
// (page 2), one data page per table and the tables' page usage maps. Enough
// for any reader of the format (libmdb, mdb-export) to list the table and
// read its rows; no indexes, no long values.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace sarnelo::test {

struct JetTable {
    QString name;
    QStringList columns;             // text columns of up to 255 characters
    QVector<QStringList> rows;       // texts in column order; a null QString is a null value
};

// The file's bytes (4096-byte pages).
QByteArray jetFile(const JetTable& table);

} // namespace sarnelo::test
