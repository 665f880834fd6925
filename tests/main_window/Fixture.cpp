/*
 * Builds throwaway workshop databases for the main window's tests. Each Workshop creates the
 * schema in its own temporary folder, connects to it under a connection name not used before in
 * the process, and can load the demo data. The row helpers insert through insertPart and
 * insertStock, while setList, mark and value find a row by its key column, which is chosen from
 * the table's name. partFields and sheetFields supply a default row that the caller's extra fields
 * override.
 */
#include "Fixture.h"

#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"

namespace sarnelo::test {

QString uniqueConnection()
{
    // A process-wide counter, so every Workshop gets its own connection name: the first call gives
    // "mw-test-1", the next "mw-test-2".
    static int n = 0;
    return QStringLiteral("mw-test-%1").arg(++n);
}

Workshop::Workshop(bool demo)
{
    // The database is created in the folder first, and only then opened under a fresh name.
    createDatabase(dir());
    m_db = connectDatabase(dir(), uniqueConnection());
    if (demo)
        fillDemoData(m_db);
}

int Workshop::part(const FieldValues& f)
{
    return insertPart(m_db, f);
}

int Workshop::sheet(const FieldValues& f)
{
    return insertStock(m_db, f);
}

namespace {
QString keyOf(const QString& table)
{
    // RDET rows are keyed by NBDET, matched without regard to case. Every other table is treated
    // as keyed by NBLST.
    return table.compare(QLatin1String("RDET"), Qt::CaseInsensitive) == 0 ? QStringLiteral("NBDET")
                                                                           : QStringLiteral("NBLST");
}
} // namespace

void Workshop::setList(const QString& table, int key, int ov)
{
    // Table and key column are spliced into the SQL text, because only values can be bound as
    // parameters.
    m_db.exec(QStringLiteral("update %1 set OV=? where %2=?").arg(table, keyOf(table)), {ov, key});
}

void Workshop::mark(const QString& table, int key, bool on)
{
    m_db.exec(QStringLiteral("update %1 set Ch=? where %2=?").arg(table, keyOf(table)), {on ? 1 : 0, key});
}

QVariant Workshop::value(const QString& table, int key, const QString& column) const
{
    RecordSet rs = m_db.select(QStringLiteral("select * from %1 where %2=?").arg(table, keyOf(table)), {key});
    // Without a matching row this gives an invalid QVariant instead of failing.
    return rs.isEmpty() ? QVariant() : rs.value(column);
}

int Workshop::count(const QString& sql, const QVariantList& params) const
{
    return m_db.scalar(sql, params).toInt();
}

int Workshop::tip(const QString& tmat, const QString& mat, double g3) const
{
    // Both sides are rounded to two decimals, so a stored 16.001 still matches 16.
    return m_db.scalar(QStringLiteral("select TIP from RGRP where TMAT=? and MAT=? and round(G3,2)=round(?,2)"),
                       {tmat, mat, g3})
        .toInt();
}

int Workshop::custId(const QString& order) const
{
    return m_db.scalar(QStringLiteral("select CUSTID from RCUST where CUSTNUM=?"), {order}).toInt();
}

FieldValues partFields(const QString& order, double g1, double g2, const FieldValues& more)
{
    FieldValues f{{"CUSTNUM", order}, {"G1", g1},       {"G2", g2},   {"TMAT", QStringLiteral("ЛДСП")},
                  {"MAT", QStringLiteral("Белый")}, {"G3", 16}, {"CNT", 1}};
    // insert replaces a default that has the same key, so a caller's "G3" of 18 wins over the 16.
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        f.insert(it.key(), it.value());
    return f;
}

FieldValues sheetFields(double g1, double g2, int vid, const FieldValues& more)
{
    FieldValues f{{"G1", g1}, {"G2", g2}, {"VID", vid}, {"TMAT", QStringLiteral("ЛДСП")},
                  {"MAT", QStringLiteral("Белый")}, {"G3", 16}, {"CNT", 1}, {"NLS", QStringLiteral("A-1")}};
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        f.insert(it.key(), it.value());
    return f;
}

} // namespace sarnelo::test
