/*
 * Carries out the main window's list commands on parts (RDET, keyed by NBDET) and materials (RLST,
 * keyed by NBLST). Each command except toggleMark, setAllMarks and takeFromCell first asks the
 * user through the dialog service and returns false on a refusal; writes then happen inside one
 * Transaction. OV says which of the two lists a row belongs to, and Ch marks a row for the
 * commands on marked rows. After deletions and moves the usage flags are updated through the
 * CheckGrpUsed, CheckCustUsed and AddGrpUsed family. Long runs report to a ProgressSink and then
 * call the caller's reload.
 */
#include "ListOperations.h"

#include "ListQueries.h"
#include "Progress.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/Turning.h"
#include "common/UsageFlags.h"
#include "database/Records.h"

namespace sarnelo {

const char* const kDeleteMarkedPartsQuestion = "Удалить  отмеченные детали ?";
const char* const kDeleteMarkedStockQuestion = "Удалить  отмеченные материалы из набора?";
const char* const kDeletingPartsCaption = "Удаление отмеченных деталей из набора";
const char* const kDeletingStockCaption = "Удаление отмеченных материалов из набора";
const char* const kOrientationQuestion = "Изменить ориентацию на отмеченные в списке детали ?";
const char* const kRevisionQuestion = "Произвести ревизию базы данных деталей и материалов?";
const char* const kRevisionCaption = "Ревизия базы данных деталей и материалов";
const char* const kRevisionDone = "Ревизия базы данных деталей и материалов завершена успешно!";
const char* const kOnlyRemnantsMessage = "Операция возможна только для остатков листовых материалов!";

namespace {

const QString kCh = QStringLiteral("Ch");

QString size(const RecordSet& r, const char* column)
{
    // Dimensions are shown with two decimals.
    return fmt::number(r.d(QString::fromLatin1(column)), QStringLiteral("#.00"));
}

QString kindText(const RecordSet& r)
{
    return r.str(QStringLiteral("TMAT")) + QLatin1Char(' ') + r.str(QStringLiteral("MAT"));
}

bool ask(const QString& question)
{
    return DialogService::current().question(question) == Answer::Yes;
}

// The other list's OV for a row of the shown list.
int otherList(int list)
{
    // List 1 maps to 0 and every other value maps to 1, so 0 becomes 1 and 1 becomes 0.
    return list == 1 ? 0 : 1;
}

} // namespace

// ------------------------------------------------------------ texts

QString deletePartQuestion(const RecordSet& p)
{
    // The question quotes the kind, the three dimensions and the order number so the user can tell
    // which part is meant.
    return QStringLiteral("Удалить  деталь: ") + kindText(p) + QStringLiteral(" [ ") + size(p, "G1") +
           QStringLiteral(" x ") + size(p, "G2") + QStringLiteral(" x ") + size(p, "G3") +
           QStringLiteral(" ],  заказ № ") + p.str(QStringLiteral("CUSTNUM")) + QStringLiteral(" из списка ?");
}

QString deleteStockQuestion(const RecordSet& s)
{
    return QStringLiteral("Удалить  материал: ") + kindText(s) + QStringLiteral(" [ ") + size(s, "G1") +
           QStringLiteral(" x ") + size(s, "G2") + QStringLiteral(" x ") + size(s, "G3") +
           QStringLiteral(" ]  артикул: ") + s.str(QStringLiteral("NLS")) + QStringLiteral(" из списка ?");
}

QString movePartQuestion(const RecordSet& p, int list)
{
    return QStringLiteral("Переместить деталь: ") + kindText(p) + QStringLiteral(" [") + size(p, "G1") +
           QLatin1Char('-') + size(p, "G2") + QLatin1Char('-') + size(p, "G3") + QStringLiteral("], заказ № ") +
           p.str(QStringLiteral("CUSTNUM")) + QStringLiteral(" в ") + otherListName(list) + QLatin1Char('?');
}

QString moveStockQuestion(const RecordSet& s, int list)
{
    return QStringLiteral("Переместить материал: ") + kindText(s) + QStringLiteral(" [") + size(s, "G1") +
           QLatin1Char('-') + size(s, "G2") + QLatin1Char('-') + size(s, "G3") + QStringLiteral("], артикул: ") +
           s.str(QStringLiteral("NLS")) + QStringLiteral(" в ") + otherListName(list) + QLatin1Char('?');
}

QString moveMarkedPartsQuestion(int list)
{
    return QStringLiteral("Переместить отмеченные детали в ") + otherListName(list) + QLatin1Char('?');
}

QString moveMarkedStockQuestion(int list)
{
    return QStringLiteral("Переместить отмеченные материалы в ") + otherListName(list) + QLatin1Char('?');
}

// ------------------------------------------------- one record

bool deleteCurrentPart(const Database& db, const RecordSet& current)
{
    // With no current row, nothing is asked and false is returned.
    if (current.isEmpty() || !ask(deletePartQuestion(current)))
        return false;
    Transaction t(db);
    // The row is selected again by its key instead of being removed through the grid's result set.
    RecordSet row = db.select(QStringLiteral(" select  * FROM RDET where NBDET=?"), {current.value(QStringLiteral("NBDET"))});
    if (row.count() > 0) {
        // The fields needed by the checks below are read before remove(), which takes the row
        // away.
        const QString order = row.str(QStringLiteral("CUSTNUM"));
        const QString tmat = row.str(QStringLiteral("TMAT"));
        const QString mat = row.str(QStringLiteral("MAT"));
        const double g3 = row.d(QStringLiteral("G3"));
        const bool block = row.b(QStringLiteral("CHBL"));
        const int key = row.i(QStringLiteral("NBDET"));
        row.remove();
        // A part flagged as a block frees its members as well.
        if (block)
            releaseBlockMembers(db, key);
        // The order and the material group are rechecked because this part may have been their
        // last user.
        CheckCustUsed(db, order);
        CheckGrpUsed(db, tmat, mat, g3);
    }
    t.commit();
    // Returns true after confirmation even when the row was already gone, so the caller reloads
    // either way.
    return true;
}

bool deleteCurrentStock(const Database& db, const RecordSet& current)
{
    if (current.isEmpty() || !ask(deleteStockQuestion(current)))
        return false;
    Transaction t(db);
    const QVariant key = current.value(QStringLiteral("NBLST"));
    RecordSet row = db.select(QStringLiteral(" select  * FROM RLST where NBLST=?"), {key});
    // A row is removed only when exactly one row matches the key.
    if (row.count() == 1) {
        // Storage cells that hold this material are emptied first, so no cell keeps its key.
        db.exec(QStringLiteral("update RCELL set NBLST=0 where NBLST=?"), {key});
        const QString tmat = row.str(QStringLiteral("TMAT"));
        const QString mat = row.str(QStringLiteral("MAT"));
        const double g3 = row.d(QStringLiteral("G3"));
        row.remove();
        CheckGrpUsed(db, tmat, mat, g3);
    }
    t.commit();
    return true;
}

namespace {

bool moveCurrent(const Database& db, const RecordSet& current, int list, const QString& question,
                 const QString& table, const QString& key)
{
    if (current.isEmpty() || !ask(question))
        return false;
    Transaction t(db);
    // table and key come only from moveCurrentPart and moveCurrentStock.
    RecordSet row = db.select(QStringLiteral(" select  * FROM %1 where %2=?").arg(table, key), {current.value(key)});
    if (row.count() > 0) {
        row.edit();
        // OV is set to the list other than the one shown, not derived from the row's own OV.
        row.set(QStringLiteral("OV"), otherList(list));
        row.post();
        // The row's material group is marked as used.
        AddGrpUsed(db, row.str(QStringLiteral("TMAT")), row.str(QStringLiteral("MAT")), row.d(QStringLiteral("G3")));
    }
    t.commit();
    return true;
}

} // namespace

bool moveCurrentPart(const Database& db, const RecordSet& current, int list)
{
    // The empty check comes before the question is built, because building it reads the row's
    // columns.
    if (current.isEmpty())
        return false;
    return moveCurrent(db, current, list, movePartQuestion(current, list), QStringLiteral("RDET"),
                       QStringLiteral("NBDET"));
}

bool moveCurrentStock(const Database& db, const RecordSet& current, int list)
{
    if (current.isEmpty())
        return false;
    return moveCurrent(db, current, list, moveStockQuestion(current, list), QStringLiteral("RLST"),
                       QStringLiteral("NBLST"));
}

// --------------------------------------------------- marked rows

void toggleMark(RecordSet& rows)
{
    if (rows.isEmpty())
        return;
    rows.edit();
    // Flips the current row's mark.
    rows.set(kCh, !rows.b(kCh));
    rows.post();
}

void setAllMarks(const Database& db, RecordSet& rows, bool marked)
{
    Transaction t(db);
    for (rows.first(); !rows.eof(); rows.next()) {
        // Rows already in the wanted state are not written.
        if (rows.b(kCh) == marked)
            continue;
        rows.edit();
        rows.set(kCh, marked);
        rows.post();
    }
    t.commit();
    // The cursor is left on the first row.
    rows.first();
}

namespace {

bool moveMarked(const Database& db, RecordSet& rows, int list, const QString& question, bool onlyShownList)
{
    if (!ask(question))
        return false;
    Transaction t(db);
    for (rows.first(); !rows.eof(); rows.next()) {
        if (!rows.b(kCh))
            continue;
        // For materials only marked rows of the shown list move; for parts every marked row moves,
        // whatever its OV.
        if (onlyShownList && rows.i(QStringLiteral("OV")) != list)
            continue;
        rows.edit();
        rows.set(QStringLiteral("OV"), otherList(list));
        rows.post();
    }
    t.commit();
    return true;
}

bool deleteMarked(const Database& db, RecordSet& rows, ProgressSink& progress, const std::function<void()>& reload,
                  bool parts)
{
    // An empty list asks nothing.
    if (rows.isEmpty())
        return false;
    if (!ask(QString::fromUtf8(parts ? kDeleteMarkedPartsQuestion : kDeleteMarkedStockQuestion)))
        return false;
    const QString table = parts ? QStringLiteral("RDET") : QStringLiteral("RLST");
    // The progress total is one step per row, marked or not, matching the step() in the loop.
    progress.begin(QString::fromUtf8(parts ? kDeletingPartsCaption : kDeletingStockCaption),
                   ProgressSink::Animation::DeleteFile, rows.count());
    {
        Transaction t(db);
        for (rows.first(); !rows.eof(); rows.next()) {
            if (rows.b(kCh)) {
                rows.edit();
                // Marked rows are first tagged by writing kDeleteMarker into G3 and are then
                // removed together by one statement below.
                rows.set(QStringLiteral("G3"), kDeleteMarker);
                rows.post();
            }
            progress.step();
        }
        // A deleted remnant leaves its storage cell free, as a single delete does.
        if (!parts)
            db.exec(QStringLiteral("update RCELL set NBLST=0 where NBLST<>0 and NBLST in "
                                   "(select NBLST from RLST where G3=?)"),
                    {kDeleteMarker});
        db.exec(QStringLiteral("delete from %1 where G3=?").arg(table), {kDeleteMarker});
        if (parts)
            releaseOrphanMembers(db);
        t.commit();
    }
    // The second phase has its own count: for parts the group check, the order check and the
    // reload take three of the five steps; for materials, two of four.
    progress.restart(parts ? 5 : 4);
    // Every group is rechecked because any number of them may have lost their last user.
    CheckGrpUsedAll(db);
    progress.step();
    if (parts) {
        CheckCustUsedAll(db);
        progress.step();
    }
    // The reload runs only when the caller supplied one.
    if (reload)
        reload();
    progress.step();
    progress.end();
    return true;
}

} // namespace

bool moveMarkedParts(const Database& db, RecordSet& rows, int list)
{
    return moveMarked(db, rows, list, moveMarkedPartsQuestion(list), false);
}

bool moveMarkedStock(const Database& db, RecordSet& rows, int list)
{
    return moveMarked(db, rows, list, moveMarkedStockQuestion(list), true);
}

bool deleteMarkedParts(const Database& db, RecordSet& rows, ProgressSink& progress, const std::function<void()>& reload)
{
    return deleteMarked(db, rows, progress, reload, true);
}

bool deleteMarkedStock(const Database& db, RecordSet& rows, ProgressSink& progress, const std::function<void()>& reload)
{
    return deleteMarked(db, rows, progress, reload, false);
}

void turnPartRow(RecordSet& p)
{
    // The texture code flips between 0 and 1; any other value becomes 0.
    const int custId = p.i(QStringLiteral("CUSTID")) == 0 ? 1 : 0;
    // Values are set without edit() or post(), so the caller must have the row in edit mode and
    // post it afterwards, as changeOrientation does.
    p.set(QStringLiteral("CUSTID"), custId);
    p.set(QStringLiteral("ORN"), textureLetter(custId));
    std::vector<std::pair<QString, QString>> pairs = {
        {QStringLiteral("G1"), QStringLiteral("G2")},
        {QStringLiteral("GP1"), QStringLiteral("GP2")},
        {QStringLiteral("GPK1"), QStringLiteral("GPK2")},
        {QStringLiteral("GD1"), QStringLiteral("GD2")},
    };
    // The pairs from turnedSidePairs are swapped as well.
    pairs.insert(pairs.end(), turnedSidePairs().begin(), turnedSidePairs().end());
    // Each pair trades values: G1 600 and G2 400 become G1 400 and G2 600.
    for (const auto& [a, b] : pairs) {
        const QVariant va = p.value(a);
        const QVariant vb = p.value(b);
        p.set(a, vb);
        p.set(b, va);
    }
    p.set(QStringLiteral("UTK"), turnedUtk(p.str(QStringLiteral("UTK"))));
}

bool changeOrientation(const Database& db, RecordSet& rows)
{
    if (!ask(QString::fromUtf8(kOrientationQuestion)))
        return false;
    Transaction t(db);
    for (rows.first(); !rows.eof(); rows.next()) {
        const int custId = rows.i(QStringLiteral("CUSTID"));
        // Unmarked rows, and rows whose CUSTID is neither 0 nor 1, are left alone.
        if (!rows.b(kCh) || (custId != 0 && custId != 1))
            continue;
        rows.edit();
        turnPartRow(rows);
        rows.post();
    }
    t.commit();
    return true;
}

// ---------------------------------------------------- storage cells

bool mayPutIntoCell(const RecordSet& current)
{
    // Nothing can be put into a cell when there is no current row or the material already sits in
    // a cell.
    if (current.isEmpty() || !current.str(QStringLiteral("NUMCELL")).isEmpty())
        return false;
    const int vid = current.i(QStringLiteral("VID"));
    // VID 1 gets an explanation; only VID 2 is accepted, and any other value is refused without a
    // message.
    if (vid == 1) {
        DialogService::current().message(QString::fromUtf8(kOnlyRemnantsMessage));
        return false;
    }
    return vid == 2;
}

void takeFromCell(const Database& db, RecordSet& current)
{
    if (current.isEmpty())
        return;
    Transaction t(db);
    // Every cell holding this material is emptied, and then the material's own cell number is
    // cleared, both in one transaction.
    db.exec(QStringLiteral("update RCELL set NBLST=0 where NBLST=?"), {current.value(QStringLiteral("NBLST"))});
    current.edit();
    current.set(QStringLiteral("NUMCELL"), QString());
    current.post();
    t.commit();
}

// ----------------------------------------------------------- revision

bool runRevision(const Database& db, ProgressSink& progress, const std::function<void()>& reload)
{
    if (!ask(QString::fromUtf8(kRevisionQuestion)))
        return false;
    // Nine steps in total: three inside the transaction and six after the reload.
    progress.begin(QString::fromUtf8(kRevisionCaption), ProgressSink::Animation::FindFile, 9);
    {
        Transaction t(db);
        // Every group and order usage flag is rechecked.
        CheckGrpUsedAll(db);
        progress.step();
        CheckCustUsedAll(db);
        progress.step();
        // The shape letter follows the first character of the technology
        // code when it is a switch; the texture letter follows the code.
        db.exec(QStringLiteral(
            "update RDET set "
            "PK = case substr(UTK, 1, 1) when '1' then 'Ф' when '0' then 'П' else PK end, "
            "ORN = case CUSTID when 0 then 'В' when 1 then 'П' when 2 then '=' else ORN end"));
        progress.step();
        t.commit();
    }
    if (reload)
        reload();
    // The remaining six steps are taken at once so the bar reaches its end.
    for (int i = 0; i < 6; ++i)
        progress.step();
    progress.end();
    // The success message comes only after the progress display has ended.
    DialogService::current().message(QString::fromUtf8(kRevisionDone));
    return true;
}

} // namespace sarnelo
