/*
 * Writes given parts, and the stock, in the formats other cutting programs read. Cutting 1.94 and
 * Astra are CRLF text lines in code page 1251. Cutting 2.00 and BestCut are runs of fixed-size
 * little-endian records built with the put helpers. Reidet, the stock sheets and the stock
 * statistics are DBF files made from templates through copyTemplate. writePartExport picks the
 * builder by format, and the builders walk the caller's RecordSets with first/eof/next, leaving
 * the cursor moved.
 */
#include "PartExports.h"

#include "common/Format.h"
#include "common/UsageFlags.h"
#include "common/dbf/CodePage.h"
#include "cutting/Interchange.h"

#include <QDir>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <limits>

namespace sarnelo::exchange {

namespace {

QByteArray cp1251(const QString& s)
{
    return dbf::encode(s, dbf::CodePage::Cp1251);
}

// A length-prefixed string of capacity CAP at OFFSET: the length byte and the
// characters; the bytes after them keep what the buffer held.
void putString(QByteArray& buf, int offset, int cap, const QString& text)
{
    // The text is encoded to code page 1251 and cut to CAP bytes, so the length byte holds at most
    // CAP and the field spans CAP + 1 bytes.
    const QByteArray b = cp1251(text).left(cap);
    buf[offset] = char(b.size());
    std::memcpy(buf.data() + offset + 1, b.constData(), size_t(b.size()));
}

void putI32(QByteArray& buf, int offset, qint32 v)
{
    qToLittleEndian<qint32>(v, buf.data() + offset);
}

void putI16(QByteArray& buf, int offset, qint16 v)
{
    qToLittleEndian<qint16>(v, buf.data() + offset);
}

// The float's bits are taken unchanged as a 32-bit integer and stored low byte first.
void putF32(QByteArray& buf, int offset, float v)
{
    qToLittleEndian<quint32>(std::bit_cast<quint32>(v), buf.data() + offset);
}

// The part number as the shortest text that fmt::shortest gives for NP.
QString np(const RecordSet& r)
{
    return fmt::shortest(r.d("NP"));
}

// OrderAndNumber example: order "A12" with NP 5 gives "A12 - 5 ".
QString note194(const RecordSet& p, NoteChoice n)
{
    switch (n) {
    case NoteChoice::OrderAndNumber:
        return p.str("CUSTNUM") + QStringLiteral(" - ") + np(p) + QLatin1Char(' ');
    case NoteChoice::KindName:
        return p.str("TMAT") + QLatin1Char(' ') + p.str("MAT") + QLatin1Char(' ') + fmt::thickness(p.d("G3"));
    case NoteChoice::NoteAndOrder:
        return p.str("PRIM") + QLatin1Char(' ') + p.str("CUSTNUM");
    }
    return {};
}

// Only NoteAndOrder differs from the 1.94 note: three spaces and "№" stand between the note and
// the order.
QString note200(const RecordSet& p, NoteChoice n)
{
    if (n == NoteChoice::NoteAndOrder)
        return p.str("PRIM") + QStringLiteral("   №") + p.str("CUSTNUM");
    return note194(p, n);
}

// The colour of an edge named "1" to "16"; 0 for any other name.
qint32 edgeColour(const QString& name)
{
    static const qint32 colours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                       0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                       0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // Name "3" matches at i = 2 and returns colours[2]; forms such as "03" or " 3" match nothing.
    for (int i = 0; i < 16; ++i)
        if (name == QString::number(i + 1))
            return colours[i];
    return 0;
}

// Rounded by roundEven and printed without a fraction; every size in the text formats goes through
// here.
QString whole(double v)
{
    return QString::number(roundEven(v));
}

// A value the other program's format cannot hold: the export is refused
// rather than written with shifted columns or a wrapped number.
[[noreturn]] void refuseValue(PartFormat f, const RecordSet& part, const QString& what, const QString& value,
                              const QString& limit)
{
    // The caption is trimmed because several captions carry trailing spaces.
    throw DbError(QStringLiteral("Экспорт в формат %1 невозможен: у детали № %2 заказа %3 %4 %5 не помещается в "
                                 "формат (%6). Файл не создан.")
                      .arg(formatCaption(f).trimmed(), np(part), part.str("CUSTNUM"), what, value, limit));
}

// The columns of a Cutting 1.94 line: the sizes in 8 characters, the count
// followed by "02" in 5.
constexpr int kCut194SizeWidth = 8;
// With "02" appended, a count of 999 becomes "99902", exactly the 5 characters of its column,
// while 1000 would need 6.
constexpr int kCut194CountWidth = 5;
constexpr int kCut194MaxCount = 999;

} // namespace

// The captions keep their trailing spaces as given, and each message that needs one bare trims it
// itself.
QString formatCaption(PartFormat f)
{
    switch (f) {
    case PartFormat::Cutting194:
        return QStringLiteral("Cutting v. 1.94");
    case PartFormat::Cutting200:
        return QStringLiteral("Cutting v. 2.00  ");
    case PartFormat::Astra:
        return QStringLiteral("Астра-Д  v. 3.5             ");
    case PartFormat::BestCut:
        return QStringLiteral("BestCut  v. 2.0");
    case PartFormat::Reidet:
        return QStringLiteral("Reidet v.3.07 Трелм - Сарнело ");
    }
    return {};
}

QString formatFileName(PartFormat f)
{
    switch (f) {
    case PartFormat::Cutting194:
        return QStringLiteral("Det.cut");
    case PartFormat::Cutting200:
        return QStringLiteral("Det.cut2");
    case PartFormat::Astra:
        return QStringLiteral("Det.axf");
    case PartFormat::BestCut:
        return QStringLiteral("Det.det2");
    case PartFormat::Reidet:
        return QStringLiteral("Reidet.dbf");
    }
    return {};
}

// Cutting 1.94 always writes order and number, Reidet keeps the current choice, and every other
// format forces note and order.
NoteChoice formatNoteChoice(PartFormat f, NoteChoice current)
{
    switch (f) {
    case PartFormat::Cutting194:
        return NoteChoice::OrderAndNumber;
    case PartFormat::Reidet:
        return current;
    default:
        return NoteChoice::NoteAndOrder;
    }
}

// Only Astra's caption is trimmed here; the other captions keep their padding in the message.
QString partExportMessage(PartFormat f, const QString& path)
{
    QString caption = formatCaption(f);
    if (f == PartFormat::Astra)
        caption = caption.trimmed();
    return QStringLiteral("Экспорт данных в  формат ") + caption + QStringLiteral(" завершен. Создан файл экспорта  ") +
           QDir::toNativeSeparators(path);
}

QString stockSheetsMessage(const QString& path)
{
    return QStringLiteral("Экспорт данных по составу материалов завершен. Создан файл экспорта  ") +
           QDir::toNativeSeparators(path);
}

QString statisticsMessage(const QString& path)
{
    return QStringLiteral("Экспорт данных по сотоянию материалов завершен. Создан файл экспорта  ") +
           QDir::toNativeSeparators(path);
}

// Every size and count is checked before its line is built, and the whole file is built in memory
// before writeBinaryFile, so a refused value leaves no file.
QByteArray cutting194(RecordSet& parts, NoteChoice note)
{
    QByteArray out = cp1251(QStringLiteral("n Без типа листа")) + "\r\n";
    for (parts.first(); !parts.eof(); parts.next()) {
        for (const char* size : {"G1", "G2"}) {
            const QString text = whole(parts.d(QString::fromLatin1(size)));
            if (text.size() > kCut194SizeWidth)
                refuseValue(PartFormat::Cutting194, parts, QStringLiteral("размер %1").arg(QLatin1String(size)), text,
                            QStringLiteral("не больше %1 знаков").arg(kCut194SizeWidth));
        }
        const int count = parts.i("CNT");
        if (count < 0 || count > kCut194MaxCount)
            refuseValue(PartFormat::Cutting194, parts, QStringLiteral("количество"), QString::number(count),
                        QStringLiteral("не больше %1").arg(kCut194MaxCount));
        QString line = QStringLiteral("D");
        line += whole(parts.d("G1")).rightJustified(kCut194SizeWidth);
        line += whole(parts.d("G2")).rightJustified(kCut194SizeWidth);
        // Example: G1 600, G2 400 and CNT 2 give "D", "     600", "     400" and " 202", then
        // seven spaces and the note, that last segment cut to 40 characters.
        line += (QString::number(count) + QStringLiteral("02")).rightJustified(kCut194CountWidth);
        line += (QString(7, QLatin1Char(' ')) + note194(parts, note)).left(40);
        out += cp1251(line) + "\r\n";
    }
    return out;
}

// Each record is 156 bytes. The sheet name sits at 0 (a length byte plus 50), G1 and G2 as floats
// at 52 and 56, count and sheet number as 16-bit values at 60 and 62, the material class at 65,
// four edge flags at 84, four 32-bit edge colours from 88, and the note at 104.
QByteArray cutting200(RecordSet& parts, RecordSet& stock, NoteChoice note)
{
    constexpr int kSize = 156;
    const QString blanks(49, QLatin1Char(' '));
    // Each record starts zeroed with both strings set to 49 blanks. A shorter string written later
    // keeps the blanks after it, as "CuttingDetail" sets length 13 and leaves blanks in the rest
    // of its 50 bytes.
    const auto fresh = [&]() {
        QByteArray r(kSize, '\0');
        putString(r, 0, 50, blanks);
        putString(r, 104, 50, blanks);
        return r;
    };
    QByteArray header = fresh();
    putString(header, 0, 50, QStringLiteral("CuttingDetail"));
    // The header marks all four edge flags as 1.
    for (int i = 0; i < 4; ++i)
        header[84 + i] = 1;
    QByteArray out = header;

    // Declared outside the loop, so a part whose type is neither ДСП nor ДВП keeps the class set
    // for the part before it, or 0 before any.
    char materialClass = 0;
    for (parts.first(); !parts.eof(); parts.next()) {
        QByteArray r = fresh();
        QString sheetName = QStringLiteral("No Material");
        qint16 sheetNumber = 0;
        // The sheet comes from the stock row with the same MAT. A non-numeric NLS gives sheet
        // number 0, and a number beyond the 16-bit range refuses the export.
        if (stock.locate({QStringLiteral("MAT")}, {parts.str("MAT")})) {
            sheetName = stock.str("PRIM");
            bool ok = false;
            const int n = stock.str("NLS").trimmed().toInt(&ok);
            if (ok && (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()))
                refuseValue(PartFormat::Cutting200, parts, QStringLiteral("номер листа материала"), QString::number(n),
                            QStringLiteral("не больше %1").arg(std::numeric_limits<qint16>::max()));
            sheetNumber = ok ? qint16(n) : 0;
        }
        const QString tmat = parts.str("TMAT").trimmed();
        if (tmat == QStringLiteral("ДСП"))
            materialClass = 0;
        else if (tmat == QStringLiteral("ДВП"))
            materialClass = 1;
        // A part noted "Распашные двери" gets no sheet and class 1, overriding both the stock
        // match and the type.
        if (parts.str("PRIM").trimmed() == QStringLiteral("Распашные двери")) {
            sheetName = QStringLiteral("No Material");
            sheetNumber = 0;
            materialClass = 1;
        }
        putString(r, 0, 50, sheetName);
        putF32(r, 52, float(parts.d("G1")));
        putF32(r, 56, float(parts.d("G2")));
        const int count = parts.i("CNT");
        if (count < 0 || count > std::numeric_limits<qint16>::max())
            refuseValue(PartFormat::Cutting200, parts, QStringLiteral("количество"), QString::number(count),
                        QStringLiteral("не больше %1").arg(std::numeric_limits<qint16>::max()));
        putI16(r, 60, qint16(count));
        putI16(r, 62, sheetNumber);
        r[65] = materialClass;
        const char* sides[4][2] = {{"KB", "KNB"}, {"KC", "KNC"}, {"KD", "KND"}, {"KE", "KNE"}};
        for (int i = 0; i < 4; ++i) {
            // The flag is 1 when the edge thickness is not 0, and the colour comes from the edge
            // name, so a name outside "1" to "16" writes colour 0.
            r[84 + i] = parts.d(QString::fromLatin1(sides[i][0])) != 0 ? 1 : 0;
            putI32(r, 88 + 4 * i, edgeColour(parts.str(QString::fromLatin1(sides[i][1]))));
        }
        putString(r, 104, 50, note200(parts, note));
        out += r;
    }
    return out;
}

// Ignores the parts record set and walks the database itself: every order with parts of OV 0, and
// within it every RGRP group that has such parts, in NBCUST and NBGRP order. Orders without such
// parts write nothing, and groups without them write no mat_begin/mat_end pair.
QByteArray astra(const Database& db)
{
    QStringList lines;
    RecordSet orders = db.select(QStringLiteral("select * from RCUST order by NBCUST"));
    RecordSet groups = db.select(QStringLiteral("select * from RGRP order by NBGRP"));
    const QString tab = QStringLiteral("\t");
    for (orders.first(); !orders.eof(); orders.next()) {
        const QString order = orders.str("CUSTNUM");
        if (db.scalar(QStringLiteral("select count(*) from RDET where OV = 0 and CUSTNUM = ?"), {order}).toInt() == 0)
            continue;
        lines << QStringLiteral("ord_begin") + tab + order;
        for (groups.first(); !groups.eof(); groups.next()) {
            RecordSet parts = db.select(QStringLiteral("select * from RDET where OV = 0 and CUSTNUM = ? and TMAT = ? "
                                                       "and MAT = ? and ") +
                                            thicknessEquals(QStringLiteral("G3")) + QStringLiteral(" order by NBDET"),
                                        {order, groups.str("TMAT"), groups.str("MAT"), groups.d("G3")});
            if (parts.isEmpty())
                continue;
            lines << QStringLiteral("mat_begin") + tab + groups.str("MAT");
            // Each part line is tab-separated: dtl, number, rounded G1, G2 and G3, CUSTID, count,
            // then the edges in the order D, E, C, B.
            for (parts.first(); !parts.eof(); parts.next())
                lines << QStringList{QStringLiteral("dtl"), np(parts), whole(parts.d("G1")), whole(parts.d("G2")),
                                     whole(parts.d("G3")), QString::number(parts.i("CUSTID")),
                                     QString::number(parts.i("CNT")), parts.str("KND"), parts.str("KNE"),
                                     parts.str("KNC"), parts.str("KNB")}
                             .join(tab);
            lines << QStringLiteral("mat_end");
        }
        lines << QStringLiteral("ord_end");
    }
    QByteArray out;
    for (const QString& l : lines)
        out += cp1251(l) + "\r\n";
    return out;
}

// Writes 520-byte records from one reused buffer: a type 0 header, a type 1 order record, a type 2
// record per RGRP group whose MAT occurs among the parts, and a type 3 record per part. Fields not
// rewritten keep the earlier record's bytes, so the header's text at 179 also stands in the type 1
// and 2 records.
QByteArray bestCut(const Database& db, RecordSet& parts, const QString& currentOrder)
{
    constexpr int kSize = 520;
    QByteArray r(kSize, '\0'); // one buffer for every record
    QByteArray out;

    putI32(r, 0, 0);
    putI32(r, 4, 0);
    putString(r, 148, 30, QStringLiteral("Экспорт данных из Трелм"));
    putString(r, 179, 30, QStringLiteral("ЗАКАЗ Трелм"));
    out += r;

    putI32(r, 0, 1);
    putI32(r, 4, 1);
    putString(r, 24, 30, QStringLiteral("Заказ № ") + currentOrder);
    putString(r, 334, 60, QStringLiteral("Набор деталей по заказу"));
    out += r;

    // Groups are matched on MAT alone, so several groups sharing a material name but differing in
    // type or thickness each get a record.
    QSet<QString> materials;
    for (parts.first(); !parts.eof(); parts.next())
        materials.insert(parts.str("MAT"));
    RecordSet groups = db.select(QStringLiteral("select * from RGRP order by NBGRP"));
    for (groups.first(); !groups.eof(); groups.next()) {
        if (!materials.contains(groups.str("MAT")))
            continue;
        putI32(r, 0, 2);
        putI32(r, 20, 1);
        putString(r, 55, 30, QStringLiteral("Листовые"));
        putString(r, 86, 30, groups.str("TMAT"));
        putString(r, 117, 30, groups.str("MAT"));
        putString(r, 148, 30, groups.str("TMAT") + QLatin1Char(' ') + groups.str("MAT"));
        out += r;
    }

    for (parts.first(); !parts.eof(); parts.next()) {
        putI32(r, 0, 3);
        // Sizes are rounded to whole millimetres with roundEven before the 32-bit write.
        putI32(r, 12, qint32(roundEven(parts.d("G1"))));
        putI32(r, 16, qint32(roundEven(parts.d("G2"))));
        putI32(r, 20, parts.i("CNT"));
        putString(r, 55, 30, QStringLiteral("Листовые"));
        putString(r, 86, 30, parts.str("TMAT"));
        putString(r, 117, 30, parts.str("MAT"));
        putString(r, 148, 30, parts.str("TMAT") + QLatin1Char(' ') + parts.str("MAT"));
        putString(r, 179, 30, np(parts));
        putString(r, 210, 30, parts.str("KNB"));
        putString(r, 241, 30, parts.str("KNC"));
        putString(r, 272, 30, parts.str("KND"));
        putString(r, 303, 30, parts.str("KNE"));
        putString(r, 395, 60, QStringLiteral("заготовка (X1, X2, Y1, Y2)"));
        putString(r, 456, 60, parts.str("PRIM"));
        // Bytes 517 and 518 are set in every part record, after the note that fills from 456.
        r[517] = 1;
        r[518] = 0;
        out += r;
    }
    return out;
}

namespace {

// copyTemplate gives a DBF made from the Reidet template at PATH. Each part copies the listed
// fields by name, NP goes in as its shortest text, and close ends the file.
void writeReidet(RecordSet& parts, const QString& templateFolder, const QString& path)
{
    dbf::DbfTable t = copyTemplate(templateFolder, kReidetTable, path);
    static const char* copied[] = {"CUSTNUM", "G1",  "G2",  "GP1", "GP2", "GPK1", "GPK2", "GD1", "GD2", "MAT",
                                   "TMAT",    "G3",  "CNT", "PRIM", "PAB", "PAC", "PAD",  "PAE", "PFB", "PFC",
                                   "PFD",     "PFE", "KB",  "KC",  "KD",  "KE",   "KNB",  "KNC", "KND", "KNE",
                                   "UTK",     "KODAK", "OV"};
    for (parts.first(); !parts.eof(); parts.next()) {
        QVariantMap row;
        for (const char* c : copied)
            row.insert(QString::fromLatin1(c), parts.value(QString::fromLatin1(c)));
        row.insert(QStringLiteral("NP"), np(parts));
        t.append(row);
    }
    t.close();
}

} // namespace

// Every format but Reidet is built whole in memory and then written by writeBinaryFile, while
// Reidet is appended record by record to the DBF copy. Only Cutting 2.00 uses the stock, only
// Astra and BestCut use the database, and only BestCut uses the current order.
void writePartExport(PartFormat f, const Database& db, RecordSet& parts, RecordSet& stock, NoteChoice note,
                     const QString& currentOrder, const QString& templateFolder, const QString& path)
{
    switch (f) {
    case PartFormat::Cutting194:
        writeBinaryFile(path, cutting194(parts, note));
        break;
    case PartFormat::Cutting200:
        writeBinaryFile(path, cutting200(parts, stock, note));
        break;
    case PartFormat::Astra:
        writeBinaryFile(path, astra(db));
        break;
    case PartFormat::BestCut:
        writeBinaryFile(path, bestCut(db, parts, currentOrder));
        break;
    case PartFormat::Reidet:
        writeReidet(parts, templateFolder, path);
        break;
    }
}

// The note PRIM is built from the flags. Both set give cell, space and note, as "A3 note"; only
// primInNote gives " note" with a leading space; neither gives an empty note.
void writeStockSheets(RecordSet& stock, bool cellInNote, bool primInNote, const QString& templateFolder,
                      const QString& path)
{
    dbf::DbfTable t = copyTemplate(templateFolder, kReilstTable, path);
    for (stock.first(); !stock.eof(); stock.next()) {
        QString prim;
        if (cellInNote)
            prim = stock.str("NUMCELL");
        if (primInNote)
            prim = prim + QLatin1Char(' ') + stock.str("PRIM");
        QVariantMap row;
        for (const char* c : {"NLS", "G1", "G2", "MAT", "TMAT", "G3", "CNT", "VID", "OV"})
            row.insert(QString::fromLatin1(c), stock.value(QString::fromLatin1(c)));
        row.insert(QStringLiteral("PRIM"), prim);
        t.append(row);
    }
    t.close();
}

// Returns the number of rows written: one per RGRP group that passes the filters and has stock
// with OV 0, while groups without such stock are skipped.
int writeStockStatistics(const Database& db, const ListFilters& f, const QString& templateFolder,
                         const QString& path)
{
    QString sql = QStringLiteral("select * from RGRP where (TIP <> -99)");
    QVariantList params;
    if (ListFilters::isSet(f.tmat)) {
        sql += QStringLiteral(" and (TMAT = ?)");
        params << f.tmat;
    }
    if (ListFilters::isSet(f.mat)) {
        sql += QStringLiteral(" and (MAT = ?)");
        params << f.mat;
    }
    // A zero thickness means no filter; any other value is rounded by roundEven before the
    // comparison with G3.
    if (f.thickness != 0) {
        sql += QStringLiteral(" and (G3 = ?)");
        params << double(roundEven(f.thickness));
    }
    sql += QStringLiteral(" order by NBGRP");
    RecordSet groups = db.select(sql, params);

    dbf::DbfTable t = copyTemplate(templateFolder, kRaseistTable, path);
    int rows = 0;
    for (groups.first(); !groups.eof(); groups.next()) {
        RecordSet stock = db.select(QStringLiteral("select * from RLST where OV = 0 and TMAT = ? and MAT = ? and ") +
                                        thicknessEquals(QStringLiteral("G3")) + QStringLiteral(" order by NBLST"),
                                    {groups.str("TMAT"), groups.str("MAT"), groups.d("G3")});
        if (stock.isEmpty())
            continue;
        double sheets = 0, remnants = 0;
        for (stock.first(); !stock.eof(); stock.next()) {
            // Area in square metres: 2750 × 1830 mm with CNT 2 gives 2750 × 1830 / 1000000 × 2 =
            // 10.065. VID 1 counts as sheets, VID 2 as remnants, and any other VID as neither.
            const double area = stock.d("G1") * stock.d("G2") / 1000000.0 * stock.i("CNT");
            if (stock.i("VID") == 1)
                sheets += area;
            else if (stock.i("VID") == 2)
                remnants += area;
        }
        // NLS, type, material and thickness come from the last stock row in NBLST order, and S1 is
        // the sum of the sheets in S2 and the remnants in S3.
        stock.last();
        t.append({{"VRT", QStringLiteral("Склад")},
                  {"NLS", stock.str("NLS")},
                  {"TMAT", stock.str("TMAT")},
                  {"MAT", stock.str("MAT")},
                  {"G3", stock.d("G3")},
                  {"S1", sheets + remnants},
                  {"S2", sheets},
                  {"S3", remnants}});
        ++rows;
    }
    t.close();
    return rows;
}

} // namespace sarnelo::exchange
