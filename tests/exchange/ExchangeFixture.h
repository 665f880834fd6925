#pragma once
// A small fixed workshop for the exchange tests, a template folder of its
// own, and a DBF reader written from the file layout alone (it shares no
// code with the program's DBF layer).

#include "common/Database.h"
#include "support/TestDb.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace sarnelo::test {

class ExchangeFixture {
public:
    ExchangeFixture();
    const Database& db() const { return m_db.db(); }
    QString dbDir() const { return m_db.dir(); }
    // A program folder of the test's own, with the templates in its DB_SYS.
    QString progDir() const { return m_prog.path() + QLatin1Char('/'); }
    QString templates() const { return progDir() + QStringLiteral("DB_SYS/"); }
    QString out(const QString& name) const { return m_out.path() + QLatin1Char('/') + name; }
    QString outDir() const { return m_out.path(); }

    qint64 part(const QVariantMap& values);
    qint64 sheet(const QVariantMap& values);
    void insert(const QString& table, const QVariantMap& values) const;

private:
    TestDb m_db;
    QTemporaryDir m_prog;
    QTemporaryDir m_out;
};

// What a DBF file holds, read byte by byte: field names, types, widths and
// each record's texts (trimmed), deleted records left out.
struct ReadDbf {
    QStringList names;
    QVector<char> types;
    QVector<int> widths;
    QVector<QMap<QString, QByteArray>> records;
    quint8 languageDriver = 0;
};
ReadDbf readDbf(const QString& path);

QByteArray fileBytes(const QString& path);
QByteArray cp1251(const QString& s);

} // namespace sarnelo::test
