/*
 * Moves one RLST stock row between the database and the sheet card's input texts. loadSheet or
 * fillSheetDefaults fill the shared SheetInputs. readSheetDraft turns those texts into a
 * SheetDraft of numbers. saveSheet writes the draft in one transaction, updates the kinds-in-use
 * bookkeeping through AddGrpUsed and CheckGrpUsed, and relinks the row's NBGRP. The VID column and
 * the card's status map onto each other in both directions: VID 2 is status 1, and any other VID
 * loads as status 0 and saves back as VID 1.
 */
#include "SheetLogic.h"

#include "common/Format.h"
#include "common/UsageFlags.h"

namespace sarnelo {

QString sheetFieldCaption(SheetField field)
{
    switch (field) {
    case SheetField::Article: return QStringLiteral("Артикул материала");
    case SheetField::Length: return QStringLiteral("Длина мм.");
    case SheetField::Width: return QStringLiteral("Ширина мм.");
    case SheetField::Type: return QStringLiteral("Тип материала");
    case SheetField::Material: return QStringLiteral("Материал");
    case SheetField::Thickness: return QStringLiteral("Толщина мм.");
    case SheetField::Count: return QStringLiteral("Количество шт.");
    case SheetField::Note: return QStringLiteral("Примечание");
    }
    // An enumerator value outside the listed cases gets an empty caption.
    return {};
}

QString stockLabel(int vid)
{
    return vid == 2 ? QStringLiteral("Остаток") : QStringLiteral("Лист");
}

void fillSheetDefaults(SheetInputs& in)
{
    in.nls.clear();
    in.g1 = in.g2 = QStringLiteral("0");
    in.tmat.clear();
    in.mat.clear();
    in.count = QStringLiteral("1");
    in.prim.clear();
    in.filled = true;
}

void loadSheet(const RecordSet& row, SheetInputs& in)
{
    in.nls = row.str(QStringLiteral("NLS"));
    in.g1 = fmt::number(row.d(QStringLiteral("G1")), QStringLiteral("#.00"));
    in.g2 = fmt::number(row.d(QStringLiteral("G2")), QStringLiteral("#.00"));
    in.tmat = row.str(QStringLiteral("TMAT"));
    in.mat = row.str(QStringLiteral("MAT"));
    in.g3 = fmt::number(row.d(QStringLiteral("G3")), QStringLiteral("#.00"));
    in.count = QString::number(row.i(QStringLiteral("CNT")));
    in.prim = row.str(QStringLiteral("PRIM"));
    // Any VID other than 2 loads as status 0, including values other than 1.
    in.status = row.i(QStringLiteral("VID")) == 2 ? 1 : 0;
    in.cellCaption = row.str(QStringLiteral("NUMCELL"));
    in.filled = true;
}

bool statusLocked(const QString& numCell)
{
    // A cell caption made only of spaces counts as no cell, so the status stays changeable.
    return !numCell.trimmed().isEmpty();
}

std::optional<FieldProblem> readSheetDraft(const SheetInputs& in, SheetDraft* d)
{
    // All four numbers are converted before problem is checked. When any of them fails, the text
    // fields of the draft stay untouched and the problem is returned instead.
    std::optional<FieldProblem> problem;
    const auto dec = [&](const QString& text, SheetField f) {
        return readDecimal(text, int(f), sheetFieldCaption(f), problem);
    };
    d->g1 = dec(in.g1, SheetField::Length);
    d->g2 = dec(in.g2, SheetField::Width);
    d->g3 = dec(in.g3, SheetField::Thickness);
    d->cnt = readCardCount(in.count, int(SheetField::Count), sheetFieldCaption(SheetField::Count), problem);
    if (problem)
        return problem;
    d->nls = in.nls;
    // The type and material are trimmed because they are compared with the RGRP kinds when saving;
    // the article and the note are kept exactly as typed.
    d->tmat = in.tmat.trimmed();
    d->mat = in.mat.trimmed();
    d->prim = in.prim;
    d->vid = in.status == 1 ? 2 : 1;
    return std::nullopt;
}

int saveSheet(const Database& db, int nblst, int list, const SheetDraft& d, bool linear, const RecordSet* asRead)
{
    Transaction t(db);
    RecordSet rs;
    QString oldTmat, oldMat;
    double oldG3 = 0;
    const bool isNew = nblst == 0;
    if (isNew) {
        // For a new row, the query by NBLST -1 only provides a record set to append to. OV records
        // the list the row belongs to, and NUMCELL starts empty, so a new row's status is not
        // locked.
        rs = db.select(QStringLiteral(" select  * FROM RLST where NBLST=-1"));
        rs.append();
        rs.set(QStringLiteral("NUMCELL"), QString());
        rs.set(QStringLiteral("OV"), list);
    } else {
        // The row the card read is reused only when it holds exactly one record. Otherwise the row
        // is read again by NBLST, and an empty result stops the save with DbError before anything
        // is written.
        rs = asRead && asRead->count() == 1 ? *asRead
                                            : db.select(QStringLiteral(" select  * FROM RLST where NBLST=?"), {nblst});
        if (rs.isEmpty())
            throw DbError(QStringLiteral("Запись материала невозможна. Материал удален из списка"));
        oldTmat = rs.str(QStringLiteral("TMAT"));
        oldMat = rs.str(QStringLiteral("MAT"));
        oldG3 = rs.d(QStringLiteral("G3"));
        rs.edit();
    }
    // Thicknesses are compared through fmt::thickness, so two values that format alike count as
    // the same kind. A new row never counts as changed; it is handled by the isNew branch below.
    const bool kindChanged =
        !isNew && (oldMat != d.mat || oldTmat != d.tmat || fmt::thickness(oldG3) != fmt::thickness(d.g3));
    rs.set(QStringLiteral("NLS"), d.nls);
    rs.set(QStringLiteral("G1"), d.g1);
    rs.set(QStringLiteral("G2"), d.g2);
    rs.set(QStringLiteral("MAT"), d.mat);
    rs.set(QStringLiteral("TMAT"), d.tmat);
    rs.set(QStringLiteral("G3"), d.g3);
    rs.set(QStringLiteral("CNT"), d.cnt);
    rs.set(QStringLiteral("PRIM"), d.prim);
    rs.set(QStringLiteral("VID"), d.vid);
    rs.set(QStringLiteral("LO"), stockLabel(d.vid));
    rs.post();
    // The key is read after post, so a new row reports the NBLST it received on posting.
    const int key = rs.i(QStringLiteral("NBLST"));
    if (isNew) {
        AddGrpUsed(db, d.tmat, d.mat, d.g3, linear);
    } else if (kindChanged) {
        listChanged().otherList = true;
        AddGrpUsed(db, d.tmat, d.mat, d.g3, linear);
        CheckGrpUsed(db, oldTmat, oldMat, oldG3);
    }
    // This runs after AddGrpUsed, so a kind added there is already found. G3 is matched at two
    // decimals; when no RGRP kind matches, NBGRP is set to 0.
    db.exec(QStringLiteral("update RLST set NBGRP = coalesce((select NBGRP from RGRP where RGRP.TMAT = RLST.TMAT "
                           "and RGRP.MAT = RLST.MAT and round(RGRP.G3, 2) = round(RLST.G3, 2)), 0) where NBLST = ?"),
            {key});
    // The commit comes last, so the row, the kinds bookkeeping and the NBGRP link are committed
    // together.
    t.commit();
    return key;
}

} // namespace sarnelo
