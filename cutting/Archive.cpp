/*
 * Archives a named variant in one transaction. ArchiveVariant refuses a variant without sections,
 * asks the user, and marks the variant and its RVRT sections archived. Then, as the RCNF flags
 * say, it runs up to three passes: archiveSheets takes used sheets out of RLST stock,
 * archiveRemnants adds remnants to stock and optionally to free RCELL cells, and archiveParts
 * subtracts cut parts from RDET. Sheets run before remnants, so cells freed by the sheet pass can
 * take a remnant. The "in use" marks are refreshed before the commit.
 */
#include "Archive.h"

#include "RunReporter.h"
#include "common/Database.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/UsageFlags.h"

namespace sarnelo {

const char* const kArchiveQuestion =
    "Операция переноса варианта предполагает изменение исходных списков деталей и материалов согласно "
    "установкам программы в режиме ПАРАМЕТРЫ. Перенести вариант с название (%1) из текущего списка в архивный ?";

namespace {

// Reports the position before each record is handled. With total 3 the steps show 1/3, 2/3, 3/3. A
// null reporter makes every step a no-op.
class Progress {
public:
    Progress(RunReporter* r, int total) : m_r(r), m_total(total) {}
    void step()
    {
        if (m_r) {
            m_r->gauge2(++m_pos, m_total);
            m_r->processEvents();
        }
    }
private:
    RunReporter* m_r;
    int m_total;
    int m_pos = 0;
};

// For each sheet of the variant, the matching stock row loses the sheet's count. With stock CNT 5
// and sheet CNT 2, 3 are left; with sheet CNT 5, 0 are left and the row is deleted by the final
// statement. Sheets whose stock row is gone are skipped.
void archiveSheets(const Database& db, qint64 nbvr, RunReporter* reporter)
{
    RecordSet sheets = db.select(QStringLiteral("select * from RVLST where NBVR = ? order by NBVLST"), {nbvr});
    Progress progress(reporter, sheets.count());
    for (sheets.first(); !sheets.eof(); sheets.next()) {
        progress.step();
        RecordSet stock = db.select(QStringLiteral("select * from RLST where NBLST = ?"), {sheets.i64("NBLST")});
        if (stock.isEmpty())
            continue;
        // The sheet keeps, in PRIM, the cell its stock lay in, before that cell number is cleared.
        sheets.set("PRIM", stock.str("NUMCELL"));
        sheets.post();
        stock.set("CNT", stock.i("CNT") - sheets.i("CNT"));
        stock.set("NUMCELL", QString());
        stock.post();
        // Every cell that held this stock row is freed, so it can take a remnant later.
        db.exec(QStringLiteral("update RCELL set NBLST = 0 where NBLST = ?"), {stock.i64("NBLST")});
    }
    db.exec(QStringLiteral("delete from RLST where CNT <= 0"));
}

void archiveRemnants(const Database& db, qint64 nbvr, bool assignCells, RunReporter* reporter)
{
    RecordSet remnants = db.select(QStringLiteral("select * from RVDET where NBDET = 0 and NUMLST > 0 and NBVR = ? "
                                                  "order by NBVDET"),
                                   {nbvr});
    Progress progress(reporter, remnants.count());
    // Rows are only appended to this set, so it is queried for an NBLST that no stock row is read
    // with.
    RecordSet stock = db.select(QStringLiteral("select * from RLST where NBLST = -1"));
    for (remnants.first(); !remnants.eof(); remnants.next()) {
        progress.step();
        const QString nls = remnants.str("NLS");
        stock.append();
        stock.set("NUMCELL", QString());
        stock.set("NLS", nls);
        stock.set("G1", remnants.d("G1DET"));
        stock.set("G2", remnants.d("G2DET"));
        stock.set("MAT", remnants.str("MAT"));
        stock.set("TMAT", remnants.str("TMAT"));
        stock.set("G3", remnants.d("G3LST"));
        stock.set("CNT", 1);
        stock.set("PRIM", QStringLiteral("Остаток листа ") + nls);
        stock.set("OV", 0);
        stock.set("VID", 2);
        stock.set("LO", QStringLiteral("Остаток"));
        stock.post();
        if (!assignCells)
            continue;
        // The thinnest free cell that takes the remnant either way round, then
        // the shortest, then the narrowest. Sizes are compared as written with
        // two decimals.
        const auto r2 = [](double v) { return fmt::number(v, QStringLiteral("0.##")).toDouble(); };
        // The remnant may fit with its sides swapped, so the query tries both orientations. The
        // first row is the best cell by the order it sets.
        const double g1 = r2(remnants.d("G1DET")), g2 = r2(remnants.d("G2DET")), g3 = r2(remnants.d("G3LST"));
        RecordSet cells = db.select(QStringLiteral("select * from RCELL where NBLST = 0 and G3 >= ? and "
                                                   "((G1 >= ? and G2 >= ?) or (G2 >= ? and G1 >= ?)) "
                                                   "order by G3, G1, G2, NBCELL"),
                                    {g3, g1, g2, g1, g2});
        QString cellNumber;
        if (!cells.isEmpty()) {
            cellNumber = cells.str("NUMCELL");
            stock.set("NUMCELL", cellNumber);
            stock.post();
            cells.set("NBLST", stock.i64("NBLST"));
            cells.post();
        }
        // PRIM of the remnant records its cell, or is left empty when no free cell was large
        // enough.
        remnants.set("PRIM", cellNumber);
        remnants.post();
    }
}

void archiveParts(const Database& db, qint64 nbvr, RunReporter* reporter)
{
    RecordSet placed = db.select(QStringLiteral("select * from RVDET where NBDET <> 0 and NUMLST > 0 and NBVR = ? "
                                                "order by NBVDET"),
                                 {nbvr});
    Progress progress(reporter, placed.count());
    for (placed.first(); !placed.eof(); placed.next()) {
        progress.step();
        RecordSet part = db.select(QStringLiteral("select * from RDET where NBDET = ?"), {placed.i64("NBDET")});
        // A part that is missing, or whose NBDET matches several rows, is left untouched.
        if (part.count() != 1)
            continue;
        part.set("CNT", part.i("CNT") - placed.i("CNT"));
        part.post();
    }
    RecordSet done = db.select(QStringLiteral("select * from RDET where CNT <= 0 order by NBDET"));
    for (done.first(); !done.eof(); done.next()) {
        // Rows whose NBBL points at a used-up part are deleted along with it when its CHBL flag is
        // set.
        if (done.b("CHBL"))
            db.exec(QStringLiteral("delete from RDET where NBBL = ?"), {done.i64("NBDET")});
        db.exec(QStringLiteral("delete from RDET where NBDET = ?"), {done.i64("NBDET")});
    }
}

} // namespace

bool ArchiveVariant(const Database& db, const QString& name, RunReporter* reporter, QString* refusal)
{
    // A variant without a section has nothing to apply; archived, its name
    // would be refused for every later run.
    RecordSet found = db.select(QStringLiteral("select NBVR from RVR where VNAME = ?"), {name});
    // Only a single matching variant is checked here. A name matching none or several goes on to
    // the question and is refused after it.
    if (found.count() == 1 &&
        db.scalar(QStringLiteral("select count(*) from RVRT where NBVR = ?"), {found.i64("NBVR")}).toInt() == 0) {
        const QString text = QStringLiteral("Вариант \"%1\" не содержит ни одного рассчитанного вида материала и не "
                                            "может быть перемещен в архив.")
                                 .arg(name);
        if (refusal)
            *refusal = text;
        else
            DialogService::current().error(text);
        return false;
    }
    if (DialogService::current().question(QString::fromUtf8(kArchiveQuestion).arg(name)) != Answer::Yes)
        return false;
    // The transaction first: it may wait for another program's write, and
    // what is applied is read as that write left it.
    Transaction t(db);
    RecordSet variant = db.select(QStringLiteral("select * from RVR where VNAME = ?"), {name});
    if (variant.count() != 1)
        return false;
    const qint64 nbvr = variant.i64("NBVR");
    RecordSet cnf = db.select(QStringLiteral("select ChArc1, ChArc2, ChArc3, ChArc4 from RCNF"));
    variant.set("OV", 1);
    variant.post();
    // The number of sections marked is shown as a full gauge, since this step is already complete.
    const int sections = db.exec(QStringLiteral("update RVRT set OV = 1 where NBVR = ?"), {nbvr});
    if (reporter)
        reporter->gauge2(sections, sections);
    if (cnf.b("ChArc2"))
        archiveSheets(db, nbvr, reporter);
    if (cnf.b("ChArc3"))
        archiveRemnants(db, nbvr, cnf.b("ChArc4"), reporter);
    if (cnf.b("ChArc1"))
        archiveParts(db, nbvr, reporter);
    // The kinds' and orders' "in use" marks follow the parts and stock just
    // changed, in the same transaction: a program killed after the commit
    // leaves no archive with stale marks behind.
    CheckGrpUsedAll(db);
    CheckCustUsedAll(db);
    t.commit();
    return true;
}

} // namespace sarnelo
