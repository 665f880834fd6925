/*
 * Holds the database side of the block dialog, all against RDET. A block row has a non-zero CHBL
 * and a number NBL, and a member points to its block through NBBL. Members are stacked across the
 * block's width: each attach places a part at DBY 0, with DBX equal to the width already used plus
 * the kerf, once it is checked to fit. Candidates are unattached, non-block rows with the block's
 * TMAT, MAT and thickness.
 */
#include "BlockLogic.h"

#include "database/Records.h"

#include "common/DialogService.h"
#include "common/Format.h"
#include "common/UsageFlags.h"

namespace sarnelo {

namespace {

const char* const kMembersSql = "select * from RDET  where (NBBL=?) ORDER BY NP";

} // namespace

RecordSet loadBlockMembers(const Database& db, int blockKey)
{
    return db.select(QString::fromLatin1(kMembersSql), {blockKey});
}

RecordSet loadBlockCandidates(const Database& db, const BlockInfo& block)
{
    double g3 = 0;
    if (!fmt::parseNumber(block.g3Text, &g3))
        return db.select(QStringLiteral("select * from RDET where 0 = 1"));
    // Excludes the block row itself and any part already in a block.
    return db.select(QStringLiteral("select * from RDET  where (CHBL=0) and (NBBL=0) and (NBDET<>?)"
                                    " and (TMAT=?) and (MAT=?) and ") +
                         thicknessEquals(QStringLiteral("G3")),
                     {block.key, block.tmat, block.mat, g3});
}

double usedBlockWidth(const Database& db, int blockKey, double kerf)
{
    double used = 0;
    RecordSet members = loadBlockMembers(db, blockKey);
    // Worked example with kerf 4: a member at DBX 0 with G2 300 gives 304, and a second at DBX 304
    // with G2 200 gives 508. No members give 0.
    for (members.first(); !members.eof(); members.next()) {
        const double far = members.d(QStringLiteral("DBX")) + members.d(QStringLiteral("G2"));
        if (far > used)
            used = far + kerf;
    }
    return used;
}

AttachOutcome attachToBlock(const Database& db, const BlockInfo& block, const RecordSet& candidates, double kerf)
{
    if (candidates.isEmpty())
        return AttachOutcome::NothingToAttach;
    DialogService& dialogs = DialogService::current();
    const bool single = candidates.i(QStringLiteral("CNT")) == 1;
    AttachOutcome outcome = AttachOutcome::Declined;
    if (!single) {
        dialogs.message(QString::fromUtf8(kNotSingleMessage));
        outcome = AttachOutcome::NotSingle;
    }
    // The not-single message comes before the number check. A multi-count candidate on an
    // unnumbered block therefore shows both messages and returns NoNumber.
    if (block.number == 0) {
        dialogs.message(QString::fromUtf8(kNoBlockNumberMessage));
        return AttachOutcome::NoNumber;
    }
    if (!single)
        return outcome;
    if (dialogs.question(QString::fromUtf8(kAttachQuestion)) != Answer::Yes)
        return AttachOutcome::Declined;

    const double used = usedBlockWidth(db, block.key, kerf);
    const double g1 = candidates.d(QStringLiteral("G1"));
    const double g2 = candidates.d(QStringLiteral("G2"));
    constexpr double tolerance = 1e-6;
    // A part fits when G2 is at most the width minus the used width and G1 is at most the length,
    // with 1e-6 slack for rounding. For example, width 600 with 508 used accepts a G2 of up to 92.
    if (g2 > block.width - used + tolerance || g1 > block.length + tolerance) {
        dialogs.message(QString::fromUtf8(kDoesNotFitMessage));
        return AttachOutcome::DoesNotFit;
    }
    // DBY 0 places the part at the start of the block's length, NBL copies the block number and
    // NAMEVID labels the row with it.
    db.exec(QStringLiteral("update RDET set NBBL = ?, NBL = ?, DBY = 0, DBX = ?, NAMEVID = ? where NBDET = ?"),
            {block.key, block.number, used,
             QStringLiteral("Блок № %1 Деталь блока").arg(block.number), candidates.value(QStringLiteral("NBDET"))});
    return AttachOutcome::Attached;
}

bool detachFromBlock(const Database& db, const RecordSet& members)
{
    if (members.isEmpty())
        return false;
    if (DialogService::current().question(QString::fromUtf8(kDetachQuestion)) != Answer::Yes)
        return false;
    releaseMember(db, members.i(QStringLiteral("NBDET")));
    return true;
}

void releaseMember(const Database& db, int memberKey)
{
    detachFromBlock(db, memberKey);
}

void positionMember(const Database& db, int memberKey, double dbx, double dby)
{
    db.exec(QStringLiteral("update RDET set DBX = ?, DBY = ? where NBDET = ?"), {dbx, dby, memberKey});
}

int proposedBlockNumber(const Database& db)
{
    // Block numbers 1, 2 and 5 propose 6; with no block rows the proposal is 1.
    RecordSet blocks = db.select(QStringLiteral("select * from RDET where (CHBL<>0) ORDER BY NBL "));
    if (blocks.isEmpty())
        return 1;
    blocks.last();
    return blocks.i(QStringLiteral("NBL")) + 1;
}

bool blockNumberTaken(const Database& db, int number)
{
    // Only block rows count, so an ordinary part's NBL never makes a number taken.
    return db.scalar(QStringLiteral("select count(*) from RDET where (CHBL<>0) and (NBL=?)"), {number}).toInt() > 0;
}

QString blockNumberTakenMessage(const QString& numberText)
{
    return QStringLiteral("В программе уже  имеется блок № ") + numberText;
}

QVector<MapPiece> blockPieces(const Database& db, int blockKey)
{
    QVector<MapPiece> pieces;
    RecordSet members = loadBlockMembers(db, blockKey);
    for (members.first(); !members.eof(); members.next()) {
        MapPiece p;
        // The names swap here: DBY becomes the map's x along G1 and DBX its y along G2.
        p.x = members.d(QStringLiteral("DBY"));
        p.y = members.d(QStringLiteral("DBX"));
        p.w = members.d(QStringLiteral("G1"));
        p.h = members.d(QStringLiteral("G2"));
        p.label = fmt::shortest(members.d(QStringLiteral("NP")));
        pieces << p;
    }
    return pieces;
}

} // namespace sarnelo
