/*
 * Sets up a fresh database for each test. TestDb asks testServer whether the run names a server.
 * If it does, makeServerDatabase creates an empty database of the test's own there, and location()
 * gives its connection text; otherwise location() is the temporary folder. The constructor runs
 * the creation script on that location and connects under a name from uniqueConnection. The
 * destructor closes the connection before it drops any server database.
 */
#include "TestDb.h"

#include "database/Connection.h"
#include "database/CreateDatabase.h"
#include "database/DemoData.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <atomic>

namespace sarnelo::test {

QString uniqueConnection()
{
    // The counter is atomic, so calls from different threads still get distinct names: test-1,
    // test-2, and so on.
    static std::atomic<int> n{0};
    return QStringLiteral("test-%1").arg(++n);
}

QString testServer()
{
    // This is computed once per process, so later changes to the environment are ignored. The
    // direct variable wins, and the file is read only when that variable is empty.
    static const QString text = [] {
        QString t = qEnvironmentVariable("SARNELO_TEST_SERVER");
        const QString file = qEnvironmentVariable("SARNELO_TEST_SERVER_FILE");
        if (t.isEmpty() && !file.isEmpty()) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                t = QString::fromUtf8(f.readAll()).trimmed();
            // A named file that is missing, empty or unreadable stops the run rather than falling
            // back to SQLite files.
            if (t.isEmpty())
                qFatal("The test server is named by %s but its connection text cannot be read",
                       qPrintable(file));
        }
        return t.trimmed();
    }();
    return text;
}

QString makeServerDatabase()
{
    static std::atomic<int> n{0};
    // The process id and the counter keep parallel test programs apart: pid 4321 on its second
    // call gives sarnelo_t4321_2.
    const QString name = QStringLiteral("sarnelo_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    {
        // The admin connection lives only in this block. The database is dropped first in case a
        // leftover with the same name exists.
        Database admin = Database::openServer(testServer(), uniqueConnection());
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    QUrl url(testServer());
    // The server's connection text is parsed as a URL, and its path is replaced by "/name".
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

void dropServerDatabase(const QString& location)
{
    // The path "/sarnelo_t4321_2" becomes "sarnelo_t4321_2".
    const QString name = QUrl(location).path().mid(1);
    try {
        Database admin = Database::openServer(testServer(), uniqueConnection());
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const DbError&) {
        // The server is stopped at the end of the run, and its folder with it.
    }
}

TestDb::TestDb(bool demo)
{
    if (onServer())
        m_server = makeServerDatabase();
    createDatabase(location());
    m_db = connectDatabase(location(), uniqueConnection());
    if (demo)
        fillDemoData(m_db);
}

TestDb::~TestDb()
{
    // The test's own connection is closed before the drop.
    m_db.close();
    if (!m_server.isEmpty())
        dropServerDatabase(m_server);
}

QString TestDb::dir() const { return m_tmp.path() + '/'; }

QString TestDb::location() const { return m_server.isEmpty() ? dir() : m_server; }

Database TestDb::reopen()
{
    // Closes the connection and connects again under a fresh name. The returned handle is the one
    // db() gives from then on.
    m_db.close();
    m_db = connectDatabase(location(), uniqueConnection());
    return m_db;
}

} // namespace sarnelo::test
