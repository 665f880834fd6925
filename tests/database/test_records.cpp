// Part and stock rows added from outside data, and the demo database.

#include "common/Database.h"
#include "common/UsageFlags.h"
#include "database/Records.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

// insertPart returns the new row's NBDET key, which is used to read the row back; the fields mix
// numbers and strings, and GD2 arrives as the text 400.5.
TEST(Records, APartGetsItsDerivedColumnsAndItsBookkeeping)
{
    test::TestDb t;
    const Database& db = t.db();
    const int key = insertPart(db, {{"CUSTNUM", "K-1"}, {"NP", 3}, {"GD1", 700}, {"GD2", "400.5"},
                                    {"GP1", 2}, {"GPK1", 30}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"},
                                    {"G3", 16}, {"CNT", 2}, {"CUSTID", 1}, {"UTK", "1000000"},
                                    {"KB", 2}, {"KNB", "ПВХ 2"}, {"KNC", "без толщины"}});
    RecordSet p = db.select("select * from RDET where NBDET = ?", {key});
    ASSERT_EQ(p.count(), 1);
    // Worked: GD1 700 plus GP1 2 plus GPK1 30 gives 732, while G2, with no GP2 or GPK2 given,
    // matches GD2.
    EXPECT_EQ(p.d("G1"), 732.0);            // finished + allowance + curved allowance
    EXPECT_EQ(p.d("G2"), 400.5);
    EXPECT_EQ(p.str("ORN"), QStringLiteral("П"));
    EXPECT_EQ(p.str("PK"), QStringLiteral("Ф"));
    EXPECT_EQ(p.str("NAMEVID"), QStringLiteral("Деталь"));
    EXPECT_EQ(p.str("KNC"), QString(""));    // a name without thickness is no edge
    EXPECT_EQ(p.i("OV"), 0);
    // The part is tied to the RGRP row present after the insert, and the CUSTNUM K-1 passed in
    // ends up in an RCUST row with the CUSTID 1 that was given.
    EXPECT_EQ(p.i("NBGRP"), db.scalar("select NBGRP from RGRP").toInt());
    EXPECT_EQ(db.scalar("select CUSTID from RCUST where CUSTNUM = 'K-1'").toInt(), 1);
    EXPECT_EQ(db.scalar("select count(*) from RKRM").toInt(), 1);
}

// AddGrpUsed registers the kind, with its last argument true, before the insert; the part then
// gets only blank sizes G1 and G2, and no GD1, GD2, CNT or UTK.
TEST(Records, FinishedSizesFollowBlankSizesAndLinearKindsNameTheRow)
{
    test::TestDb t;
    const Database& db = t.db();
    AddGrpUsed(db, "Столешница", "Мрамор", 38, true);
    const int key = insertPart(db, {{"G1", 1800}, {"G2", 600}, {"TMAT", "Столешница"}, {"MAT", "Мрамор"}, {"G3", 38}});
    RecordSet p = db.select("select * from RDET where NBDET = ?", {key});
    // Without GD1 and GD2 the finished sizes take the G1 and G2 values; CNT falls back to 1 and
    // UTK to seven zeros.
    EXPECT_EQ(p.d("GD1"), 1800.0);
    EXPECT_EQ(p.d("GD2"), 600.0);
    EXPECT_EQ(p.i("CNT"), 1);
    EXPECT_EQ(p.str("ORN"), QStringLiteral("В"));
    EXPECT_EQ(p.str("PK"), QStringLiteral("П"));
    EXPECT_EQ(p.str("UTK"), QString("0000000"));
    EXPECT_EQ(p.str("NAMEVID"), QStringLiteral("Длинномер"));
}

// Each case breaks one rule: insertPart must throw a DbError whose message contains the fragment,
// and ADD_FAILURE marks any case that was accepted.
TEST(Records, BadValuesAreRefusedWithAMessage)
{
    test::TestDb t;
    struct Case {
        FieldValues fields;
        const char* fragment;
    };
    const Case cases[] = {
        {{{"G1", 0}, {"G2", 10}}, "длина"},
        {{{"G1", 10}, {"G2", 10}, {"CUSTID", 3}}, "CUSTID"},
        {{{"G1", "10x"}, {"G2", 10}}, "G1"},
        {{{"G1", 10}, {"G2", 10}, {"NOPE", 1}}, "NOPE"},
        {{{"G1", 10}, {"G2", 10}, {"NBDET", 5}}, "NBDET"},
        {{{"G1", 10}, {"G2", 10}, {"CNT", -1}}, "CNT» должно быть целым числом от 0 до 100000"},
        {{{"G1", 10}, {"G2", 10}, {"CNT", 1.5}}, "CNT» должно быть целым числом от 0 до 100000"},
        {{{"G1", 10}, {"G2", 10}, {"G3", -16}}, "поля G3 должно быть от 0 до 100000 мм"},
        {{{"G1", 10}, {"G2", 10}, {"NBL", 2.5}}, "поля NBL должно быть целым числом"},
        {{{"G1", 10}, {"G2", 10}, {"PRIM", QString(31, 'x')}}, "Текст поля PRIM длиннее 30 символов"},
    };
    for (const Case& c : cases) {
        try {
            insertPart(t.db(), c.fields);
            ADD_FAILURE() << "accepted " << c.fragment;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.fragment))) << e.message().toStdString();
        }
    }
    // A refused insert leaves no RDET row, so after all ten cases the table is still empty.
    EXPECT_EQ(t.db().scalar("select count(*) from RDET").toInt(), 0);
    // insertStock checks its fields too: VID 3 is refused, whereas the next test stores VID 1 and
    // 2.
    EXPECT_THROW(insertStock(t.db(), {{"G1", 10}, {"G2", 10}, {"VID", 3}}), DbError);
}

TEST(Records, StockStatusTextFollowsTheStatus)
{
    test::TestDb t;
    // Both stock rows share TMAT, MAT and G3, so only one RGRP row results; the first row, given
    // no VID, is read back with VID 1.
    insertStock(t.db(), {{"G1", 2800}, {"G2", 2070}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}});
    insertStock(t.db(), {{"G1", 800}, {"G2", 600}, {"VID", 2}, {"TMAT", "ЛДСП"}, {"MAT", "Белый"}, {"G3", 16}});
    RecordSet rs = t.db().select("select * from RLST order by NBLST");
    // LO is derived from VID, with one text for VID 1 and another for VID 2.
    EXPECT_EQ(rs.str("LO"), QStringLiteral("Лист"));
    EXPECT_EQ(rs.i("VID"), 1);
    rs.next();
    EXPECT_EQ(rs.str("LO"), QStringLiteral("Остаток"));
    EXPECT_EQ(t.db().scalar("select count(*) from RGRP").toInt(), 1);
}

// With demo true, TestDb fills in sample data; the part count is checked only as a range, and the
// other checks only require that each kind of row exists.
TEST(DemoData, ASmallWorkshopWithConsistentFlags)
{
    test::TestDb t(/*demo=*/true);
    const Database& db = t.db();
    EXPECT_EQ(db.scalar("select count(*) from RCUST").toInt(), 3);
    const int parts = db.scalar("select count(*) from RDET").toInt();
    EXPECT_GE(parts, 55);
    EXPECT_LE(parts, 65);
    EXPECT_EQ(db.scalar("select count(*) from RGRP").toInt(), 6);
    EXPECT_EQ(db.scalar("select count(*) from RGRP where UID = 1").toInt(), 1);
    EXPECT_GT(db.scalar("select count(*) from RLST where VID = 2").toInt(), 0);
    EXPECT_GT(db.scalar("select count(*) from RLST where G1 = 2800 and G2 = 2070").toInt(), 0);
    EXPECT_GT(db.scalar("select count(*) from RLST where G1 = 2750 and G2 = 1830").toInt(), 0);
    EXPECT_GT(db.scalar("select count(*) from RDET where CUSTID = 2").toInt(), 0);
    EXPECT_GT(db.scalar("select count(*) from RDET where KB > 0").toInt(), 0);
    EXPECT_GT(db.scalar("select count(*) from RDET where PAE <> ''").toInt(), 0);
    // Every part's kind has stock, and the flags agree with a full revision.
    EXPECT_EQ(db.scalar("select count(*) from RDET d where not exists (select 1 from RLST s where "
                        "s.TMAT = d.TMAT and s.MAT = d.MAT and s.G3 = d.G3)").toInt(), 0);
    // column joins, with commas, the first column of every row a query returns; flags joins the
    // RGRP TIP and RCUST CUSTID values, each ordered by key.
    const auto column = [&](const char* sql) {
        QStringList values;
        for (RecordSet rs = db.select(sql); !rs.eof(); rs.next())
            values << rs.str(rs.columns().first());
        return values.join(',');
    };
    const auto flags = [&] {
        return column("select TIP from RGRP order by NBGRP") + "|" + column("select CUSTID from RCUST order by NBCUST");
    };
    // The snapshot is taken before the full revisions CheckGrpUsedAll and CheckCustUsedAll, which
    // must leave it unchanged when the demo flags are already right.
    const QString before = flags();
    CheckGrpUsedAll(db);
    CheckCustUsedAll(db);
    EXPECT_EQ(flags(), before);
}

} // namespace
