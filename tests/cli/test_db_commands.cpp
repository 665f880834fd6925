// init-db and copy-db between a SQLite file and a PostgreSQL server: a
// workshop moves its data there and back and finds every row as it was.

#include "cli/Cli.h"
#include "common/Database.h"
#include "common/Schema.h"
#include "database/Connection.h"
#include "support/CliCall.h"
#include "support/TestDb.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

using test::CliRun;
using test::runCli;

// The demo workshop with a variant cut and archived (dates, money, yes/no,
// every variant table) goes to the server and back, or, without a server,
// from one file to another, and every table dumps as it did. New rows get
// keys past the copied ones.
TEST(CopyDb, TheDemoWorkshopThereAndBackGivesIdenticalDumps)
{
    QTemporaryDir source, back;
    ASSERT_EQ(runCli({"init-db", source.path(), "--demo"}).rc, 0);
    ASSERT_EQ(runCli({"cut", source.path(), "--name", "Неделя", "--remnants", "cross"}).rc, 0);
    ASSERT_EQ(runCli({"cut", source.path(), "--name", "Вторая", "--method", "1"}).rc, 0);
    ASSERT_EQ(runCli({"archive", source.path(), "--name", "Неделя"}).rc, 0);
    const QStringList expected = test::tableDumps(source.path());

    std::unique_ptr<test::ServerDatabase> server;
    QString middle = source.path();
    if (test::onServer()) {
        server = std::make_unique<test::ServerDatabase>();
        middle = server->location;
        const CliRun there = runCli({"copy-db", source.path(), middle});
        ASSERT_EQ(there.rc, 0) << there.err.toStdString();
        EXPECT_EQ(test::tableDumps(middle), expected);
    }
    const CliRun home = runCli({"copy-db", middle, back.path()});
    ASSERT_EQ(home.rc, 0) << home.err.toStdString();
    EXPECT_TRUE(home.out.contains("Скопировано строк: ")) << home.out.toStdString();
    EXPECT_EQ(test::tableDumps(back.path()), expected);

    for (const QString& location : {middle, back.path()}) {
        SCOPED_TRACE(location.toStdString());
        Database db = connectDatabase(normalizedLocation(location), test::uniqueConnection());
        const qint64 last = db.scalar("select max(NBVR) from RVR").toLongLong();
        RecordSet rs = db.select("select * from RVR where NBVR = -1");
        rs.append();
        rs.set("VNAME", "Новый");
        rs.post();
        EXPECT_GT(rs.i64("NBVR"), last);
    }
}

// The target must be empty: a database with rows is refused with a message
// and keeps them; a failed copy into a new file leaves no file behind.
TEST(CopyDb, ATargetWithRowsIsRefusedAndKeepsThem)
{
    QTemporaryDir source, target;
    ASSERT_EQ(runCli({"init-db", source.path(), "--demo"}).rc, 0);
    std::unique_ptr<test::ServerDatabase> server;
    QString location = target.path();
    if (test::onServer()) {
        server = std::make_unique<test::ServerDatabase>();
        location = server->location;
    }
    ASSERT_EQ(runCli({"init-db", location}).rc, 0);   // the settings row and the grid columns
    const QStringList before = test::tableDumps(location);
    const CliRun r = runCli({"copy-db", source.path(), location});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("не пуста"))) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_EQ(test::tableDumps(location), before);

    QTemporaryDir fresh;
    const QString missing = fresh.path() + "/nowhere";
    EXPECT_EQ(runCli({"copy-db", missing, fresh.path() + "/copy"}).rc, 1);
    EXPECT_FALSE(QFileInfo::exists(fresh.path() + "/copy/" + kDatabaseFileName));
    EXPECT_EQ(runCli({"copy-db", source.path()}).rc, 2);
}

// init-db on a server: the schema and the demo workshop, refused a second time.
TEST(InitDb, OnAServerDatabaseAndNeverOverAnother)
{
    if (!test::onServer())
        GTEST_SKIP() << "needs the test server";
    test::ServerDatabase server;
    const CliRun r = runCli({"init-db", server.location, "--demo"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    Database db = connectDatabase(server.location, test::uniqueConnection());
    EXPECT_GT(db.scalar("select count(*) from RDET").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from RCNF").toInt(), 1);
    const CliRun again = runCli({"init-db", server.location});
    EXPECT_EQ(again.rc, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("уже существует"))) << again.err.toStdString();
    // A database the server does not have is made.
    QUrl url(server.location);
    url.setPath(url.path() + "_new");
    const CliRun made = runCli({"init-db", url.toString()});
    EXPECT_EQ(made.rc, 0) << made.err.toStdString();
    test::dropServerDatabase(url.toString());
    // A text that names no database is refused with a message.
    const CliRun bad = runCli({"init-db", "postgresql://127.0.0.1:1"});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("Неверная строка подключения"))) << bad.err.toStdString();
    // No server there: its own answer, and nothing made.
    const CliRun away = runCli({"init-db", "postgresql://postgres@127.0.0.1:1/sarnelo_nowhere"});
    EXPECT_EQ(away.rc, 1);
    EXPECT_TRUE(away.err.contains(QStringLiteral("Не удалось подключиться к базе данных"))) << away.err.toStdString();
}

} // namespace
