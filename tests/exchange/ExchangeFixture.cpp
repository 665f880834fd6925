/*
 * Sets up the exchange tests' workshop database and reads back the DBF files they produce. The
 * constructor creates the interchange tables from the fixture's own template folder. insert writes
 * one row with bound values, and part and sheet lay given columns over defaults and return the key
 * column's largest value after the insert. readDbf parses a DBF file straight from its bytes: the
 * header, the 32-byte field descriptors up to 0x0D, then fixed-length records.
 */
#include "ExchangeFixture.h"

#include "common/dbf/CodePage.h"
#include "cutting/Interchange.h"

#include <QFile>
#include <QtEndian>

namespace sarnelo::test {

ExchangeFixture::ExchangeFixture()
{
    createInterchangeTables(templates());
}

void ExchangeFixture::insert(const QString& table, const QVariantMap& values) const
{
    QStringList cols, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        params << it.value();
    }
    // Columns and '?' marks are built in the same map order, so each placeholder lines up with its
    // value. Only values are bound; table and column names are spliced into the SQL text.
    db().exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(','), marks.join(',')), params);
}

qint64 ExchangeFixture::part(const QVariantMap& values)
{
    QVariantMap v = {{"OV", 0}, {"CUSTNUM", "К-1"}, {"TMAT", "ДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"CNT", 1}};
    // QVariantMap::insert replaces a default that has the same key.
    for (auto it = values.begin(); it != values.end(); ++it)
        v.insert(it.key(), it.value());
    insert(QStringLiteral("RDET"), v);
    return db().scalar(QStringLiteral("select max(NBDET) from RDET")).toLongLong();
}

qint64 ExchangeFixture::sheet(const QVariantMap& values)
{
    QVariantMap v = {{"OV", 0}, {"TMAT", "ДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"CNT", 1}, {"VID", 1}};
    for (auto it = values.begin(); it != values.end(); ++it)
        v.insert(it.key(), it.value());
    insert(QStringLiteral("RLST"), v);
    return db().scalar(QStringLiteral("select max(NBLST) from RLST")).toLongLong();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray cp1251(const QString& s)
{
    return dbf::encode(s, dbf::CodePage::Cp1251);
}

ReadDbf readDbf(const QString& path)
{
    const QByteArray b = fileBytes(path);
    ReadDbf r;
    // A file shorter than the 32-byte header, or one that cannot be opened, gives an empty result.
    if (b.size() < 32)
        return r;
    const auto u8 = [&](int i) { return quint8(b[i]); };
    const quint32 count = qFromLittleEndian<quint32>(b.constData() + 4);
    const quint16 headerLen = qFromLittleEndian<quint16>(b.constData() + 8);
    const quint16 recordLen = qFromLittleEndian<quint16>(b.constData() + 10);
    r.languageDriver = u8(29);
    QVector<int> offsets;
    // Offsets start at 1 because each record's first byte is its deletion flag. Descriptors are
    // read until 0x0D, or until the next one would run past headerLen.
    int offset = 1;
    for (int d = 32; d + 32 <= headerLen && u8(d) != 0x0D; d += 32) {
        // The 11-byte name is read up to its first NUL, which drops the padding.
        r.names << QString::fromLatin1(b.mid(d, 11).constData());
        r.types << b[d + 11];
        r.widths << u8(d + 16);
        offsets << offset;
        offset += u8(d + 16);
    }
    for (quint32 i = 0; i < count; ++i) {
        const int start = headerLen + int(i) * recordLen;
        if (b[start] == '*')
            continue;
        QMap<QString, QByteArray> rec;
        for (int f = 0; f < r.names.size(); ++f)
            rec.insert(r.names[f], b.mid(start + offsets[f], r.widths[f]).trimmed());
        r.records << rec;
    }
    return r;
}

} // namespace sarnelo::test
