// Two programs writing one database: a transaction takes the write lock at
// its start, so a second writer waits for the first instead of having its
// work refused half-way with "database is locked".

#include "common/Database.h"
#include "database/Connection.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace sarnelo;

namespace {

TEST(Concurrency, ASecondWriterWaitsForTheFirstAndThenStoresItsRows)
{
    test::TestDb t;
    std::atomic<bool> holding{false};
    QString firstFailed;
    // The first writer, in a thread of its own as another program would be:
    // it reads, then writes, and keeps its transaction open for a while.
    std::thread first([&] {
        try {
            Database db = connectDatabase(t.location(), test::uniqueConnection());
            Transaction tr(db);
            db.scalar("select count(*) from RVR");
            db.exec("insert into RVR (VNAME, OV) values ('first', 0)");
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            db.exec("insert into RVR (VNAME, OV) values ('first again', 0)");
            tr.commit();
        } catch (const DbError& e) {
            firstFailed = e.message();
            holding = true;
        }
    });
    while (!holding)
        std::this_thread::yield();

    // The second one began reading before it writes, as a kind does.
    Database second = connectDatabase(t.location(), test::uniqueConnection());
    QString secondFailed;
    try {
        Transaction tr(second);
        second.scalar("select count(*) from RVR");
        second.exec("insert into RVR (VNAME, OV) values ('second', 0)");
        tr.commit();
    } catch (const DbError& e) {
        secondFailed = e.message();
    }
    first.join();
    EXPECT_EQ(firstFailed, QString());
    EXPECT_EQ(secondFailed, QString());
    EXPECT_EQ(second.scalar("select count(*) from RVR").toInt(), 3);
}

TEST(Concurrency, AWriterThatWaitsLongerThanItsTimeoutFailsWithoutAHalfWrite)
{
    test::TestDb t;
    Database first = connectDatabase(t.location(), test::uniqueConnection());
    Database second = connectDatabase(t.location(), test::uniqueConnection());
    EXPECT_EQ(second.busyTimeout(), Database::kDefaultBusyTimeoutMs);
    second.setBusyTimeout(50);
    first.begin();
    first.exec("insert into RVR (VNAME, OV) values ('first', 0)");
    EXPECT_THROW(second.begin(), DbError);
    EXPECT_FALSE(second.inTransaction());
    first.commit();
    // Nothing of the refused writer is left; it can begin again.
    second.begin();
    second.exec("insert into RVR (VNAME, OV) values ('second', 0)");
    second.commit();
    EXPECT_EQ(first.scalar("select count(*) from RVR").toInt(), 2);
}

} // namespace
