/*
 * Builds a fresh cards database for each test in its own temporary folder and gives helpers to
 * change its settings and add rows. The constructor creates the database, connects under a name no
 * other instance uses, makes the LIBMAT picture folder that env() points at, optionally loads the
 * demo rows, and finally clears listChanged() so tests start with no pending changes. dialogDet()
 * builds the 25-character switch string that setSwitches() writes to RCNF.
 */
#include "CardsTestSupport.h"

#include "common/UsageFlags.h"
#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"

#include <QDir>

#include <atomic>

namespace sarnelo::test {

namespace {
QString uniqueConnection()
{
    // Atomic and static, so every call in the process yields a new name: cards-test-1,
    // cards-test-2 and so on.
    static std::atomic<int> n{0};
    return QStringLiteral("cards-test-%1").arg(++n);
}
} // namespace

CardsDb::CardsDb(bool demo)
{
    createDatabase(dir());
    m_db = connectDatabase(dir(), uniqueConnection());
    QDir(dir()).mkpath(QStringLiteral("LIBMAT"));
    if (demo)
        fillDemoData(m_db);
    listChanged().clear();
}

CardEnvironment CardsDb::env() const
{
    return {m_db, dir(), dir() + QStringLiteral("LIBMAT/")};
}

QString dialogDet(std::initializer_list<int> on, QChar counting)
{
    // Positions are 1-based; position 5 is always overwritten by counting. Example: on {1, 3} with
    // counting '2' gives "10102" followed by twenty zeros.
    QString s(25, QLatin1Char('0'));
    for (int p : on)
        s[p - 1] = QLatin1Char('1');
    s[4] = counting;
    return s;
}

void CardsDb::setSwitches(std::initializer_list<int> on, QChar counting)
{
    setSettings(QStringLiteral("DialogDet"), dialogDet(on, counting));
}

void CardsDb::setSettings(const QString& column, const QVariant& value)
{
    m_db.exec(QStringLiteral("update RCNF set %1 = ?").arg(column), {value});
}

int CardsDb::addPart(const FieldValues& fields)
{
    FieldValues f = fields;
    // Parts default to a count of 1 unless the caller gives CNT.
    if (!f.contains(QStringLiteral("CNT")))
        f.insert(QStringLiteral("CNT"), 1);
    return insertPart(m_db, f);
}

int CardsDb::addStock(const FieldValues& fields)
{
    return insertStock(m_db, fields);
}

int CardsDb::count(const QString& sql, const QVariantList& params) const
{
    return m_db.scalar(sql, params).toInt();
}

} // namespace sarnelo::test
