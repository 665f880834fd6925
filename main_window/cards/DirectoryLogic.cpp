/*
 * Holds the rules behind the small directories: material kinds (RGRP), edge bands (RKRM) and units
 * (RUNITS). For each it gives the list query, validation of card input, saving, and deletion after
 * a question. Every save goes through rowForWrite, which returns a result set either editing the
 * existing row or appending a new one, so callers set fields and post the same way in both cases.
 * Deletes take the row as loaded and return false on an empty set or on any answer but "Да"; only
 * then is the row deleted by its key. The sort helpers turn clicks on grid headers into an ORDER
 * BY clause.
 */
#include "DirectoryLogic.h"

#include "common/DialogService.h"
#include "common/Format.h"

namespace sarnelo {

// Sort indexes are 1-based column numbers, and the sign gives the direction. Previous 0 with a
// click on 3 gives 3. Previous 3 with a click on 3 gives -3. Previous -3 with a click on 5 gives
// 5. A positive previous always flips to negative, so previous 3 with a click on 5 gives -5.
int nextSortIndex(int previous, int clickedColumn)
{
    return previous <= 0 ? clickedColumn : -clickedColumn;
}

QString orderByClause(const QString& field, int sortIndex)
{
    // Only the sign of sortIndex is used here: field "MAT" with -2 gives " ORDER BY MAT DESC".
    if (field.isEmpty() || sortIndex == 0)
        return {};
    return QStringLiteral(" ORDER BY ") + field + (sortIndex < 0 ? QStringLiteral(" DESC") : QString());
}

namespace {

// Every row of a table appended or edited through the live result set, so
// that texts keep their lengths and numbers their storage.
RecordSet rowForWrite(const Database& db, const QString& table, const QString& keyColumn, int key)
{
    // A key of zero or less is looked up as -1 and ends in an append. An existing key whose row
    // has gone also appends.
    RecordSet rs = db.select(QStringLiteral("select * from %1 where %2 = ?").arg(table, keyColumn), {key > 0 ? key : -1});
    if (key > 0 && !rs.isEmpty())
        rs.edit();
    else
        rs.append();
    return rs;
}

bool ask(const QString& question)
{
    return DialogService::current().question(question) == Answer::Yes;
}

} // namespace

// ------------------------------------------------------ material kinds

QString kindsSql(const QString& sortField, int sortIndex)
{
    // The clause, when present, follows the table name and its trailing spaces.
    return QStringLiteral("select * from RGRP   ") + orderByClause(sortField, sortIndex);
}

KindDraft kindDraftFrom(const RecordSet& kind)
{
    KindDraft d;
    d.tmat = kind.str(QStringLiteral("TMAT"));
    d.mat = kind.str(QStringLiteral("MAT"));
    d.g3Text = fmt::number(kind.d(QStringLiteral("G3")), QStringLiteral("0.00"));
    d.picFile = kind.str(QStringLiteral("PICFILE"));
    // UID 1 stays 1 and any other value becomes 0. TIP 1 marks a kind as not in use; any other TIP
    // counts as in use.
    d.unit = kind.i(QStringLiteral("UID")) == 1 ? 1 : 0;
    d.inUse = kind.i(QStringLiteral("TIP")) != 1;
    d.ownSettings = kind.b(QStringLiteral("CHGN"));
    d.trimText = fmt::number(kind.d(QStringLiteral("LKR")), QStringLiteral("0.#"));
    d.kerfText = fmt::number(kind.d(QStringLiteral("LREZ")), QStringLiteral("0.#"));
    return d;
}

std::optional<FieldProblem> saveKind(const Database& db, int nbgrp, const KindDraft& d, int* savedKey)
{
    double g3 = 0;
    const bool g3Ok = fmt::parseNumber(d.g3Text, &g3);
    // A missing type or name, or a thickness that is not a positive number (NaN included), refuses
    // before any write. The field is 0 when a name is empty, and KindThickness otherwise.
    if (d.tmat.trimmed().isEmpty() || d.mat.trimmed().isEmpty() || !g3Ok || !(g3 > 0))
        return FieldProblem{d.tmat.trimmed().isEmpty() || d.mat.trimmed().isEmpty() ? 0 : KindThickness,
                            QString::fromUtf8(kKindBadParameters)};
    std::optional<FieldProblem> problem;
    // Both texts are read before problem is checked, and both use the same problem.
    const double lkr = readDecimal(d.trimText, KindTrim, QStringLiteral("Отход по краю листа"), problem);
    const double lrez = readDecimal(d.kerfText, KindKerf, QStringLiteral("Ширина реза"), problem);
    if (problem)
        return problem;

    RecordSet rs = rowForWrite(db, QStringLiteral("RGRP"), QStringLiteral("NBGRP"), nbgrp);
    rs.set(QStringLiteral("TMAT"), d.tmat.trimmed());
    rs.set(QStringLiteral("MAT"), d.mat.trimmed());
    rs.set(QStringLiteral("G3"), g3);
    rs.set(QStringLiteral("PICFILE"), d.picFile);
    rs.set(QStringLiteral("UID"), d.unit);
    // inUse is stored inverted: 0 in use, 1 not in use.
    rs.set(QStringLiteral("TIP"), d.inUse ? 0 : 1);
    rs.set(QStringLiteral("CHGN"), d.ownSettings);
    rs.set(QStringLiteral("LREZ"), lrez);
    rs.set(QStringLiteral("LKR"), lkr);
    rs.post();
    if (savedKey)
        *savedKey = rs.i(QStringLiteral("NBGRP"));
    return std::nullopt;
}

QString kindInUseRefusal(const QString& tmat, const QString& mat, double g3)
{
    return QStringLiteral("Невозможно удалить вид материала ") + tmat + QLatin1Char(' ') + mat + QLatin1Char(' ') +
           fmt::number(g3, QStringLiteral("#.#")) + QStringLiteral(". Имеются детали или материалы данного вида");
}

QString kindDeleteQuestion(const QString& tmat, const QString& mat, double g3)
{
    // The unit name once shown after the colon came from whatever row another
    // window had shown last; nothing stands there now.
    return QStringLiteral("Удалить  выбранный вид материала:") + QLatin1Char(' ') + tmat + QLatin1Char(' ') + mat +
           QStringLiteral(" - ") + fmt::number(g3, QStringLiteral("#.#")) + QStringLiteral(" из списка ?");
}

bool deleteKind(const Database& db, const RecordSet& kind)
{
    if (kind.isEmpty())
        return false;
    const QString tmat = kind.str(QStringLiteral("TMAT"));
    const QString mat = kind.str(QStringLiteral("MAT"));
    const double g3 = kind.d(QStringLiteral("G3"));
    // Only TIP 0 refuses with a message; other values go on to the question.
    if (kind.i(QStringLiteral("TIP")) == 0) {
        DialogService::current().message(kindInUseRefusal(tmat, mat, g3));
        return false;
    }
    if (!ask(kindDeleteQuestion(tmat, mat, g3)))
        return false;
    db.exec(QStringLiteral("delete from RGRP where NBGRP = ?"), {kind.value(QStringLiteral("NBGRP"))});
    return true;
}

// -------------------------------------------------------- edge bands

RecordSet loadEdges(const Database& db)
{
    // Edge bands are listed by name.
    return db.select(QStringLiteral("select * from RKRM ORDER BY KRMNAME"));
}

QString edgeDeleteQuestion(const QString& name, double g3)
{
    return QStringLiteral("Удалить кромочный материал: ") + name + QStringLiteral(", толщина: ") +
           fmt::number(g3, QStringLiteral("0.0")) + QStringLiteral("мм. из списка ?");
}

bool deleteEdge(const Database& db, const RecordSet& edge)
{
    if (edge.isEmpty())
        return false;
    if (!ask(edgeDeleteQuestion(edge.str(QStringLiteral("KrmName")), edge.d(QStringLiteral("G3")))))
        return false;
    db.exec(QStringLiteral("delete from RKRM where NbKrm = ?"), {edge.value(QStringLiteral("NbKrm"))});
    return true;
}

std::optional<FieldProblem> saveEdge(const Database& db, int key, const QString& name, const QString& thicknessText,
                                     const QString& picFile, int* savedKey)
{
    std::optional<FieldProblem> problem;
    // The thickness is validated as field 1. On a problem nothing is written.
    const double g3 = readDecimal(thicknessText, 1, QStringLiteral("Толщина"), problem);
    if (problem)
        return problem;
    RecordSet rs = rowForWrite(db, QStringLiteral("RKRM"), QStringLiteral("NbKrm"), key);
    rs.set(QStringLiteral("KrmName"), name);
    rs.set(QStringLiteral("G3"), g3);
    rs.set(QStringLiteral("PicFile"), picFile);
    rs.post();
    if (savedKey)
        *savedKey = rs.i(QStringLiteral("NbKrm"));
    return std::nullopt;
}

// -------------------------------------------------------- units

RecordSet loadUnits(const Database& db)
{
    return db.select(QStringLiteral("select * from RUNITS ORDER BY UNAME"));
}

QString unitDeleteQuestion(const QString& fullName, const QString& shortName)
{
    return QStringLiteral("Удалить  выбранную единицу измерения ") + fullName + QStringLiteral(" [ ") + shortName +
           QStringLiteral(" ] из списка ?");
}

bool deleteUnit(const Database& db, const RecordSet& unit)
{
    if (unit.isEmpty())
        return false;
    if (!ask(unitDeleteQuestion(unit.str(QStringLiteral("UFNAME")), unit.str(QStringLiteral("UNAME")))))
        return false;
    db.exec(QStringLiteral("delete from RUNITS where UID = ?"), {unit.value(QStringLiteral("UID"))});
    return true;
}

int saveUnit(const Database& db, int key, const QString& fullName, const QString& shortName)
{
    // Units are saved without any validation of the names; the key of the posted row is returned.
    RecordSet rs = rowForWrite(db, QStringLiteral("RUNITS"), QStringLiteral("UID"), key);
    rs.set(QStringLiteral("UFNAME"), fullName);
    rs.set(QStringLiteral("UNAME"), shortName);
    rs.post();
    return rs.i(QStringLiteral("UID"));
}

} // namespace sarnelo
