#pragma once
// A fresh database in a temporary folder, for tests.

#include "common/Database.h"

#include <QTemporaryDir>

namespace sarnelo::test {

class TestDb {
public:
    // An empty database made by the creation script; with demo, the demo data too.
    explicit TestDb(bool demo = false);
    const Database& db() const { return m_db; }
    QString dir() const;            // the database folder, with a trailing "/"
    void close() { m_db.close(); }
    Database reopen();

private:
    QTemporaryDir m_tmp;
    Database m_db;
};

// A unique connection name for each call.
QString uniqueConnection();

} // namespace sarnelo::test
