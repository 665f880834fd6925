// The in-use flags of orders and material kinds, edge registration, number test.

#include "common/Database.h"
#include "common/UsageFlags.h"
#include "support/TestDb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace sarnelo;

namespace {

// Each test gets its own TestDb. The helpers read the in-use flags (CUSTID for orders, TIP for
// kinds) and add rows to the part list RDET and the stock list RLST.
class UsageFlags : public ::testing::Test {
protected:
    test::TestDb t;
    const Database& db() { return t.db(); }
    int custFlag(const QString& num)
    {
        return db().scalar("select CUSTID from RCUST where CUSTNUM = ?", {num}).toInt();
    }
    QVariant tip(const char* mat)
    {
        return db().scalar("select TIP from RGRP where MAT = ?", {QString(mat)});
    }
    // OV picks which of the two part lists the row joins. TMAT is fixed at 'ЛДСП' to match the
    // kinds registered below.
    void part(const char* cust, const char* mat, double g3, int ov = 0)
    {
        db().exec("insert into RDET (CUSTNUM, TMAT, MAT, G3, OV) values (?, 'ЛДСП', ?, ?, ?)",
                  {QString(cust), QString(mat), g3, ov});
    }
    void sheet(const char* mat, double g3, int ov = 0, int vid = 1)
    {
        db().exec("insert into RLST (TMAT, MAT, G3, OV, VID) values ('ЛДСП', ?, ?, ?, ?)",
                  {QString(mat), g3, ov, vid});
    }
};

// A new number gets one row with CUSTID 1, today's date and OV 0. The reset below sets a past date
// and a customer to show that a repeat call restores only the flag.
TEST_F(UsageFlags, AddCustUsedCreatesAnUnknownOrderDatedTodayAndOnlyFlagsAKnownOne)
{
    AddCustUsed(db(), "K-1");
    RecordSet rs = db().select("select * from RCUST");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.i("CUSTID"), 1);
    EXPECT_EQ(rs.dt("CUSTDATE").date(), QDate::currentDate());
    EXPECT_EQ(rs.i("OV"), 0);

    db().exec("update RCUST set CUSTID = 0, CUSTOMER = 'Иванов', CUSTDATE = '2020-01-02 00:00:00'");
    AddCustUsed(db(), "K-1");
    rs.refresh();
    EXPECT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.i("CUSTID"), 1);
    EXPECT_EQ(rs.str("CUSTOMER"), QStringLiteral("Иванов"));
    EXPECT_EQ(rs.dt("CUSTDATE").date(), QDate(2020, 1, 2));
}

TEST_F(UsageFlags, CheckCustUsedCountsPartsOfBothLists)
{
    AddCustUsed(db(), "A");
    AddCustUsed(db(), "B");
    AddCustUsed(db(), "C");
    part("A", "Белый", 16, 0);
    part("B", "Белый", 16, 1);
    // A has a part in list 0 and B has one in list 1, so both are in use; C has none and gets 0.
    CheckCustUsed(db(), "A");
    CheckCustUsed(db(), "B");
    CheckCustUsed(db(), "C");
    CheckCustUsed(db(), "unknown");     // no row: nothing happens
    EXPECT_EQ(custFlag("A"), 1);
    EXPECT_EQ(custFlag("B"), 1);
    EXPECT_EQ(custFlag("C"), 0);
    EXPECT_EQ(db().scalar("select count(*) from RCUST").toInt(), 3);

    db().exec("delete from RDET");
    // With RDET emptied, the full pass clears every order's flag.
    CheckCustUsedAll(db());
    EXPECT_EQ(db().scalar("select sum(CUSTID) from RCUST").toInt(), 0);
}

TEST_F(UsageFlags, AddGrpUsedAppendsAKindAndComparesThicknessAsTwoDecimals)
{
    // Cleared first, so the kinds flag can only come from this call.
    listChanged().clear();
    AddGrpUsed(db(), "ЛДСП", "Белый", 16);
    EXPECT_TRUE(listChanged().kinds);
    AddGrpUsed(db(), "ЛДСП", "Белый", 16.001);   // "16" either way: the same kind
    AddGrpUsed(db(), "ЛДСП", "Белый", 16.01);    // another kind
    EXPECT_EQ(db().scalar("select count(*) from RGRP").toInt(), 2);
    RecordSet rs = db().select("select * from RGRP order by NBGRP");
    // A new non-linear kind starts in use (TIP 0), with UID 0, CHGN off and no kerf.
    EXPECT_EQ(rs.i("TIP"), 0);
    EXPECT_EQ(rs.i("UID"), 0);
    EXPECT_FALSE(rs.b("CHGN"));
    EXPECT_EQ(rs.d("LREZ"), 0.0);
}

TEST_F(UsageFlags, ALinearKindTakesTheKerfOfTheSettings)
{
    db().exec("update RCNF set Lrez = 4.5");
    // The trailing true makes the kind linear: UID 1, CHGN on, LREZ copied from RCNF.Lrez, and LKR
    // left at 0.
    AddGrpUsed(db(), "Столешница", "Мрамор", 38, true);
    RecordSet rs = db().select("select * from RGRP");
    EXPECT_EQ(rs.i("UID"), 1);
    EXPECT_TRUE(rs.b("CHGN"));
    EXPECT_DOUBLE_EQ(rs.d("LREZ"), 4.5);
    EXPECT_EQ(rs.d("LKR"), 0.0);
    // An existing kind only gets its flag back.
    db().exec("update RGRP set TIP = 1");
    AddGrpUsed(db(), "Столешница", "Мрамор", 38, false);
    rs.refresh();
    EXPECT_EQ(rs.i("TIP"), 0);
    EXPECT_EQ(rs.i("UID"), 1);
}

TEST_F(UsageFlags, CheckGrpUsedCountsStockAndPartsOfBothLists)
{
    for (const char* m : {"Остаток", "Детали", "Пусто"})
        AddGrpUsed(db(), "ЛДСП", m, 16);
    sheet("Остаток", 16, /*ov=*/1, /*vid=*/2);   // a remnant in the additional list
    // 16.0001 matches the kind of thickness 16 at two decimals, so this part counts for it.
    part("A", "Детали", 16.0001, 0);
    for (const char* m : {"Остаток", "Детали", "Пусто"})
        CheckGrpUsed(db(), "ЛДСП", m, 16);
    EXPECT_EQ(tip("Остаток").toInt(), 0);
    EXPECT_EQ(tip("Детали").toInt(), 0);
    EXPECT_EQ(tip("Пусто").toInt(), 1);
    CheckGrpUsed(db(), "ЛДСП", "Нет такого", 16);   // unknown kind: nothing appended
    EXPECT_EQ(db().scalar("select count(*) from RGRP").toInt(), 3);
}

TEST_F(UsageFlags, CheckGrpUsedAllSetsKindsWithSheetsOnlyOrPartsOnlyInUse)
{
    for (const char* m : {"Листы", "Детали", "Ничего"})
        AddGrpUsed(db(), "ЛДСП", m, 18);
    sheet("Листы", 18);
    part("A", "Детали", 18);
    // Every flag is set to 0 first, so only the full pass can mark Ничего unused. A sheet alone or
    // a part alone keeps a kind in use.
    db().exec("update RGRP set TIP = 0");
    CheckGrpUsedAll(db());
    EXPECT_EQ(tip("Листы").toInt(), 0);
    EXPECT_EQ(tip("Детали").toInt(), 0);
    EXPECT_EQ(tip("Ничего").toInt(), 1);
}

TEST_F(UsageFlags, AddKromRegistersANameOnce)
{
    AddKrom(db(), "", 2);
    EXPECT_EQ(db().scalar("select count(*) from RKRM").toInt(), 0);
    AddKrom(db(), "ПВХ белый", 2);
    AddKrom(db(), "ПВХ белый", 0.4);    // known name, whatever its thickness
    RecordSet rs = db().select("select * from RKRM");
    ASSERT_EQ(rs.count(), 1);
    // The first thickness stays; the repeat call does not update it.
    EXPECT_EQ(rs.d("G3"), 2.0);
    EXPECT_EQ(rs.str("PicFile"), QString(""));
}

// By these cases, empty text, a comma, an exponent, a sign or a leading space make IsNotNumber
// true, while "1.2.3" and "." count as numbers.
TEST(IsNotNumber, Texts)
{
    struct Case {
        const char* text;
        bool notNumber;
    };
    const Case cases[] = {{"", true},      {"12,5", true}, {"1e3", true}, {"-1", true}, {" 1", true},
                          {"12.5", false}, {"007", false}, {"1.2.3", false}, {".", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsNotNumber(QString::fromUtf8(c.text)), c.notNumber) << c.text;
}

} // namespace
