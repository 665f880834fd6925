/*
 * Keeps the in-use flags of orders and material kinds in step with the part and stock lists, and
 * registers edge materials. The Add functions update or append one row through a RecordSet and
 * write it with post(). The Check functions recompute the flags with one UPDATE that tests EXISTS
 * over the lists. AddGrpUsed also raises the kinds change flag that listChanged() hands out.
 */
#include "UsageFlags.h"

#include "Database.h"

#include <QDate>

namespace sarnelo {

ListChanged& listChanged()
{
    // One instance for the whole program, created on first call; every caller sees the same flags.
    static ListChanged flags;
    return flags;
}

QString thicknessEquals(const QString& column)
{
    // Example: "round(G3, 2) = round(?, 2)" matches 18.004 against 18, but not 18.006, which
    // rounds to 18.01.
    return QStringLiteral("round(%1, 2) = round(?, 2)").arg(column);
}

void AddCustUsed(const Database& db, const QString& custNum)
{
    RecordSet rs = db.select(QStringLiteral("select * from RCUST where CUSTNUM = ?"), {custNum});
    // For a known order only the flag changes; its date, name and address stay as they are.
    if (!rs.isEmpty()) {
        rs.set(QStringLiteral("CUSTID"), 1);
        rs.post();
        return;
    }
    rs.append();
    rs.set(QStringLiteral("CUSTID"), 1);
    rs.set(QStringLiteral("CUSTNUM"), custNum);
    rs.set(QStringLiteral("CUSTDATE"), QDate::currentDate());
    rs.set(QStringLiteral("CUSTOMER"), QString());
    rs.set(QStringLiteral("ADRESS"), QString());
    rs.set(QStringLiteral("OV"), 0);
    rs.post();
}

void CheckCustUsed(const Database& db, const QString& custNum)
{
    db.exec(QStringLiteral("update RCUST set CUSTID = case when exists "
                           "(select 1 from RDET where RDET.CUSTNUM = RCUST.CUSTNUM) then 1 else 0 end "
                           "where CUSTNUM = ?"),
            {custNum});
}

void CheckCustUsedAll(const Database& db)
{
    db.exec(QStringLiteral("update RCUST set CUSTID = case when exists "
                           "(select 1 from RDET where RDET.CUSTNUM = RCUST.CUSTNUM) then 1 else 0 end"));
}

void AddGrpUsed(const Database& db, const QString& tmat, const QString& mat, double g3, bool linearMaterial)
{
    RecordSet rs = db.select(QStringLiteral("select * from RGRP where TMAT = ? and MAT = ? and ") +
                                 thicknessEquals(QStringLiteral("G3")),
                             {tmat, mat, g3});
    if (!rs.isEmpty()) {
        rs.set(QStringLiteral("TIP"), 0);
        rs.post();
    } else {
        double kerf = 0;
        // Only linear materials read the kerf from the settings row; all other kinds get 0.
        if (linearMaterial)
            kerf = db.scalar(QStringLiteral("select Lrez from RCNF")).toDouble();
        rs.append();
        rs.set(QStringLiteral("TMAT"), tmat);
        rs.set(QStringLiteral("MAT"), mat);
        rs.set(QStringLiteral("G3"), g3);
        rs.set(QStringLiteral("TIP"), 0);
        rs.set(QStringLiteral("CHGN"), linearMaterial);
        rs.set(QStringLiteral("LREZ"), kerf);
        rs.set(QStringLiteral("LKR"), 0);
        rs.set(QStringLiteral("UID"), linearMaterial ? 1 : 0);
        rs.post();
    }
    // Raised on both paths, even when the kind already existed and only its TIP was reset.
    listChanged().kinds = true;
}

namespace {
// TIP of the kind rows: 0 while a stock row or a part row of the kind exists
// in either list, else 1.
const char* kTipFromUse =
    "update RGRP set TIP = case when exists (select 1 from RLST where RLST.TMAT = RGRP.TMAT and "
    "RLST.MAT = RGRP.MAT and round(RLST.G3, 2) = round(RGRP.G3, 2)) or exists (select 1 from RDET "
    "where RDET.TMAT = RGRP.TMAT and RDET.MAT = RGRP.MAT and round(RDET.G3, 2) = round(RGRP.G3, 2)) "
    "then 0 else 1 end";
} // namespace

void CheckGrpUsed(const Database& db, const QString& tmat, const QString& mat, double g3)
{
    db.exec(QString::fromLatin1(kTipFromUse) + QStringLiteral(" where TMAT = ? and MAT = ? and ") +
                thicknessEquals(QStringLiteral("G3")),
            {tmat, mat, g3});
}

void CheckGrpUsedAll(const Database& db)
{
    db.exec(QString::fromLatin1(kTipFromUse));
}

void AddKrom(const Database& db, const QString& name, double thickness)
{
    if (name.isEmpty())
        return;
    if (db.scalar(QStringLiteral("select count(*) from RKRM where KrmName = ?"), {name}).toInt() > 0)
        return;
    // The query on key -1 is used only to get a set with the table's columns to append to.
    RecordSet rs = db.select(QStringLiteral("select * from RKRM where NbKrm = -1"));
    rs.append();
    rs.set(QStringLiteral("KrmName"), name);
    rs.set(QStringLiteral("G3"), thickness);
    rs.set(QStringLiteral("PicFile"), QString());
    rs.post();
}

bool IsNotNumber(const QString& text)
{
    if (text.isEmpty())
        return true;
    // Only digits and dots are accepted, so "12.5" and "1.2.3" pass, while "-3" and "1,5" count as
    // not numbers.
    for (const QChar c : text)
        if (!QStringLiteral("0123456789.").contains(c))
            return true;
    return false;
}

} // namespace sarnelo
