#pragma once
// A fresh database for tests: the SQLite file in a temporary folder, or,
// when the test run names a PostgreSQL server (SARNELO_TEST_SERVER holding a
// connection text to its maintenance database, or SARNELO_TEST_SERVER_FILE
// naming a file that holds one), a database of its own on that server,
// dropped at the end.

#include "common/Database.h"

#include <QTemporaryDir>

namespace sarnelo::test {

class TestDb {
public:
    // An empty database made by the creation script; with demo, the demo data too.
    explicit TestDb(bool demo = false);
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    const Database& db() const { return m_db; }
    QString dir() const;            // a temporary folder of the test, with a trailing "/"
    // Where the database is, as connectDatabase and the command line take it:
    // dir() on SQLite, the connection text of the test's database on a server.
    QString location() const;
    void close() { m_db.close(); }
    Database reopen();

private:
    QTemporaryDir m_tmp;
    QString m_server;               // connection text of the test's server database
    Database m_db;
};

// A unique connection name for each call.
QString uniqueConnection();

// The connection text of the server the tests run against; empty when they
// run on SQLite files.
QString testServer();
inline bool onServer() { return !testServer().isEmpty(); }

// A fresh, empty database on the test server (nothing created in it); its
// connection text. dropServerDatabase removes it.
QString makeServerDatabase();
void dropServerDatabase(const QString& location);

// A server database of the test's own, dropped at the end.
struct ServerDatabase {
    QString location = makeServerDatabase();
    ServerDatabase() = default;
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;
    ~ServerDatabase() { dropServerDatabase(location); }
};

} // namespace sarnelo::test
