/*
 * Storage cells for sheet remnants: RCELL rows with a number and sizes, and RLST remnant rows (VID
 * 2). A link is held on both sides: the cell's NBLST names the remnant, and the remnant's NUMCELL
 * names the cell by number. Deleting a cell, emptying it, placing a remnant, auto-placing and
 * clearing all cells each write both sides inside a transaction. Cells are matched by size in
 * either orientation, smallest first, copies get numbers counted on from the source cell's number,
 * and rebindCells rebuilds the cell side from the remnants' numbers.
 */
#include "CellLogic.h"

#include "common/DialogService.h"
#include "common/Format.h"

namespace sarnelo {

namespace {

const QString kNbCell = QStringLiteral("NBCELL");
const QString kNbLst = QStringLiteral("NBLST");
const QString kNumCell = QStringLiteral("NUMCELL");

// Sizes as the queries compare them: written with at most two decimals.
double twoDecimals(double v)
{
    // Rounds through the "0.##" text, so 600.456 becomes 600.46 before it is compared.
    return fmt::number(v, QStringLiteral("0.##")).toDouble();
}

QString sizesText(double g1, double g2, double g3)
{
    const QString p = QStringLiteral("#.00");
    return fmt::number(g1, p) + QStringLiteral(" x ") + fmt::number(g2, p) + QStringLiteral(" x ") +
           fmt::number(g3, p);
}

// The remnant gets the cell's number, then the cell gets the remnant's key; callers wrap both in
// one transaction.
void linkRemnant(const Database& db, qint64 nblst, const QString& number, qint64 nbcell)
{
    db.exec(QStringLiteral("update RLST set NUMCELL=? where NBLST=?"), {number, nblst});
    db.exec(QStringLiteral("update RCELL set NBLST=? where NBCELL=?"), {nblst, nbcell});
}

} // namespace

// The cell's g1, g2, g3 against a piece a x b x t: the thickness must suffice and the plane must
// fit straight or turned. A 500 x 900 x 18 cell takes an 800 x 400 x 16 piece turned, since 900 >=
// 800 and 500 >= 400.
bool cellTakes(double g1, double g2, double g3, double a, double b, double t)
{
    return g3 >= t && ((g1 >= a && g2 >= b) || (g2 >= a && g1 >= b));
}

RecordSet loadCells(const Database& db)
{
    return db.select(QStringLiteral("select * from RCELL"));
}

RecordSet fittingCells(const Database& db, double a, double b, double t)
{
    // Bound as G3, then the straight pair, then the same pair for the turned test. Ordering by G3,
    // G1, G2 puts the smallest fitting cell first.
    const double g1 = twoDecimals(a), g2 = twoDecimals(b), g3 = twoDecimals(t);
    // A cell without a number cannot be named by the remnant's side of the
    // link: it is not offered until it is given a number.
    return db.select(QStringLiteral("select * from RCELL where (NBLST=0 or NBLST is null) and "
                                    "trim(coalesce(NUMCELL, ''))<>'' and G3>=? and "
                                    "((G1>=? and G2>=?) or (G2>=? and G1>=?)) order by G3, G1, G2, NBCELL"),
                     {g3, g1, g2, g1, g2});
}

RecordSet loadRemnants(const Database& db)
{
    return db.select(QStringLiteral("select * from RLST  where (VID=2)"));
}

QString cellSizesText(const RecordSet& cell)
{
    return sizesText(cell.d(QStringLiteral("G1")), cell.d(QStringLiteral("G2")), cell.d(QStringLiteral("G3")));
}

QString cellStateText(const Database& db, const RecordSet& cell)
{
    const qint64 nblst = cell.i64(kNbLst);
    // A key of 0, or a key whose remnant row no longer exists, both read as an empty cell.
    if (nblst == 0)
        return QStringLiteral("Пустая");
    RecordSet r = db.select(QStringLiteral("select * from RLST where NBLST=?"), {nblst});
    if (r.isEmpty())
        return QStringLiteral("Пустая");
    return QStringLiteral("Остаток: Артикул ") + r.str(QStringLiteral("NLS")) + r.str(QStringLiteral("TMAT")) +
           QLatin1Char(' ') + r.str(QStringLiteral("MAT")) + QStringLiteral(" [ ") +
           sizesText(r.d(QStringLiteral("G1")), r.d(QStringLiteral("G2")), r.d(QStringLiteral("G3"))) +
           QStringLiteral(" ] ") + r.str(QStringLiteral("PRIM"));
}

CellDraft cellDraftFrom(const RecordSet& cell)
{
    const QString p = QStringLiteral("0.#");
    return {cell.str(kNumCell), fmt::number(cell.d(QStringLiteral("G1")), p),
            fmt::number(cell.d(QStringLiteral("G2")), p), fmt::number(cell.d(QStringLiteral("G3")), p)};
}

std::optional<QString> saveCell(const Database& db, int nbcell, const CellDraft& draft, int* savedKey)
{
    double sizes[3] = {0, 0, 0};
    const QString texts[3] = {draft.g1Text, draft.g2Text, draft.g3Text};
    const char* captions[3] = {"Длина", "Ширина", "Толщина"};
    for (int i = 0; i < 3; ++i) {
        // The first field that is not a number ends the save with its message, and nothing is
        // written.
        if (!fmt::parseNumber(texts[i], &sizes[i]))
            return QStringLiteral("Ячейка хранения не записана: в поле \"%1\" значение \"%2\" не является числом.")
                .arg(QString::fromUtf8(captions[i]), texts[i]);
    }
    RecordSet row;
    if (nbcell == 0) {
        // A select matching no row gives an empty set with RCELL's columns to append to; a new
        // cell starts with no remnant.
        row = db.select(QStringLiteral("select * from RCELL where NBCELL=-1"));
        row.append();
        row.set(kNbLst, 0);
    } else {
        row = db.select(QStringLiteral("select * from RCELL where NBCELL=?"), {nbcell});
        // A cell deleted meanwhile is not recreated. The result is then nothing, as on success,
        // and savedKey is left unset.
        if (row.isEmpty())
            return std::nullopt;
        row.edit();
    }
    row.set(kNumCell, draft.number);
    row.set(QStringLiteral("G1"), sizes[0]);
    row.set(QStringLiteral("G2"), sizes[1]);
    row.set(QStringLiteral("G3"), sizes[2]);
    row.post();
    // A renamed cell that holds a remnant: the remnant names it anew.
    if (nbcell != 0 && row.i64(kNbLst) != 0)
        db.exec(QStringLiteral("update RLST set NUMCELL=? where NBLST=?"), {draft.number, row.i64(kNbLst)});
    if (savedKey)
        *savedKey = row.i(kNbCell);
    return std::nullopt;
}

QString cellDeleteQuestion(const RecordSet& cell)
{
    return QStringLiteral("Удалить  ячейку хранения остатков № ") + cell.str(kNumCell) +
           QStringLiteral(" (размер: ") + cellSizesText(cell) + QStringLiteral(") из списка ?");
}

QString cellEmptyMessage(const RecordSet& cell)
{
    return QStringLiteral("Ячейка хранения остатков № ") + cell.str(kNumCell) + QStringLiteral(" (размер: ") +
           cellSizesText(cell) + QStringLiteral(") пустая.");
}

QString cellClearQuestion(const RecordSet& cell)
{
    return QStringLiteral("Очистить ячейку хранения остатков № ") + cell.str(kNumCell) +
           QStringLiteral(" (размер: ") + cellSizesText(cell) + QStringLiteral(")?");
}

bool deleteCell(const Database& db, const RecordSet& cell)
{
    if (DialogService::current().question(cellDeleteQuestion(cell)) != Answer::Yes)
        return false;
    Transaction t(db);
    const qint64 nblst = cell.i64(kNbLst);
    // Only a VID 2 remnant loses its cell number here; the cell row is then deleted.
    if (nblst != 0)
        db.exec(QStringLiteral("update RLST set NUMCELL='' where NBLST=? and VID=2"), {nblst});
    db.exec(QStringLiteral("delete from RCELL where NBCELL=?"), {cell.i64(kNbCell)});
    t.commit();
    return true;
}

bool emptyCell(const Database& db, const RecordSet& cell)
{
    const qint64 nblst = cell.i64(kNbLst);
    // A cell without a remnant gets a message and no question.
    if (nblst == 0) {
        DialogService::current().message(cellEmptyMessage(cell));
        return false;
    }
    if (DialogService::current().question(cellClearQuestion(cell)) != Answer::Yes)
        return false;
    Transaction t(db);
    db.exec(QStringLiteral("update RLST set NUMCELL='' where NBLST=?"), {nblst});
    db.exec(QStringLiteral("update RCELL set NBLST=0 where NBCELL=?"), {cell.i64(kNbCell)});
    t.commit();
    return true;
}

bool putRemnantIntoCell(const Database& db, int nblst, int nbcell)
{
    // Both rows must exist; a missing cell or remnant returns false with nothing written.
    RecordSet cell = db.select(QStringLiteral("select * from RCELL where NBCELL=?"), {nbcell});
    if (cell.isEmpty())
        return false;
    if (db.select(QStringLiteral("select NBLST from RLST where NBLST=?"), {nblst}).isEmpty())
        return false;
    Transaction t(db);
    linkRemnant(db, nblst, cell.str(kNumCell), nbcell);
    t.commit();
    return true;
}

QString nextFreeCellNumber(const QString& model, const QSet<QString>& taken)
{
    constexpr int kNumberLength = 30;
    const QString trimmed = model.trimmed();
    int digitsFrom = int(trimmed.size());
    // Takes at most 9 trailing digits as the counter and keeps their width. "A07" gives prefix
    // "A", width 2, and tries "A08" first; "A99" goes on to "A100"; "A" with no digits tries "A1".
    // The prefix is cut so prefix and digits fit 30 characters, and numbers in taken are skipped.
    while (digitsFrom > 0 && trimmed[digitsFrom - 1].isDigit() && trimmed.size() - digitsFrom < 9)
        --digitsFrom;
    const QString prefix = trimmed.left(digitsFrom);
    const int width = int(trimmed.size()) - digitsFrom;
    qint64 n = width > 0 ? trimmed.mid(digitsFrom).toLongLong() : 0;
    for (;;) {
        ++n;
        const QString digits = QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
        const QString candidate = (prefix.left(kNumberLength - int(digits.size())) + digits);
        if (!taken.contains(candidate))
            return candidate;
    }
}

int copyCell(const Database& db, const RecordSet& cell, int count)
{
    Transaction t(db);
    QSet<QString> taken;
    RecordSet numbers = db.select(QStringLiteral("select NUMCELL from RCELL"));
    for (numbers.first(); !numbers.eof(); numbers.next())
        taken.insert(numbers.str(kNumCell).trimmed());
    QString number = cell.str(kNumCell);
    for (int i = 0; i < count; ++i) {
        // Each new number is counted on from the previous one and added to taken, so the copies
        // get consecutive free numbers.
        number = nextFreeCellNumber(number, taken);
        taken.insert(number);
        db.exec(QStringLiteral("insert into RCELL (NUMCELL, G1, G2, G3, NBLST) values (?, ?, ?, ?, 0)"),
                {number, cell.d(QStringLiteral("G1")), cell.d(QStringLiteral("G2")), cell.d(QStringLiteral("G3"))});
    }
    t.commit();
    return count;
}

int findCellRow(const RecordSet& cells, const QString& number)
{
    RecordSet copy = cells;
    for (copy.first(); !copy.eof(); copy.next())
        if (copy.str(kNumCell) == number)
            return copy.recNo();
    return -1;
}

int placeRemnantsAutomatically(const Database& db)
{
    Transaction t(db);
    RecordSet remnants = db.select(QStringLiteral("select * from RLST  where (OV=0) and (VID=2) order by NBLST"));
    int placed = 0;
    for (remnants.first(); !remnants.eof(); remnants.next()) {
        // A remnant that already names a cell stays where it is.
        if (!remnants.str(kNumCell).trimmed().isEmpty())
            continue;
        RecordSet cells = fittingCells(db, remnants.d(QStringLiteral("G1")), remnants.d(QStringLiteral("G2")),
                                       remnants.d(QStringLiteral("G3")));
        if (cells.isEmpty())
            continue;
        // The set's current row is the smallest fitting cell. A cell linked earlier in this loop
        // now has NBLST set, so it is not offered again.
        linkRemnant(db, remnants.i64(kNbLst), cells.str(kNumCell), cells.i64(kNbCell));
        ++placed;
    }
    t.commit();
    return placed;
}

void clearAllCells(const Database& db)
{
    Transaction t(db);
    db.exec(QStringLiteral("update RCELL set NBLST=0"));
    db.exec(QStringLiteral("update RLST set NUMCELL=''"));
    t.commit();
}

int rebindCells(const Database& db)
{
    Transaction t(db);
    RecordSet stock = db.select(QStringLiteral("select NBLST, NUMCELL from RLST where NUMCELL<>'' order by NBLST"));
    int linked = 0;
    for (stock.first(); !stock.eof(); stock.next()) {
        // The cell with the lowest NBCELL carrying exactly this number is linked; numbers with no
        // cell are skipped, and cells named by no remnant keep their NBLST.
        const QVariant first = db.scalar(QStringLiteral("select min(NBCELL) from RCELL where NUMCELL=?"),
                                         {stock.str(kNumCell)});
        if (first.isNull())
            continue;
        db.exec(QStringLiteral("update RCELL set NBLST=? where NBCELL=?"), {stock.i64(kNbLst), first});
        ++linked;
    }
    t.commit();
    return linked;
}

} // namespace sarnelo
