/*
 * Builds small database files byte by byte for the exchange tests, in two page layouts: jetFile
 * uses 4096-byte pages and jet3File uses 2048-byte pages. Each file is a run of pages appended in
 * order, so page N starts at byte N times the page size. The pages are a definition page with an
 * RC4-masked header, an empty page, the catalog's table definition and rows, then each table's
 * definition and data pages, plus rows of page usage maps. row encodes one record, pack splits
 * records over pages, dataPage and tdefPage wrap them, and usageMap marks pages in a bitmap.
 * jetProperties and jetLongProperty build the property blob a table may carry in its catalog row.
 */
#include "JetFile.h"

#include "common/dbf/CodePage.h"

#include <QDateTime>
#include <QtEndian>

#include <cmath>

#include <cstring>

namespace sarnelo::test {

namespace {

// Page size for jetFile. Every page builder pads its page to exactly this size, which keeps page
// numbers and byte positions in step.
constexpr int kPage = 4096;

void put16(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

void put32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// Each QChar becomes two bytes, low byte first, so "Id" gives 49 00 64 00. A character outside the
// BMP comes out as its two surrogate units.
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
    // Key schedule: the key bytes are mixed into the permutation cyclically through i % keyLen.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLen]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    // The keystream is XORed into the data, so running the same key over masked bytes gives back
    // the plain ones.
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
    // The header from 0x18 on (128 bytes) is stored masked: code page 1251
    // (the Russian Windows of the workshops), database key 0 (no encryption
    // of the other pages), sort order Cyrillic.
    QByteArray header(128, '\0');
    // Header offsets are file offsets minus 0x18, because the header is copied in at 0x18. For
    // example, the code page at file offset 0x3C lands at header byte 0x24. A reader must unmask
    // the header with the same key before it can see 1251.
    put16(header, 0x3C - 0x18, 1251);
    put32(header, 0x3E - 0x18, 0);
    put16(header, 0x6E - 0x18, 0x419);
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    rc4(reinterpret_cast<unsigned char*>(header.data()), header.size(), key, 4);
    // replace overwrites exactly 128 bytes, so the page stays kPage long.
    p.replace(0x18, 128, header);
    return p;
}

// One column of a table definition.
struct Column {
    quint8 type;     // 0x01 BOOL, 0x03 INT, 0x04 LONGINT, 0x05 MONEY, 0x07 DOUBLE, 0x08 DATETIME, 0x0A TEXT, 0x0B OLE
    QString name;
    // For a text column this is twice its character length, since values are stored as UCS-2; see
    // columnOf.
    int size;        // bytes (0 for yes/no, whose value is the row's null bit)
    // A fixed value goes into the row's fixed area at a running offset. The others go into the
    // variable area and get an entry in the offset table.
    bool fixed;
    bool autoIncrement = false;
};

// Bytes before the row offset table on a jetFile data page; each row's 2-byte offset follows from
// here.
constexpr int kDataHeader = 14;

// A data page holding rows (newest first from the page end).
QByteArray dataPage(quint32 tdefPage, const QVector<QByteArray>& rows)
{
    // Rows are placed from the page end downward. With rows of 30 and 20 bytes, the first starts
    // at 4066 and the second at 4046. Their offsets go at bytes 14 and 16, and the free count at
    // byte 2 is 4046 - 18 = 4028.
    QByteArray p(kPage, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    put32(p, 4, tdefPage);
    put16(p, 12, quint16(rows.size()));
    int end = kPage;
    for (int i = 0; i < rows.size(); ++i) {
        const int start = end - rows[i].size();
        p.replace(start, rows[i].size(), rows[i]);
        put16(p, kDataHeader + 2 * i, quint16(start));
        end = start;
    }
    put16(p, 2, quint16(end - (kDataHeader + 2 * rows.size())));
    return p;
}

// Rows packed into as many pages as they need, in order.
QVector<QVector<QByteArray>> pack(const QVector<QByteArray>& rows)
{
    // Each row costs its size plus 2 for its offset entry. A new page starts when that no longer
    // fits the 4082 bytes left after the header. With 2000-byte rows, two fit on a page (78 bytes
    // left) and the third opens a new one. Starting with one page means a table with no rows still
    // gets one empty data page.
    QVector<QVector<QByteArray>> pages(1);
    int free = kPage - kDataHeader;
    for (const QByteArray& r : rows) {
        Q_ASSERT(r.size() + 2 <= kPage - kDataHeader);
        if (r.size() + 2 > free) {
            pages.append(QVector<QByteArray>());
            free = kPage - kDataHeader;
        }
        pages.last().append(r);
        free -= r.size() + 2;
    }
    return pages;
}

// A row: fixed columns first, then the variable ones with their offset
// table (in reverse order), their count and the null mask at the end. A
// yes/no column is its bit in the mask.
QByteArray row(const QVector<Column>& cols, const QVector<QByteArray>& values, const QVector<bool>& present)
{
    const int n = cols.size();
    int fixedSize = 0;
    for (const Column& c : cols)
        if (c.fixed)
            fixedSize += c.size;
    // The row opens with a 2-byte column count, then a zeroed fixed area the size of all fixed
    // columns. A yes/no column has size 0 and takes no bytes there.
    QByteArray r(2 + fixedSize, '\0');
    put16(r, 0, quint16(n));
    int fixedAt = 2;
    QVector<quint16> offsets;
    // There is one bit per column, bit i % 8 of byte i / 8, and it is set when the value is
    // present. For a yes/no column, present carries the value itself.
    QByteArray mask((n + 7) / 8, '\0');
    for (int i = 0; i < n; ++i) {
        if (present[i])
            mask[i / 8] = char(quint8(mask[i / 8]) | (1 << (i % 8)));
        if (cols[i].fixed) {
            // An absent fixed value stays zero, but fixedAt still advances, so later columns keep
            // their offsets.
            if (present[i])
                r.replace(fixedAt, values[i].size(), values[i]);
            fixedAt += cols[i].size;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (cols[i].fixed)
            continue;
        // Offsets are measured from the start of the row. An absent variable value still gets an
        // offset, and so has zero length.
        offsets << quint16(r.size());
        if (present[i])
            r += values[i];
    }
    // This end offset lets each value's length be read as the next offset minus its own.
    offsets << quint16(r.size()); // end of the variable data
    // Offsets are written last to first. Example: a Long plus a Text "ab" gives 6 bytes of count
    // and fixed area, 4 bytes of text, offsets 10 then 6, count 1 and a 1-byte mask, 17 bytes in
    // all.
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

// A table definition page; MAPS are the references (page << 8 | row) of its
// used-pages and free-pages maps.
QByteArray tdefPage(const QVector<Column>& cols, quint32 rows, bool system, quint32 usedMap, quint32 freeMap,
                    quint32 nextAuto)
{
    QByteArray p(kPage, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    put32(p, 4, 0);
    put32(p, 12, 0);
    // Row count at 16 and the next autoincrement value at 20. Byte 40 takes one of two values
    // depending on whether this is the catalog.
    put32(p, 16, rows);
    put32(p, 20, nextAuto);
    p[24] = 0x01;
    p[40] = char(system ? 0x53 : 0x4E);
    int varCols = 0;
    for (const Column& c : cols)
        varCols += c.fixed ? 0 : 1;
    // Column count at 41 and at 45, variable column count at 43.
    put16(p, 41, quint16(cols.size()));
    put16(p, 43, quint16(varCols));
    put16(p, 45, quint16(cols.size()));
    put32(p, 47, 0);
    put32(p, 51, 0);
    put32(p, 55, usedMap);
    put32(p, 59, freeMap);
    // Column descriptors are 25 bytes each from byte 63. Each holds the type, the column number,
    // the index among variable columns, flags, the offset in the fixed area and the size. In the
    // flags, 0x01 marks fixed, 0x04 marks autoincrement, and 0x02 is set on every column.
    int at = 63;
    int fixedOffset = 0;
    int varNum = 0;
    for (int i = 0; i < cols.size(); ++i) {
        const Column& c = cols[i];
        p[at] = char(c.type);
        put16(p, at + 5, quint16(i));
        put16(p, at + 7, quint16(c.fixed ? 0 : varNum));
        put16(p, at + 9, quint16(i));
        // Text columns carry the same value the page 0 header stores as its sort order.
        if (c.type == 0x0A)
            put16(p, at + 11, 0x419);
        p[at + 15] = char((c.fixed ? 0x01 : 0x00) | 0x02 | (c.autoIncrement ? 0x04 : 0x00));
        put16(p, at + 21, quint16(c.fixed ? fixedOffset : 0));
        put16(p, at + 23, quint16(c.size));
        if (c.fixed)
            fixedOffset += c.size;
        else
            ++varNum;
        at += 25;
    }
    // Names follow the descriptors in the same order. Each is a 2-byte byte length followed by its
    // UCS-2 bytes.
    for (const Column& c : cols) {
        const QByteArray name = ucs2(c.name);
        put16(p, at, quint16(name.size()));
        p.replace(at + 2, name.size(), name);
        at += 2 + name.size();
    }
    Q_ASSERT(at + 8 <= kPage);
    // Byte 8 counts the definition from byte 8 to the end of the names. Byte 2 gets the rest of
    // the page, less 8 more bytes.
    put32(p, 8, quint32(at - 8)); // the definition's length
    put16(p, 2, quint16(kPage - at - 8));
    return p;
}

// A page usage map (type 0) of SIZE bytes marking PAGES.
QByteArray usageMap(const QVector<int>& pages, int size)
{
    // The map type byte is 0 and the start page is 0, so bit k of the bitmap from byte 5 stands
    // for page k. Page 10, for example, is byte 6, bit 2.
    QByteArray m(size, '\0');
    m[0] = 0x00;
    put32(m, 1, 0);
    for (const int page : pages) {
        Q_ASSERT(5 + page / 8 < size);
        m[5 + page / 8] = char(quint8(m[5 + page / 8]) | (1 << (page % 8)));
    }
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

QByteArray int64Bytes(qint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(v, b.data());
    return b;
}

QByteArray doubleBytes(double v)
{
    quint64 bits = 0;
    // The double's IEEE bit pattern is copied as is and then stored little-endian.
    std::memcpy(&bits, &v, 8);
    QByteArray b(8, '\0');
    qToLittleEndian<quint64>(bits, b.data());
    return b;
}

// Days since 30.12.1899 with the time of day as the fraction.
double accessDate(const QDateTime& dt)
{
    // 1900-01-01 at 12:00 is 2 days after the base plus 0.5, which gives 2.5.
    const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

Column columnOf(const JetColumn& c)
{
    // Each type maps to its code, its byte size and whether it is fixed. Text falls through to a
    // variable column of two bytes per character, so length 255 gives 510.
    switch (c.type) {
    case JetType::Long: return {0x04, c.name, 4, true};
    case JetType::AutoLong: return {0x04, c.name, 4, true, true};
    case JetType::Double: return {0x07, c.name, 8, true};
    case JetType::Money: return {0x05, c.name, 8, true};
    case JetType::Bool: return {0x01, c.name, 0, true};
    case JetType::DateTime: return {0x08, c.name, 8, true};
    case JetType::Text: break;
    }
    return {0x0A, c.name, 2 * c.length, false};
}

QByteArray valueBytes(JetType type, const QVariant& v)
{
    switch (type) {
    case JetType::Long:
    case JetType::AutoLong: return int32Bytes(qint32(v.toLongLong()));
    case JetType::Double: return doubleBytes(v.toDouble());
    // Money is stored as an integer of ten-thousandths, rounded to the nearest: 12.34 gives
    // 123400.
    case JetType::Money: return int64Bytes(std::llround(v.toDouble() * 10000.0));
    // The value of a yes/no column lives in the null mask, so it adds no bytes.
    case JetType::Bool: return {};
    case JetType::DateTime: return doubleBytes(accessDate(v.toDateTime()));
    case JetType::Text: break;
    }
    return ucs2(v.toString());
}

// One table ready to write: its columns, its encoded rows split per data page, its row count and
// next autoincrement value, and whether it is the catalog.
struct Laid {
    QVector<Column> cols;
    QVector<QVector<QByteArray>> pages;   // rows per data page
    quint32 rows = 0;
    quint32 nextAuto = 0;
    bool system = false;
};

} // namespace

QByteArray jetProperties(const QString& name, const QByteArray& record)
{
    // The names block is a 2-byte byte length and the UCS-2 name. Each block's 4-byte length
    // counts its own 6-byte head, so the name "X" makes a 10-byte first block.
    const QByteArray names = int16Bytes(qint16(2 * name.size())) + ucs2(name);
    const QByteArray block = int32Bytes(6 + record.size()) + int16Bytes(0) + record;
    return QByteArray("MR2", 4) + int32Bytes(6 + names.size()) + int16Bytes(0x80) + names +
           int32Bytes(6 + block.size()) + int16Bytes(0) + block;
}

QByteArray jetLongProperty(int length, int type, qint32 value)
{
    // Fields in order: the given length, a zero byte, the type byte, a zero 16-bit field, data
    // size 4, then the value.
    QByteArray r = int16Bytes(qint16(length)) + QByteArray(1, '\0') + QByteArray(1, char(type)) + int16Bytes(0) +
                   int16Bytes(4) + int32Bytes(value);
    return r;
}

QByteArray jetFile(const JetTable& table)
{
    JetTypedTable typed;
    typed.name = table.name;
    // Every column becomes Text of length 255. A missing cell, or a null QString, becomes a null
    // QVariant and so an absent value. An empty but non-null string is present with zero length.
    for (const QString& c : table.columns)
        typed.columns.append({c, JetType::Text, 255});
    for (const QStringList& r : table.rows) {
        QVariantList values;
        for (int i = 0; i < table.columns.size(); ++i) {
            const QString v = i < r.size() ? r[i] : QString();
            values << (v.isNull() ? QVariant() : QVariant(v));
        }
        typed.rows.append(values);
    }
    return jetFile(QVector<JetTypedTable>{typed});
}

QByteArray jetFile(const QVector<JetTypedTable>& tables)
{
    // Page 0 the definition, 1 the global usage map (unused here), 2 the
    // catalog MSysObjects and its rows, then each table's definition and
    // rows, and last the pages of the usage maps.
    QVector<Laid> laid;
    for (const JetTypedTable& t : tables) {
        Laid l;
        for (const JetColumn& c : t.columns)
            l.cols << columnOf(c);
        QVector<QByteArray> rows;
        // nextAuto ends up one past the largest AutoLong value. Because maxAuto starts at 0, it is
        // 1 when there are none and negative values never lower it.
        qint64 maxAuto = 0;
        for (const QVariantList& r : t.rows) {
            QVector<QByteArray> values;
            QVector<bool> present;
            for (int i = 0; i < t.columns.size(); ++i) {
                const QVariant v = i < r.size() ? r[i] : QVariant();
                const JetType type = t.columns[i].type;
                values << (v.isNull() ? QByteArray() : valueBytes(type, v));
                // A yes/no column counts as present only when true, so false and null are written
                // alike.
                present << (type == JetType::Bool ? v.toBool() : !v.isNull());
                if (type == JetType::AutoLong)
                    maxAuto = std::max(maxAuto, v.toLongLong());
            }
            rows << row(l.cols, values, present);
        }
        l.pages = pack(rows);
        l.rows = quint32(t.rows.size());
        l.nextAuto = quint32(maxAuto + 1);
        laid << l;
    }

    // Name is 510 bytes, room for 255 UCS-2 characters. LvProp is variable and holds the table's
    // properties inline when it has any.
    const QVector<Column> catalogCols = {{0x04, "Id", 4, true},       {0x04, "ParentId", 4, true},
                                         {0x04, "Flags", 4, true},    {0x03, "Type", 2, true},
                                         {0x0A, "Name", 510, false},  {0x0B, "LvProp", 0, false}};
    const auto catalogRows = [&](const QVector<int>& tdefPages) {
        QVector<QByteArray> rows;
        for (int i = 0; i < tables.size(); ++i) {
            // A long value kept in the row: its length with the "inline"
            // flag, no page reference, then the bytes.
            const QByteArray& props = tables[i].properties;
            QByteArray lvProp;
            if (!props.isEmpty())
                lvProp = int32Bytes(qint32(quint32(props.size()) | 0x80000000u)) + int32Bytes(0) + int32Bytes(0) +
                         props;
            rows << row(catalogCols,
                        {int32Bytes(tdefPages[i]), int32Bytes(0x0F000001), int32Bytes(0), int16Bytes(1),
                         ucs2(tables[i].name), lvProp},
                        {true, true, true, true, true, !props.isEmpty()});
        }
        return rows;
    };
    Laid catalog;
    catalog.cols = catalogCols;
    catalog.system = true;
    catalog.rows = quint32(tables.size());
    // This first pass uses page numbers 0 only to count the catalog's data pages. Id is a fixed
    // 4-byte field, so the real numbers cannot change any row size, and the count stays valid for
    // the second pass.
    const int catalogPages = pack(catalogRows(QVector<int>(tables.size(), 0))).size();

    // Page numbers: the catalog's, then each table's.
    QVector<int> tdefPages;
    QVector<QVector<int>> dataPages;
    // Numbering starts at 2 because pages 0 and 1 are the definition page and the empty page.
    // place gives each object its definition page, then its data pages, consecutively. With one
    // table and one data page each, this yields catalog 2 and 3, table 4 and 5, and next = 6 for
    // the first map page.
    int next = 2;
    const auto place = [&](const Laid& l, int dataCount) {
        tdefPages << next++;
        QVector<int> pages;
        for (int i = 0; i < dataCount; ++i)
            pages << next++;
        dataPages << pages;
        Q_UNUSED(l);
    };
    place(catalog, catalogPages);
    for (const Laid& l : laid)
        place(l, l.pages.size());
    {
        // The catalog's own definition page is dropped, so each catalog row's Id is its table's
        // definition page.
        QVector<int> userTdefs = tdefPages.mid(1);
        catalog.pages = pack(catalogRows(userTdefs));
    }

    // Two maps per table (used pages, free pages), as many per page as fit.
    const int objects = laid.size() + 1;
    // A map is at least 64 bytes and large enough that its bitmap covers every page up to next +
    // 64. With next = 6 this gives 64, so 4082 / 66 = 61 maps fit a page, and the 4 maps of two
    // objects take one page.
    const int mapSize = std::max(64, 5 + (next + 64) / 8 + 1);
    const int mapsPerPage = (kPage - kDataHeader) / (mapSize + 2);
    const int mapPages = (2 * objects + mapsPerPage - 1) / mapsPerPage;
    Q_ASSERT(next + mapPages < (mapSize - 5) * 8);
    // A reference is the page shifted left 8 bits, ORed with the row index. With 61 per page, map
    // 3 is (6 << 8) | 3.
    const auto mapRef = [&](int map) {
        return (quint32(next + map / mapsPerPage) << 8) | quint32(map % mapsPerPage);
    };

    QByteArray file;
    file += definitionPage();
    file += QByteArray(kPage, '\0');
    QVector<QByteArray> maps;
    // Objects are written in the order place numbered them, so each definition lands on its page
    // in tdefPages. Both the used and free maps mark the object's data pages.
    for (int o = 0; o < objects; ++o) {
        const Laid& l = o == 0 ? catalog : laid[o - 1];
        file += tdefPage(l.cols, l.rows, l.system, mapRef(2 * o), mapRef(2 * o + 1), l.nextAuto);
        for (int i = 0; i < l.pages.size(); ++i)
            file += dataPage(quint32(tdefPages[o]), l.pages[i]);
        maps << usageMap(dataPages[o], mapSize) << usageMap(dataPages[o], mapSize);
    }
    for (int m = 0; m < mapPages; ++m)
        file += dataPage(0, maps.mid(m * mapsPerPage, mapsPerPage));
    return file;
}

namespace {

// Access 97 (Jet 3): 2048-byte pages, one-byte counts and offsets in the
// rows, names and texts in the file's code page.
constexpr int kPage3 = 2048;

// Like Column, but without autoincrement, and the name is already in code page bytes.
struct Column3 {
    quint8 type;     // 0x03 INT, 0x04 LONGINT, 0x0A TEXT, 0x0B OLE
    QByteArray name;
    int size;
    bool fixed;
};

QByteArray definitionPage3()
{
    QByteArray p(kPage3, '\0');
    p[0] = 0x00;
    p[1] = 0x01;
    std::memcpy(p.data() + 4, "Standard Jet DB", 15);
    p[0x14] = 0x00; // Jet 3
    // This header is 126 bytes with no sort order field, masked with the same key as in
    // definitionPage.
    QByteArray header(126, '\0');
    put16(header, 0x3C - 0x18, 1251);
    put32(header, 0x3E - 0x18, 0);
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    rc4(reinterpret_cast<unsigned char*>(header.data()), header.size(), key, 4);
    p.replace(0x18, header.size(), header);
    return p;
}

QByteArray row3(const QVector<Column3>& cols, const QVector<QByteArray>& values, const QVector<bool>& present)
{
    const int n = cols.size();
    QByteArray r(1, char(n));
    for (int i = 0; i < n; ++i)
        if (cols[i].fixed)
            r += present[i] ? values[i] : QByteArray(cols[i].size, '\0');
    QVector<int> offsets;
    for (int i = 0; i < n; ++i) {
        if (cols[i].fixed)
            continue;
        offsets << r.size();
        if (present[i])
            r += values[i];
    }
    offsets << r.size();
    // Offsets, the variable count and the mask take one byte each. Writing an offset through char
    // wraps above 255.
    for (int i = offsets.size() - 1; i >= 0; --i)
        r += char(offsets[i]);
    r += char(offsets.size() - 1);
    QByteArray mask((n + 7) / 8, '\0');
    for (int i = 0; i < n; ++i)
        if (present[i])
            mask[i / 8] = char(quint8(mask[i / 8]) | (1 << (i % 8)));
    r += mask;
    Q_ASSERT(r.size() < 256); // longer rows need the format's jump table
    return r;
}

QByteArray dataPage3(quint32 tdefPage, const QVector<QByteArray>& rows)
{
    QByteArray p(kPage3, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    put32(p, 4, tdefPage);
    // The header here is 10 bytes: row count at 8, row offsets from 10, free space at 2.
    put16(p, 8, quint16(rows.size()));
    int end = kPage3;
    for (int i = 0; i < rows.size(); ++i) {
        const int start = end - rows[i].size();
        p.replace(start, rows[i].size(), rows[i]);
        put16(p, 10 + 2 * i, quint16(start));
        end = start;
    }
    put16(p, 2, quint16(end - (10 + 2 * rows.size())));
    return p;
}

QByteArray tdefPage3(const QVector<Column3>& cols, quint32 rows, bool system, quint32 usedMap, quint32 freeMap)
{
    QByteArray p(kPage3, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    put32(p, 12, rows);
    p[20] = char(system ? 0x53 : 0x4E);
    int varCols = 0;
    for (const Column3& c : cols)
        varCols += c.fixed ? 0 : 1;
    put16(p, 21, quint16(cols.size()));
    put16(p, 23, quint16(varCols));
    put16(p, 25, quint16(cols.size()));
    // Map references at 35 and 39. Column descriptors are 18 bytes each from byte 43, and names
    // follow as a 1-byte length plus the bytes.
    put32(p, 35, usedMap);
    put32(p, 39, freeMap);
    int at = 43;
    int fixedOffset = 0;
    int varNum = 0;
    for (int i = 0; i < cols.size(); ++i) {
        const Column3& c = cols[i];
        p[at] = char(c.type);
        put16(p, at + 1, quint16(i));
        put16(p, at + 3, quint16(c.fixed ? 0 : varNum));
        put16(p, at + 5, quint16(i));
        if (c.type == 0x0A)
            put16(p, at + 7, 0x419);
        p[at + 13] = char((c.fixed ? 0x01 : 0x00) | 0x02);
        put16(p, at + 14, quint16(c.fixed ? fixedOffset : 0));
        put16(p, at + 16, quint16(c.size));
        if (c.fixed)
            fixedOffset += c.size;
        else
            ++varNum;
        at += 18;
    }
    for (const Column3& c : cols) {
        p[at] = char(c.name.size());
        p.replace(at + 1, c.name.size(), c.name);
        at += 1 + c.name.size();
    }
    put32(p, 8, quint32(at - 8));
    return p;
}

} // namespace

QByteArray jet3File(const JetTable& table)
{
    // Pages: 0 definition, 1 global usage (unused), 2 MSysObjects, 3 its
    // rows, 4 the usage maps, 5 the table, 6 its rows.
    const auto cp = [](const QString& s) { return dbf::encode(s, dbf::CodePage::Cp1251); };
    const QVector<Column3> catalog = {{0x04, "Id", 4, true},       {0x04, "ParentId", 4, true},
                                      {0x04, "Flags", 4, true},    {0x03, "Type", 2, true},
                                      {0x0A, "Name", 255, false},  {0x0B, "LvProp", 0, false}};
    QVector<Column3> cols;
    for (const QString& c : table.columns)
        cols.append({0x0A, cp(c), 255, false});
    QVector<QByteArray> rows;
    for (const QStringList& r : table.rows) {
        QVector<QByteArray> values;
        QVector<bool> present;
        for (int i = 0; i < cols.size(); ++i) {
            const QString v = i < r.size() ? r[i] : QString();
            values << cp(v);
            present << !v.isNull();
        }
        rows << row3(cols, values, present);
    }
    // Id 5 is the table's definition page in the fixed layout. LvProp is left absent.
    const QVector<QByteArray> entry = {int32Bytes(5), int32Bytes(0x0F000001), int32Bytes(0), int16Bytes(1),
                                       cp(table.name), {}};
    // A 64-byte usage row marking a single page.
    const auto map = [](int page) {
        QByteArray m(64, '\0');
        m[5 + page / 8] = char(1 << (page % 8));
        return m;
    };
    QByteArray file;
    file += definitionPage3();
    file += QByteArray(kPage3, '\0');
    // The catalog's maps are rows 0 and 1 of page 4, and both mark page 3. The table's maps are
    // rows 2 and 3, and both mark page 6.
    file += tdefPage3(catalog, 1, true, 4 << 8, (4 << 8) | 1);
    file += dataPage3(2, {row3(catalog, entry, {true, true, true, true, true, false})});
    file += dataPage3(0, {map(3), map(3), map(6), map(6)});
    file += tdefPage3(cols, quint32(table.rows.size()), false, (4 << 8) | 2, (4 << 8) | 3);
    // All rows go on one 2048-byte page with no packing, so they must fit there together.
    file += dataPage3(5, rows);
    return file;
}

} // namespace sarnelo::test
