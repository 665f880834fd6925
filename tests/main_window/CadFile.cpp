/*
 * Builds CAD exchange files in the dBASE format for tests, corrupts them in controlled ways, and
 * turns a database into comparable text. cadRow gives a complete default row, and writeCadFile
 * writes rows through DbfTable with a fixed field layout. The set… helpers and cutDbf then work on
 * the finished file's raw bytes, so they must run after the file is written. databaseDump reads
 * every table the schema lists, so two databases can be compared as string lists.
 */
#include "CadFile.h"

#include "common/Database.h"
#include "common/Schema.h"
#include "common/dbf/DbfTable.h"

#include <QFile>
#include <QtEndian>

namespace sarnelo::test {

using dbf::FieldDef;

// Each key of more replaces a default or adds a column. For example, cadRow({{"COUNT", 5}}) is the
// default row with COUNT set to 5.
QVariantMap cadRow(const QVariantMap& more)
{
    QVariantMap row = {{"CUSTID", "0"},  {"CUSTNUM", "A1"}, {"CODEIZD", 1},  {"NP", "1"},
                       {"G1", 600},      {"G2", 400},       {"MAT", "Белый"}, {"MATID", 7},
                       {"TMAT", "ЛДСП"}, {"TMATID", 3},     {"G3", 16},      {"COUNT", 1},
                       {"UTK", "0"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

void writeCadFile(const QString& path, const QVector<QVariantMap>& rows, bool version3, dbf::CodePage codePage)
{
    // Widths and decimals are fixed here. A value the tests write must fit its field, for example
    // 600 in the numeric G1 field of width 10 with 2 decimals.
    QList<FieldDef> fields = {FieldDef::character("CUSTID", 5),  FieldDef::character("CUSTNUM", 50),
                              FieldDef::numeric("CODEIZD", 3),   FieldDef::character("NP", 10),
                              FieldDef::numeric("G1", 10, 2),    FieldDef::numeric("G2", 10, 2),
                              FieldDef::character("MAT", 100),   FieldDef::numeric("MATID", 10),
                              FieldDef::character("TMAT", 30),   FieldDef::numeric("TMATID", 10),
                              FieldDef::numeric("G3", 6, 2),     FieldDef::numeric("COUNT", 10),
                              FieldDef::character("PRIM", 30)};
    for (const char* g : {"PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE"})
        fields << FieldDef::character(g, 30);
    for (const char* k : {"KB", "KC", "KD", "KE"})
        fields << FieldDef::numeric(k, 6, 2);
    for (const char* k : {"KNB", "KNC", "KND", "KNE"})
        fields << FieldDef::character(k, 30);
    fields << FieldDef::character("UTK", 30) << FieldDef::character("KODAK", 30);
    // The version3 columns are added after all the shared ones, so both layouts begin with the
    // same fields in the same order.
    if (version3) {
        fields << FieldDef::character("RN", 5) << FieldDef::character("SN", 5) << FieldDef::character("PRE", 5)
               << FieldDef::numeric("NBL", 5) << FieldDef::numeric("NDB", 5) << FieldDef::numeric("DBX", 10, 2)
               << FieldDef::numeric("DBY", 10, 2);
        for (const char* n : {"UPD", "NPD", "UROV", "RROV"})
            fields << FieldDef::numeric(n, 10, 2);
    }
    dbf::DbfTable table = dbf::DbfTable::create(path, fields, codePage);
    for (const QVariantMap& row : rows)
        table.append(row);
}

namespace {

// A missing or unreadable file gives an empty array, and the patch helpers then work on that empty
// array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// If the file can't be opened, nothing is written and no error is reported.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

// Bytes 4 to 7 of a dBASE header hold the record count, little-endian. A count that differs from
// the records actually stored makes the header disagree with the data.
void setDbfRecordCount(const QString& path, quint32 count)
{
    QByteArray b = readAll(path);
    qToLittleEndian<quint32>(count, b.data() + 4);
    writeAll(path, b);
}

// Byte 29 of the dBASE header is the language driver id, which names the code page of the text.
void setDbfLanguageDriver(const QString& path, quint8 id)
{
    QByteArray b = readAll(path);
    b[29] = char(id);
    writeAll(path, b);
}

// Removes the last bytes of the file, cutting off its end, for example the end marker or part of
// the last record.
void cutDbf(const QString& path, int bytes)
{
    QByteArray b = readAll(path);
    b.chop(bytes);
    writeAll(path, b);
}

// Writes text straight into one field of a zero-based record, with no type check. Each 32-byte
// field descriptor starts at byte 32 and the list ends at 0x0D. A descriptor holds an 11-byte name
// padded with nulls, the type at byte 11 and the width at byte 16. The offset starts at 1 to skip
// each record's deletion flag. For example, CUSTNUM comes after CUSTID (width 5), so it starts at
// offset 6. Character fields are padded on the right, the others on the left, and both are cut to
// the width. If no field has that name, the file is not touched.
void setDbfRawField(const QString& path, int record, const QString& field, const QByteArray& text)
{
    QByteArray b = readAll(path);
    const int headerLength = qFromLittleEndian<quint16>(b.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(b.constData() + 10);
    int offset = 1;
    for (int at = 32; at + 32 <= headerLength && b[at] != 0x0D; at += 32) {
        const QByteArray name = b.mid(at, 11).split('\0').first();
        const int width = static_cast<unsigned char>(b[at + 16]);
        if (QString::fromLatin1(name).compare(field, Qt::CaseInsensitive) == 0) {
            const QByteArray padded = b[at + 11] == 'C' ? text.leftJustified(width, ' ', true)
                                                        : text.rightJustified(width, ' ', true);
            b.replace(headerLength + record * recordLength + offset, width, padded);
            writeAll(path, b);
            return;
        }
        offset += width;
    }
}

// Produces one string per table: the name, a colon, then the rows. Each row holds its values in
// schema column order, joined by '|'. The rows are sorted, so the order of insertion makes no
// difference.
QStringList databaseDump(const Database& db)
{
    QStringList out;
    for (const TableDef& t : schema::tables()) {
        RecordSet rs = db.select(QStringLiteral("select * from %1").arg(t.name));
        QStringList rows;
        for (rs.first(); !rs.eof(); rs.next()) {
            QStringList values;
            for (const ColumnDef& c : t.columns)
                values << rs.value(c.name).toString();
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        out << t.name + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
    }
    return out;
}

} // namespace sarnelo::test
