// The access layer: types, keys, money, yes/no, quoting, case, transactions.

#include "common/Database.h"
#include "common/Schema.h"
#include "database/Connection.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sarnelo;

namespace {

class DatabaseLayer : public ::testing::Test {
protected:
    test::TestDb t;
    const Database& db() { return t.db(); }
};

TEST_F(DatabaseLayer, AppendedRowKeyIsReadableAtOnceAndRowsAreVisibleToLaterQueries)
{
    RecordSet rs = db().select("select * from RDET where NBDET = -1");
    rs.append();
    rs.set("CUSTNUM", "K1");
    rs.set("G1", 600);
    rs.post();
    const int first = rs.i("NBDET");
    EXPECT_GT(first, 0);
    rs.append();
    rs.set("CUSTNUM", "K2");
    rs.post();
    EXPECT_EQ(rs.i("NBDET"), first + 1);
    EXPECT_EQ(rs.count(), 2);

    RecordSet again = db().select("select * from RDET order by NBDET");
    ASSERT_EQ(again.count(), 2);
    // Columns never written read back as their defaults: 0 and the empty text.
    EXPECT_EQ(again.d("G2"), 0.0);
    EXPECT_EQ(again.str("MAT"), QString(""));
    EXPECT_FALSE(again.b("CHBL"));
    EXPECT_EQ(db().scalar("select count(*) from RDET where NBBL = 0").toInt(), 2);
}

// Money keeps four decimals, but no finite value may turn into infinity on
// the way: 1e308 times 10^4 overflows a double.
TEST_F(DatabaseLayer, MoneyRoundingKeepsEveryFiniteValueFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double most = std::numeric_limits<double>::max();
    struct Case {
        double written;
        double rounded;
    };
    const Case cases[] = {
        {600.123456, 600.1235},
        {-600.123456, -600.1235},
        {1e12 + 0.5, 1e12 + 0.5},
        {1e308, 1e308},
        {-1e308, -1e308},
        {most, most},
        {inf, inf},
        {-inf, -inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(storage::roundMoney(c.written), c.rounded);
    }
    EXPECT_TRUE(std::isnan(storage::roundMoney(std::numeric_limits<double>::quiet_NaN())));

    // Through a row: the largest money value is stored and read back as it
    // was; a server's money column (numeric(19,4)) refuses it, storing nothing.
    RecordSet rs = db().select("select * from RLST");
    rs.append();
    rs.set("G1", 1e308);
    if (db().isServer()) {
        EXPECT_THROW(rs.post(), DbError);
        EXPECT_EQ(db().scalar("select count(*) from RLST").toInt(), 0);
        return;
    }
    rs.post();
    EXPECT_EQ(db().scalar("select G1 from RLST").toDouble(), 1e308);
}

TEST_F(DatabaseLayer, ValuesAreStoredWithTheirColumnTypes)
{
    struct Case {
        const char* column;
        QVariant written;
        QVariant stored;     // what a plain SQL read of the column gives
    };
    const Case cases[] = {
        {"G1", 600.123456, 600.1235},          // money: four decimals
        {"G2", "12.5", 12.5},                  // money from a text
        {"NP", 12.123456789, 12.123456789},    // real: kept
        {"CNT", 2.6, 3},                       // int: rounded
        {"Ch", true, 1},                       // yes/no: 1
        {"CHBL", -1, 1},                       // "= -1" for true is the layer's business
        {"CHBL", 0, 0},
        {"PRIM", QString(40, 'x'), QString(30, 'x')},   // text(30) keeps its length
        {"ORN", QString(), QString("")},       // null text is the empty text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        db().exec("delete from RDET");
        RecordSet rs = db().select("select * from RDET");
        rs.append();
        rs.set(c.column, c.written);
        rs.post();
        const QVariant raw = db().scalar(QString("select %1 from RDET").arg(c.column));
        if (c.stored.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(raw.toDouble(), c.stored.toDouble());
        else
            EXPECT_EQ(raw.toString(), c.stored.toString());
    }
}

TEST_F(DatabaseLayer, NotANumberIsRefusedAndNothingIsWritten)
{
    RecordSet rs = db().select("select * from RDET");
    rs.append();
    EXPECT_THROW(rs.set("G1", "12,5x"), DbError);
    EXPECT_THROW(rs.set("CNT", "много"), DbError);
    rs.cancel();
    EXPECT_EQ(db().scalar("select count(*) from RDET").toInt(), 0);
}

TEST_F(DatabaseLayer, QuotesAndSqlInValuesAreData)
{
    const QString nasty = QStringLiteral("A\"1; DROP TABLE RDET; --'");
    RecordSet rs = db().select("select * from RDET");
    rs.append();
    rs.set("CUSTNUM", nasty);
    rs.set("MAT", QStringLiteral("Плита \"Эгер\" 'W980'"));
    rs.post();

    RecordSet found = db().select("select * from RDET where CUSTNUM = ?", {nasty});
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.str("CUSTNUM"), nasty);
    EXPECT_EQ(found.str("MAT"), QStringLiteral("Плита \"Эгер\" 'W980'"));
    EXPECT_EQ(db().scalar("select count(*) from RDET").toInt(), 1);
}

TEST_F(DatabaseLayer, TableAndColumnNamesIgnoreCase)
{
    RecordSet rs = db().select("select * from rdet");
    rs.append();
    rs.set("custnum", "K1");
    rs.set("g1", 100);
    rs.post();
    RecordSet back = db().select("SELECT * FROM RDet");
    EXPECT_EQ(back.tableName(), QString("RDET"));
    EXPECT_EQ(back.str("CustNum"), QString("K1"));
    EXPECT_EQ(back.d("G1"), 100.0);
    EXPECT_TRUE(back.columns().contains("Ch"));   // the schema's own spelling
}

TEST_F(DatabaseLayer, EditPostAndRemoveWorkOnTheCurrentRow)
{
    for (const char* c : {"A", "B", "C"})
        db().exec("insert into RCUST (CUSTNUM) values (?)", {QString(c)});
    RecordSet rs = db().select("select * from RCUST order by CUSTNUM");
    ASSERT_TRUE(rs.locate({"CUSTNUM"}, {"B"}));
    rs.edit();
    rs.set("CUSTOMER", QStringLiteral("Петров"));
    rs.post();
    EXPECT_EQ(db().scalar("select CUSTOMER from RCUST where CUSTNUM = 'B'").toString(), QStringLiteral("Петров"));
    // Others untouched.
    EXPECT_EQ(db().scalar("select count(*) from RCUST where CUSTOMER = ''").toInt(), 2);

    rs.remove();
    EXPECT_EQ(rs.str("CUSTNUM"), QString("C"));   // the next row becomes current
    rs.remove();
    EXPECT_EQ(rs.str("CUSTNUM"), QString("A"));   // past the end: the last row
    EXPECT_EQ(db().scalar("select count(*) from RCUST").toInt(), 1);
}

TEST_F(DatabaseLayer, LocateByPartialKeyAndWithoutCase)
{
    for (const char* c : {"Дуб", "Дуб сонома", "Бук"})
        db().exec("insert into RGRP (MAT) values (?)", {QString::fromUtf8(c)});
    RecordSet rs = db().select("select * from RGRP order by NBGRP");
    EXPECT_TRUE(rs.locate({"MAT"}, {QStringLiteral("Дуб с")}, false, true));
    EXPECT_EQ(rs.str("MAT"), QStringLiteral("Дуб сонома"));
    EXPECT_FALSE(rs.locate({"MAT"}, {QStringLiteral("дуб с")}, false, true));
    EXPECT_TRUE(rs.locate({"MAT"}, {QStringLiteral("бук")}, true, false));
    EXPECT_EQ(rs.recNo(), 2);
    EXPECT_FALSE(rs.locate({"MAT"}, {QStringLiteral("Дуб с")}));
}

TEST_F(DatabaseLayer, TheSettingsRowIsEditedAlthoughItsTableHasNoKey)
{
    RecordSet cnf = db().select("select * from RCNF");
    ASSERT_EQ(cnf.count(), 1);
    EXPECT_FALSE(cnf.columns().contains("__rowid"));
    cnf.set("Lrez", 4.2);
    cnf.post();
    EXPECT_DOUBLE_EQ(db().scalar("select Lrez from RCNF").toDouble(), 4.2);
    EXPECT_EQ(db().scalar("select count(*) from RCNF").toInt(), 1);
}

TEST_F(DatabaseLayer, SelectionsOfSeveralTablesOrExpressionsAreReadOnly)
{
    db().exec("insert into RCUST (CUSTNUM) values ('A')");
    RecordSet sum = db().select("select count(*) as N from RCUST");
    EXPECT_EQ(sum.i("N"), 1);
    EXPECT_THROW(sum.edit(), DbError);
    RecordSet names = db().select("select CUSTNUM from RCUST");   // key not selected
    EXPECT_THROW(names.remove(), DbError);
}

TEST_F(DatabaseLayer, TransactionRollsBackWhenLeftByAnError)
{
    try {
        Transaction tr(db());
        db().exec("insert into RCUST (CUSTNUM) values ('A')");
        {
            Transaction inner(db());          // joins the outer one
            db().exec("insert into RCUST (CUSTNUM) values ('B')");
            inner.commit();
        }
        db().exec("insert into NOSUCHTABLE values (1)");
        tr.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(db().scalar("select count(*) from RCUST").toInt(), 0);
    EXPECT_FALSE(db().inTransaction());

    {
        Transaction tr(db());
        db().exec("insert into RCUST (CUSTNUM) values ('C')");
        tr.commit();
    }
    EXPECT_EQ(db().scalar("select count(*) from RCUST").toInt(), 1);
}

TEST_F(DatabaseLayer, RefreshKeepsTheCurrentRowByKey)
{
    for (const char* c : {"B", "C"})
        db().exec("insert into RCUST (CUSTNUM) values (?)", {QString(c)});
    RecordSet rs = db().select("select * from RCUST order by CUSTNUM");
    rs.locate({"CUSTNUM"}, {"C"});
    db().exec("insert into RCUST (CUSTNUM) values ('A')");
    rs.refresh();
    EXPECT_EQ(rs.count(), 3);
    EXPECT_EQ(rs.str("CUSTNUM"), QString("C"));
    EXPECT_EQ(rs.recNo(), 2);
}

// Two workstations edit the same row: the later post must not overwrite the
// other's change unseen. It is refused with the message, the selection
// shows the other's values, and a post after that re-read goes through.
TEST_F(DatabaseLayer, APostOfARowAnotherConnectionChangedIsRefusedAndTheRowReRead)
{
    struct Case {
        const char* name;
        const char* table;
        const char* otherSql;      // what the other workstation does meanwhile
        bool rowRemains;
    };
    const Case cases[] = {
        {"changed", "RDET", "update RDET set CNT = 5", true},
        {"a text changed", "RDET", "update RDET set MAT = 'Дуб'", true},
        {"deleted", "RDET", "delete from RDET", false},
        {"settings row changed", "RCNF", "update RCNF set Lrez = 7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from RDET");
        db().exec("insert into RDET (CUSTNUM, CNT, MAT) values ('K1', 1, 'Ель')");
        db().exec("update RCNF set Lrez = 4, Lkr = 10");
        const bool settings = QString(c.table) == "RCNF";
        RecordSet mine = db().select(QString("select * from %1").arg(c.table));
        ASSERT_EQ(mine.count(), 1);
        Database other = connectDatabase(t.location(), test::uniqueConnection());
        other.exec(c.otherSql);

        mine.edit();
        mine.set(settings ? "Lkr" : "PRIM", settings ? QVariant(12) : QVariant("моё"));
        try {
            mine.post();
            ADD_FAILURE() << "the post went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), RecordSet::conflictMessage());
        }
        EXPECT_EQ(mine.mode(), RecordSet::Mode::Browse);
        if (!c.rowRemains) {
            EXPECT_EQ(mine.count(), 0);
            continue;
        }
        ASSERT_EQ(mine.count(), 1);
        // The other's change is kept, in the database and in the selection.
        if (settings) {
            EXPECT_EQ(mine.d("Lrez"), 7.0);
            EXPECT_EQ(mine.d("Lkr"), 10.0);
            EXPECT_EQ(db().scalar("select Lkr from RCNF").toDouble(), 10.0);
        } else {
            EXPECT_EQ(mine.str("PRIM"), QString());
            EXPECT_EQ(db().scalar("select PRIM from RDET").toString(), QString());
        }
        // Edited again after the re-read, the row takes both changes.
        mine.set(settings ? "Lkr" : "PRIM", settings ? QVariant(12) : QVariant("моё"));
        mine.post();
        mine.set(settings ? "Lkr" : "PRIM", settings ? QVariant(13) : QVariant("моё снова"));
        mine.post();   // the selection's own earlier post is no conflict
        if (settings) {
            EXPECT_EQ(db().scalar("select Lrez from RCNF").toDouble(), 7.0);
            EXPECT_EQ(db().scalar("select Lkr from RCNF").toDouble(), 13.0);
        } else {
            EXPECT_EQ(db().scalar("select PRIM from RDET").toString(), QString("моё снова"));
            EXPECT_EQ(db().scalar("select CNT from RDET").toInt(), QString(c.otherSql).contains("CNT") ? 5 : 1);
        }
    }
}

// A writer that meets another program's write waits through the thread's
// waiter: told once that it waits and once that the wait is over, asked
// between the tries whether to go on. The other program finishes, the user
// stops the wait, or the waiter's limit passes; a stopped or timed-out start
// leaves nothing begun.
TEST_F(DatabaseLayer, AWriterWaitsForAnotherProgramThroughTheWaiter)
{
    struct Case {
        const char* what;
        int otherEndsAfter;    // tries; 0: never
        int stopAfter;         // tries; 0: never
        qint64 limitMs;
        const char* error;     // the start's refusal; nullptr: it begins
    };
    const Case cases[] = {
        {"the other program finishes", 3, 0, 60000, nullptr},
        {"the user stops the wait", 0, 2, 60000, "Ожидание базы данных прервано"},
        {"the wait passes its limit", 0, 0, 600, "Не удалось начать транзакцию: database is locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database other = connectDatabase(t.location(), test::uniqueConnection());
        other.begin();
        other.exec("insert into RVR (VNAME, OV) values ('чужой', 0)");
        class Waiter : public WriteWaiter {
        public:
            const Case* c = nullptr;
            Database* other = nullptr;
            QStringList shown;
            int tries = 0;
            void waiting(const QString& text) override { shown << text; }
            bool keepWaiting() override
            {
                ++tries;
                if (tries == c->otherEndsAfter)
                    other->commit();
                return tries != c->stopAfter;
            }
            qint64 limitMs() const override { return c->limitMs; }
        } waiter;
        waiter.c = &c;
        waiter.other = &other;
        {
            const ScopedWriteWaiter scope(waiter);
            if (c.error) {
                try {
                    db().begin();
                    ADD_FAILURE() << "began while another program writes";
                } catch (const DbError& e) {
                    EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.error))) << e.message().toStdString();
                }
                EXPECT_FALSE(db().inTransaction());
            } else {
                Transaction tr(db());
                db().exec("insert into RVR (VNAME, OV) values ('мой', 0)");
                tr.commit();
            }
        }
        EXPECT_EQ(waiter.shown, QStringList({WriteWaiter::text(), QString()}));
        EXPECT_GE(waiter.tries, c.stopAfter);
        other.rollback();
        other.close();
        EXPECT_EQ(db().scalar("select count(*) from RVR where VNAME = 'мой'").toInt(), c.error ? 0 : 1);
        db().exec("delete from RVR");
    }
    // Without another writer the waiter is never called.
    class Silent : public WriteWaiter {
    public:
        int calls = 0;
        void waiting(const QString&) override { ++calls; }
        bool keepWaiting() override { return ++calls, true; }
    } silent;
    const ScopedWriteWaiter scope(silent);
    Transaction tr(db());
    tr.commit();
    EXPECT_EQ(silent.calls, 0);
}

// A statement is prepared once and used again (on a server); a change of the
// tables in between (the start-up repair adds columns) must not leave it
// working on the old shape.
TEST_F(DatabaseLayer, AStatementUsedAgainSeesTheTableAsItIsNow)
{
    db().exec("insert into RKRM (KrmName, G3) values (?, ?)", {"ПВХ 2", 2});
    const QString sql = QStringLiteral("select * from RKRM where KrmName = ?");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db().select(sql, {"ПВХ 2"}).count(), 1);
    EXPECT_FALSE(db().select(sql, {"ПВХ 2"}).hasColumn("EXTRA"));
    db().exec("alter table RKRM add column EXTRA int");
    RecordSet after = db().select(sql, {"ПВХ 2"});
    EXPECT_TRUE(after.hasColumn("EXTRA"));
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(db().select(sql, {"ПВХ 1"}).count(), 0);
}

TEST(DatabaseOpen, AMissingFileIsAnErrorAndIsNotCreated)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/DBSARNELO.sqlite";
    EXPECT_THROW(Database::open(path, test::uniqueConnection()), DbError);
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
