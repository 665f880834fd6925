#pragma once
// A test helper that writes a small Access (Jet 4) database file: page 0
// (the database definition, code page 1251 with the Cyrillic sort order),
// the catalog table MSysObjects, each table's definition page, as many data
// pages as its rows need, and the page usage maps. Columns are long integers
// (autoincrement too), doubles, currency, yes/no, dates and texts. Enough for
// any reader of the format (libmdb, mdb-export) to list the tables and read
// their rows; no indexes, no long values (memo, OLE).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace sarnelo::test {

struct JetTable {
    QString name;
    QStringList columns;             // text columns of up to 255 characters
    QVector<QStringList> rows;       // texts in column order; a null QString is a null value
};

// The file's bytes (4096-byte pages): one table of text columns, as the
// design program Инвертор hands its parts over.
QByteArray jetFile(const JetTable& table);

enum class JetType { Long, AutoLong, Double, Money, Bool, DateTime, Text };

struct JetColumn {
    QString name;
    JetType type = JetType::Text;
    int length = 255;                // characters of a text column (1..255)
};

// Values in column order: int/qint64 for longs, double for doubles and
// currency (kept to four decimals), bool, QDateTime, QString; a null
// QVariant is a null value (for yes/no: No).
struct JetTypedTable {
    QString name;
    QVector<JetColumn> columns;
    QVector<QVariantList> rows;
    // The table's object properties in the catalogue (the column LvProp,
    // "MR2" blocks as Access writes them), stored inline; none when empty.
    QByteArray properties;
};

// An object's properties as Access keeps them in the catalogue: the names
// (here one, NAME), then one block of properties holding RECORD.
QByteArray jetProperties(const QString& name, const QByteArray& record);
// A property record holding a long integer under the block's first name:
// its LENGTH and TYPE as stored (12 and 4 when sound).
QByteArray jetLongProperty(int length, int type, qint32 value);

// A file with several tables of typed columns.
QByteArray jetFile(const QVector<JetTypedTable>& tables);

// The one-table file as Access 97 (Jet 3) writes it: 2048-byte pages, names
// and texts in code page 1251. Rows must stay under 256 bytes.
QByteArray jet3File(const JetTable& table);

} // namespace sarnelo::test
