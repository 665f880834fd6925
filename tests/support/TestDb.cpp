#include "TestDb.h"

#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"

#include <atomic>

namespace sarnelo::test {

QString uniqueConnection()
{
    static std::atomic<int> n{0};
    return QStringLiteral("test-%1").arg(++n);
}

TestDb::TestDb(bool demo)
{
    createDatabase(dir());
    m_db = connectDatabase(dir(), uniqueConnection());
    if (demo)
        fillDemoData(m_db);
}

QString TestDb::dir() const { return m_tmp.path() + '/'; }

Database TestDb::reopen()
{
    m_db.close();
    m_db = connectDatabase(dir(), uniqueConnection());
    return m_db;
}

} // namespace sarnelo::test
