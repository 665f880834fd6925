#include "JetFile.h"

#include <QtEndian>

#include <cstring>

namespace sarnelo::test {

namespace {

constexpr int kPage = 4096;

void put16(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

void put32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

QByteArray ucs2(const QString& s)
{
    QByteArray out;
    for (const QChar c : s) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// RC4 keystream over a buffer (the header of page 0 is stored masked with it).
void rc4(unsigned char* data, int len, const unsigned char* key, int keyLen)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLen]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < len; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

QByteArray definitionPage()
{
    QByteArray p(kPage, '\0');
    p[0] = 0x00;
    p[1] = 0x01;
    std::memcpy(p.data() + 4, "Standard Jet DB", 15);
    put32(p, 0x14, 1); // Jet 4
    // The header from 0x18 on (128 bytes) is stored masked: code page 1252,
    // database key 0 (no encryption of the other pages), sort order General.
    QByteArray header(128, '\0');
    put16(header, 0x3C - 0x18, 1252);
    put32(header, 0x3E - 0x18, 0);
    put16(header, 0x6E - 0x18, 0x409);
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    rc4(reinterpret_cast<unsigned char*>(header.data()), header.size(), key, 4);
    p.replace(0x18, 128, header);
    return p;
}

// One column of a table definition.
struct Column {
    quint8 type;     // 0x03 INT, 0x04 LONGINT, 0x0A TEXT, 0x0B OLE
    QString name;
    int size;        // bytes
    bool fixed;
};

// A data page holding rows (newest first from the page end).
QByteArray dataPage(quint32 tdefPage, const QVector<QByteArray>& rows)
{
    QByteArray p(kPage, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    put32(p, 4, tdefPage);
    put16(p, 12, quint16(rows.size()));
    int end = kPage;
    for (int i = 0; i < rows.size(); ++i) {
        const int start = end - rows[i].size();
        p.replace(start, rows[i].size(), rows[i]);
        put16(p, 14 + 2 * i, quint16(start));
        end = start;
    }
    put16(p, 2, quint16(end - (14 + 2 * rows.size())));
    return p;
}

// A row: fixed columns first, then the variable ones with their offset
// table (in reverse order), their count and the null mask at the end.
QByteArray row(const QVector<Column>& cols, const QVector<QByteArray>& values, const QVector<bool>& present)
{
    const int n = cols.size();
    int fixedSize = 0;
    for (const Column& c : cols)
        if (c.fixed)
            fixedSize += c.size;
    QByteArray r(2 + fixedSize, '\0');
    put16(r, 0, quint16(n));
    int fixedAt = 2;
    QVector<quint16> offsets;
    QByteArray mask((n + 7) / 8, '\0');
    for (int i = 0; i < n; ++i) {
        if (present[i])
            mask[i / 8] = char(quint8(mask[i / 8]) | (1 << (i % 8)));
        if (cols[i].fixed) {
            if (present[i])
                r.replace(fixedAt, values[i].size(), values[i]);
            fixedAt += cols[i].size;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (cols[i].fixed)
            continue;
        offsets << quint16(r.size());
        if (present[i])
            r += values[i];
    }
    offsets << quint16(r.size()); // end of the variable data
    for (int i = offsets.size() - 1; i >= 0; --i) {
        QByteArray two(2, '\0');
        put16(two, 0, offsets[i]);
        r += two;
    }
    QByteArray count(2, '\0');
    put16(count, 0, quint16(offsets.size() - 1));
    r += count;
    r += mask;
    return r;
}

// A table definition page; the usage maps are rows 2*mapIndex and
// 2*mapIndex + 1 of page MAPPAGE.
QByteArray tdefPage(const QVector<Column>& cols, quint32 rows, bool system, quint32 mapPage, int mapIndex)
{
    QByteArray p(kPage, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    put32(p, 4, 0);
    put32(p, 12, 0);
    put32(p, 16, rows);
    p[24] = 0x01;
    p[40] = char(system ? 0x53 : 0x4E);
    int varCols = 0;
    for (const Column& c : cols)
        varCols += c.fixed ? 0 : 1;
    put16(p, 41, quint16(cols.size()));
    put16(p, 43, quint16(varCols));
    put16(p, 45, quint16(cols.size()));
    put32(p, 47, 0);
    put32(p, 51, 0);
    put32(p, 55, (mapPage << 8) | quint32(2 * mapIndex));
    put32(p, 59, (mapPage << 8) | quint32(2 * mapIndex + 1));
    int at = 63;
    int fixedOffset = 0;
    int varNum = 0;
    for (int i = 0; i < cols.size(); ++i) {
        const Column& c = cols[i];
        p[at] = char(c.type);
        put16(p, at + 5, quint16(i));
        put16(p, at + 7, quint16(c.fixed ? 0 : varNum));
        put16(p, at + 9, quint16(i));
        if (c.type == 0x0A)
            put16(p, at + 11, 0x409);
        p[at + 15] = char((c.fixed ? 0x01 : 0x00) | 0x02);
        put16(p, at + 21, quint16(c.fixed ? fixedOffset : 0));
        put16(p, at + 23, quint16(c.size));
        if (c.fixed)
            fixedOffset += c.size;
        else
            ++varNum;
        at += 25;
    }
    for (const Column& c : cols) {
        const QByteArray name = ucs2(c.name);
        put16(p, at, quint16(name.size()));
        p.replace(at + 2, name.size(), name);
        at += 2 + name.size();
    }
    put32(p, 8, quint32(at - 8)); // the definition's length
    put16(p, 2, quint16(kPage - at - 8));
    return p;
}

// A page usage map (type 0) of 64 bytes marking PAGE.
QByteArray usageMap(int page)
{
    QByteArray m(64, '\0');
    m[0] = 0x00;
    put32(m, 1, 0);
    m[5 + page / 8] = char(1 << (page % 8));
    return m;
}

QByteArray int32Bytes(qint32 v)
{
    QByteArray b(4, '\0');
    put32(b, 0, quint32(v));
    return b;
}

QByteArray int16Bytes(qint16 v)
{
    QByteArray b(2, '\0');
    put16(b, 0, quint16(v));
    return b;
}

} // namespace

QByteArray jetFile(const JetTable& table)
{
    // Pages: 0 definition, 1 global usage (unused here), 2 MSysObjects,
    // 3 its rows, 4 the usage maps, 5 the table, 6 its rows.
    const QVector<Column> catalog = {{0x04, "Id", 4, true},       {0x04, "ParentId", 4, true},
                                     {0x04, "Flags", 4, true},    {0x03, "Type", 2, true},
                                     {0x0A, "Name", 510, false},  {0x0B, "LvProp", 0, false}};
    QVector<Column> cols;
    for (const QString& c : table.columns)
        cols.append({0x0A, c, 510, false});

    const QVector<bool> catalogPresent = {true, true, true, true, true, false};
    const QVector<QByteArray> tableEntry = {int32Bytes(5), int32Bytes(0x0F000001), int32Bytes(0), int16Bytes(1),
                                            ucs2(table.name), {}};
    QVector<QByteArray> dataRows;
    for (const QStringList& r : table.rows) {
        QVector<QByteArray> values;
        QVector<bool> present;
        for (int i = 0; i < cols.size(); ++i) {
            const QString v = i < r.size() ? r[i] : QString();
            values << ucs2(v);
            present << !v.isNull();
        }
        dataRows << row(cols, values, present);
    }

    QByteArray file;
    file += definitionPage();
    file += QByteArray(kPage, '\0');
    file += tdefPage(catalog, 1, true, 4, 0);
    file += dataPage(2, {row(catalog, tableEntry, catalogPresent)});
    file += dataPage(0, {usageMap(3), usageMap(3), usageMap(6), usageMap(6)});
    file += tdefPage(cols, quint32(table.rows.size()), false, 4, 1);
    file += dataPage(5, dataRows);
    return file;
}

} // namespace sarnelo::test
