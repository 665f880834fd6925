/*
 * Writes a computed cutting layout into the variant tables: the section row in RVRT, its sheets in
 * RVLST, placed and unplaced pieces in RVDET and block components in RVBDET. A caller runs
 * PrepareSection and PrepareSectionRows to empty, drop or create the section row, then one of the
 * Store functions, then SectionStatistics and FinishSection. The store functions look up parts in
 * RDET and stock in RLST by key. They number pieces through the Section's rowCounter, so stores
 * run one after another continue a single numbering. RowValues and the cached column lists let a
 * row be filled by column name in the order its RowWriter inserts.
 */
#include "VariantStorage.h"

#include "RunReporter.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/Schema.h"
#include "common/Turning.h"
#include "common/dbf/DbfTable.h"
#include "common/UsageFlags.h"
#include "cutting/strip_engine.h"

#include <QDateTime>
#include <QHash>

#include <cmath>

namespace sarnelo {

namespace {

// Every column of a table but its key, as a row writer takes them.
QStringList insertableColumns(const char* table)
{
    QStringList c;
    // AutoInc columns are left out because the database assigns them; the writer's insert returns
    // that key (used as NBVDET for block components).
    for (const ColumnDef& d : schema::table(QString::fromLatin1(table))->columns)
        if (d.type != ColumnType::AutoInc)
            c << d.name;
    return c;
}

const QStringList& rvdetColumns()
{
    // Built once on first use; RowValues sizes its list from this and RowWriter uses the same
    // list, so both agree on the column order.
    static const QStringList cols = insertableColumns("RVDET");
    return cols;
}

const QStringList& rvbdetColumns()
{
    static const QStringList cols = insertableColumns("RVBDET");
    return cols;
}

// Columns a stored piece copies from its part under the same name.
const QStringList& copiedPartColumns()
{
    static const QStringList cols = {
        "NP", "GP1", "GP2", "GPK1", "GPK2", "PRIM", "PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE",
        "PRE", "KB", "KC", "KD", "KE", "KNB", "KNC", "KND", "KNE", "UTK", "KODAK",
    };
    return cols;
}

// A row of values in a writer's column order, filled by name.
class RowValues {
public:
    // Every value starts as a null QVariant; a column that set() never names is inserted as null.
    RowValues(const RowWriter& w, const QStringList& columns) : m_writer(w), m_values(columns.size()) {}
    void set(const QString& c, const QVariant& v)
    {
        // The position comes from the writer's column list, so it matches the order of values()
        // when inserted; the assert only catches unknown names in debug builds.
        const int i = m_writer.columnIndex(c);
        Q_ASSERT(i >= 0);
        m_values[i] = v;
    }
    const QVariantList& values() const { return m_values; }

private:
    const RowWriter& m_writer;
    QVariantList m_values;
};

// The parts, read once and found by key.
class PartIndex {
public:
    // All of RDET is read once, and the hash maps NBDET to a record number, so each lookup is a
    // hash probe plus a cursor move instead of a query per piece.
    explicit PartIndex(const Database& db) : m_rows(db.select(QStringLiteral("select * from RDET")))
    {
        for (m_rows.first(); !m_rows.eof(); m_rows.next())
            m_index.insert(m_rows.i64(QStringLiteral("NBDET")), m_rows.recNo());
    }
    // Positions the rows on the part; false when it no longer exists.
    bool find(qint64 nbdet)
    {
        const auto it = m_index.constFind(nbdet);
        if (it == m_index.constEnd())
            return false;
        // The shared cursor now stands on this part; the reference from row() shows this part only
        // until the next find() moves it.
        m_rows.moveTo(*it);
        return true;
    }
    RecordSet& row() { return m_rows; }

private:
    RecordSet m_rows;
    QHash<qint64, int> m_index;
};

struct SheetRow {
    int num = 0;
    double g1 = 0, g2 = 0;
    QString nls;
};

// The placed-row mapping; unplaced rows change a few columns afterwards.
void fillPieceRow(RowValues& r, const Section& s, RecordSet& part)
{
    // Defaults for a single placed piece; sheet position, numbering and the unplaced or turned
    // overrides are set by the caller afterwards, so later set() calls win.
    r.set("G3LST", part.d("G3"));
    r.set("TMAT", part.str("TMAT"));
    r.set("MAT", part.str("MAT"));
    r.set("CNT", 1);
    r.set("NZ", part.str("CUSTNUM"));
    r.set("G1DET", part.d("G1"));
    r.set("G2DET", part.d("G2"));
    for (const QString& c : copiedPartColumns())
        r.set(c, part.value(c));
    r.set("ORN", part.i("CUSTID"));
    for (const char* c : {"UPD", "NPD", "UROV", "RROV"})
        r.set(QString::fromLatin1(c), part.i(QString::fromLatin1(c)));
    r.set("CHBL", part.b("CHBL"));
    // The stored NBBL takes the part's NBL column.
    r.set("NBBL", part.i("NBL"));
    r.set("NBDET", part.i64("NBDET"));
    r.set("NBVR", s.nbvr);
    r.set("NBVRT", s.nbvrt);
}

void makeUnplaced(RowValues& r, RecordSet& part, int count)
{
    // NUMLST -1 marks the row as unplaced; SectionStatistics sums CNT of exactly these rows for
    // OSTDET.
    r.set("NUMLST", -1);
    r.set("G1LST", 0);
    r.set("G2LST", 0);
    r.set("NLS", QStringLiteral("НРД"));
    r.set("XDET", 0);
    r.set("YDET", 0);
    r.set("PRIM", part.str("PRIM") + QStringLiteral(" (НРД)"));
    // One row stands for all unplaced pieces of the part, so CNT holds their number instead of the
    // default 1.
    r.set("CNT", count);
}

// One unplaced row per part, counting its pieces, numbered in the order the
// parts are first met; keys of vanished parts are skipped.
void storeUnplacedPieces(Section& s, PartIndex& partIndex, RowWriter& pieceWriter, const std::vector<qint64>& keys)
{
    struct Unplaced {
        qint64 nbdet;
        int number;
        int count;
    };
    std::vector<Unplaced> unplaced;
    // Maps a part key to its slot in unplaced, so repeats only raise the count. Example: keys 7,
    // 9, 7, 5 (5 gone from RDET), 7 with rowCounter at 10 give 7 numbered 11 with count 3 and 9
    // numbered 12 with count 1.
    QHash<qint64, size_t> index;
    for (const qint64 key : keys) {
        const auto it = index.constFind(key);
        if (it != index.constEnd()) {
            ++unplaced[*it].count;
            continue;
        }
        // A vanished key is never put in the index, so each later occurrence is looked up again
        // and skipped again without taking a number.
        if (!partIndex.find(key))
            continue;
        index.insert(key, unplaced.size());
        unplaced.push_back({key, ++s.rowCounter, 1});
    }
    for (const Unplaced& u : unplaced) {
        // find() is called again because the first pass moved the shared cursor; it succeeds,
        // since the first pass only kept keys it found.
        partIndex.find(u.nbdet);
        RecordSet& part = partIndex.row();
        RowValues r(pieceWriter, rvdetColumns());
        fillPieceRow(r, s, part);
        makeUnplaced(r, part, u.count);
        r.set("NUMPP", u.number);
        r.set("NUMD", u.number);
        const qint64 nbvdet = pieceWriter.insert(r.values());
        if (part.b("CHBL"))
            StoreBlockParts(s, u.nbdet, part.d("G1"), part.d("G2"), part.d("G3"), nbvdet, -1, u.number);
    }
}

// The section's row of a stock piece used: NUM, the engine's position
// (Nlst, 0 on the library path), sizes and texts of the stock row.
const QStringList& sheetColumns()
{
    static const QStringList cols = {"NUM", "Nlst", "NLS", "G1", "G2", "MAT", "TMAT", "G3", "PRIM", "CNT", "SDET",
                                     "SREZ", "SKR", "SOST", "PLDET", "PRDET", "KIM", "NBLST", "NBVR", "NBVRT"};
    return cols;
}

SheetRow appendSheetRow(const Section& s, RowWriter& writer, RecordSet& stock, int num, int nlst, qint64 nblst)
{
    SheetRow row;
    row.num = num;
    row.g1 = stock.d("G1");
    row.g2 = stock.d("G2");
    row.nls = stock.str("NLS");
    // CNT is 1 and the statistics columns start at 0; SectionStatistics later overwrites the
    // statistics on the stored row.
    writer.insert({row.num, nlst, row.nls, row.g1, row.g2, stock.str("MAT"), stock.str("TMAT"), stock.d("G3"),
                   stock.str("PRIM"), 1, 0, 0, 0, 0, 0, 0, 0, nblst, s.nbvr, s.nbvrt});
    return row;
}

// A placed piece of the part on the sheet at (x, y); a turned piece lies
// with its sizes, allowances, sides and technology code exchanged.
void storePlacedPiece(Section& s, RowWriter& pieceWriter, RecordSet& part, const SheetRow& sheet, double x,
                      double y, bool turned)
{
    RowValues r(pieceWriter, rvdetColumns());
    fillPieceRow(r, s, part);
    // Placed pieces take the next number from the shared counter, so numbers continue across
    // stores run on the same section.
    ++s.rowCounter;
    r.set("NUMPP", s.rowCounter);
    r.set("NUMD", s.rowCounter);
    r.set("NUMLST", sheet.num);
    r.set("G1LST", sheet.g1);
    r.set("G2LST", sheet.g2);
    r.set("NLS", sheet.nls);
    r.set("XDET", x);
    r.set("YDET", y);
    if (turned) {
        r.set("G1DET", part.d("G2"));
        r.set("G2DET", part.d("G1"));
        r.set("GP1", part.value("GP2"));
        r.set("GP2", part.value("GP1"));
        r.set("GPK1", part.value("GPK2"));
        r.set("GPK2", part.value("GPK1"));
        // Each pair of side columns is exchanged in both directions, like the sizes and allowances
        // above.
        for (const auto& [a, b] : turnedSidePairs()) {
            r.set(a, part.value(b));
            r.set(b, part.value(a));
        }
        QString utk = turnedUtk(part.str("UTK"));
        // A turned code with fewer than 7 characters after trimming is replaced by seven zeros.
        if (utk.trimmed().size() < 7)
            utk = QStringLiteral("0000000");
        r.set("UTK", utk);
    }
    const qint64 nbvdet = pieceWriter.insert(r.values());
    if (part.b("CHBL"))
        StoreBlockParts(s, part.i64("NBDET"), part.d("G1"), part.d("G2"), part.d("G3"), nbvdet, sheet.num,
                        s.rowCounter);
}

} // namespace

void PrepareSection(Section& s)
{
    // Counters are reset even when no section row is found, so a fresh row created later starts
    // numbering at 1.
    s.sheetCounter = 0;
    s.rowCounter = 0;
    s.nbvrt = s.db.scalar(QStringLiteral("select NBVRT from RVRT where OV = 0 and NBVR = ? and TMAT = ? and MAT = ? and ") +
                              thicknessEquals(QStringLiteral("G3")),
                          {s.nbvr, s.tmat, s.mat, s.g3})
                  .toLongLong();
    // No section row of this kind yet: nothing to empty.
    if (s.nbvrt == 0)
        return;
    // The section row itself stays; only its contents go.
    for (const char* t : {"RVDET", "RVLST", "RVBDET"})
        s.db.exec(QStringLiteral("delete from %1 where NBVRT = ?").arg(QString::fromLatin1(t)), {s.nbvrt});
}

void PrepareSectionRows(Section& s, bool hasParts, bool hasStock)
{
    // Cases: existing row with no parts, or with parts and no stock, is deleted; with parts and
    // stock it is kept. With parts and no stock the deleted row is followed by a fresh one below.
    if (s.nbvrt != 0 && (!hasParts || !hasStock)) {
        s.db.exec(QStringLiteral("delete from RVRT where NBVRT = ?"), {s.nbvrt});
        s.nbvrt = 0;
    }
    if (!hasParts || s.nbvrt != 0)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    RowWriter w(s.db, QStringLiteral("RVRT"),
                {"VNAME", "RDATE", "RTIME", "MAT", "TMAT", "G3", "ISPLST", "OSTLST", "OSTDET", "MTD", "LKR",
                 "LREZ", "OV", "NBVR"});
    // The counts and method columns start at 0; SectionStatistics and FinishSection fill them in
    // later.
    s.nbvrt = w.insert({s.vname, now.date(), now.time(), s.mat, s.tmat, s.g3, 0, 0, 0, 0, 0, 0, 0, s.nbvr});
}

void StoreStripResult(Section& s, int method, const std::vector<cutting::StripRecord>& parts,
                      const std::vector<cutting::StripRecord>& sheets, RunReporter* reporter)
{
    PartIndex partIndex(s.db);
    RecordSet stock = s.db.select(QStringLiteral("select * from RLST where OV = 0"));
    QHash<qint64, int> stockIndex;
    for (stock.first(); !stock.eof(); stock.next())
        stockIndex.insert(stock.i64(QStringLiteral("NBLST")), stock.recNo());

    RowWriter sheetWriter(s.db, QStringLiteral("RVLST"), sheetColumns());
    RowWriter pieceWriter(s.db, QStringLiteral("RVDET"), rvdetColumns());
    // Sheet rows are created the first time a piece on them is met, so RVLST.NUM follows that
    // order, while Nlst keeps the engine's own position.
    QHash<int, SheetRow> sheetByNlst;      // the section's sheet rows by engine position + 1
    // Methods 1 and 3 report positions with X and Y exchanged relative to the stored XDET and
    // YDET.
    const bool exchangeXY = method == 1 || method == 3;

    int done = 0;
    const int total = int(parts.size());
    for (const cutting::StripRecord& rec : parts) {
        // Progress is shown every 200 records and at the last one, so the gauge reaches the total.
        if (reporter && (++done % 200 == 0 || done == total)) {
            reporter->gauge2(done, total);
            reporter->processEvents();
        }
        if (rec.Sheet < 0)
            continue;
        const int nlst = rec.Sheet + 1;
        auto sheetIt = sheetByNlst.find(nlst);
        if (sheetIt == sheetByNlst.end()) {
            // A piece on a sheet index beyond the sheet list, or on a stock row gone from RLST, is
            // skipped here; the unplaced list below takes only Sheet < 0, so it is not stored as
            // unplaced either.
            if (rec.Sheet >= int(sheets.size()))
                continue;
            const auto st = stockIndex.constFind(sheets[rec.Sheet].Key);
            if (st == stockIndex.constEnd())
                continue;           // the stock row is gone: nothing to lay the piece on
            stock.moveTo(*st);
            sheetIt = sheetByNlst.insert(
                nlst, appendSheetRow(s, sheetWriter, stock, ++s.sheetCounter, nlst, sheets[rec.Sheet].Key));
        }
        if (!partIndex.find(rec.Key))
            continue;
        // The strip path passes turned = false, so sizes and sides are always stored as the part
        // has them.
        storePlacedPiece(s, pieceWriter, partIndex.row(), *sheetIt, exchangeXY ? rec.Y : rec.X,
                         exchangeXY ? rec.X : rec.Y, false);
    }

    // Unplaced pieces are stored after all placed ones, so their numbers follow the placed
    // pieces'.
    std::vector<qint64> unplaced;
    for (const cutting::StripRecord& rec : parts)
        if (rec.Sheet < 0)
            unplaced.push_back(rec.Key);
    storeUnplacedPieces(s, partIndex, pieceWriter, unplaced);
}

void StoreAllUnplaced(Section& s, RecordSet& parts)
{
    // The carried attributes and the block members are stored as on every
    // other road: a block without its members would lose its parts.
    RowWriter pieceWriter(s.db, QStringLiteral("RVDET"), rvdetColumns());
    // Numbering starts at 1 here regardless of the counter, and the counter is set to the last
    // number afterwards so later stores continue from it.
    int number = 0;
    for (parts.first(); !parts.eof(); parts.next()) {
        RowValues r(pieceWriter, rvdetColumns());
        fillPieceRow(r, s, parts);
        // The selection row's own CNT becomes the count of unplaced pieces.
        makeUnplaced(r, parts, parts.i("CNT"));
        ++number;
        r.set("NUMPP", number);
        r.set("NUMD", number);
        const qint64 nbvdet = pieceWriter.insert(r.values());
        if (parts.b("CHBL"))
            StoreBlockParts(s, parts.i64("NBDET"), parts.d("G1"), parts.d("G2"), parts.d("G3"), nbvdet, -1, number);
    }
    s.rowCounter = number;
}

void StoreUnplacedParts(Section& s, const std::vector<UnplacedPart>& parts)
{
    PartIndex partIndex(s.db);
    RowWriter pieceWriter(s.db, QStringLiteral("RVDET"), rvdetColumns());
    for (const UnplacedPart& u : parts) {
        if (!partIndex.find(u.nbdet))
            continue;
        RecordSet& part = partIndex.row();
        RowValues r(pieceWriter, rvdetColumns());
        fillPieceRow(r, s, part);
        makeUnplaced(r, part, u.pieces);
        // A size the run refused is stored as 0, not carried into the variant
        // where every report and printout would compute with it: the note and
        // the log tell the value.
        const auto shown = [&](const char* c) {
            const double v = part.d(QString::fromLatin1(c));
            return std::isfinite(v) && v >= 0 && v <= kMaxLength ? v : 0.0;
        };
        r.set("G1DET", shown("G1"));
        r.set("G2DET", shown("G2"));
        ++s.rowCounter;
        r.set("NUMPP", s.rowCounter);
        r.set("NUMD", s.rowCounter);
        const qint64 nbvdet = pieceWriter.insert(r.values());
        if (part.b("CHBL"))
            StoreBlockParts(s, u.nbdet, shown("G1"), shown("G2"), part.d("G3"), nbvdet, -1, s.rowCounter);
    }
}

void StoreCutResult(Section& s, const QString& resultPath, RecordSet& selection, RunReporter* reporter)
{
    std::vector<PlacedResult> results;
    {
        // The table exists only in this block; everything needed is copied into results first.
        dbf::DbfTable table = dbf::DbfTable::open(resultPath, dbf::DbfTable::Access::ReadOnly);
        for (int i = 0; i < table.recordCount(); ++i) {
            // Numeric fields are rounded to whole numbers before use as keys; VID equal to 1 marks
            // a turned piece.
            const auto whole = [&](const char* f) { return qRound64(table.value(i, QString::fromLatin1(f)).toDouble()); };
            results.push_back({whole("NBDET"), whole("NBLST"), int(whole("NUM")), table.value(i, "X").toDouble(),
                               table.value(i, "Y").toDouble(), whole("VID") == 1});
        }
    }
    // An empty result table means nothing was laid out, so every selected part goes in as
    // unplaced.
    if (results.empty()) {
        StoreAllUnplaced(s, selection);
        return;
    }
    StoreLayoutResult(s, results, selection, reporter);
}

void StoreLayoutResult(Section& s, const std::vector<PlacedResult>& results, RecordSet& selection,
                       RunReporter* reporter)
{
    using Result = PlacedResult;
    PartIndex partIndex(s.db);
    RecordSet stock = s.db.select(QStringLiteral("select * from RLST where OV = 0"));
    QHash<qint64, int> stockIndex;
    for (stock.first(); !stock.eof(); stock.next())
        stockIndex.insert(stock.i64(QStringLiteral("NBLST")), stock.recNo());
    RowWriter sheetWriter(s.db, QStringLiteral("RVLST"), sheetColumns());
    RowWriter pieceWriter(s.db, QStringLiteral("RVDET"), rvdetColumns());
    QHash<int, SheetRow> sheetByNum;

    // The result must fit the selection it was made from: no part beyond its
    // count, no part or stock row from elsewhere, no more sheets of a row than
    // it holds. A result that does not was not made from this kind's inputs
    // (another program wrote the exchange files meanwhile) and is not stored.
    QHash<qint64, qint64> wanted;
    // Selection rows of one NBDET are summed, and a negative CNT counts as 0.
    for (selection.first(); !selection.eof(); selection.next())
        wanted[selection.i64("NBDET")] += qMax(0, selection.i("CNT"));
    QHash<qint64, qint64> got;
    QHash<int, qint64> rowOfSheet;
    QHash<qint64, int> sheetsOfRow;
    const auto refuse = [](const QString& why) {
        throw DbError(QStringLiteral("Результат раскроя не соответствует деталям и листам вида материала (%1): "
                                     "результат не сохранен")
                          .arg(why));
    };
    // Everything is checked before anything is written, so a refused result throws DbError and
    // leaves no rows behind.
    for (const Result& res : results) {
        if (!wanted.contains(res.nbdet))
            refuse(QStringLiteral("деталь %1 не из этого вида").arg(res.nbdet));
        // Example: NBDET 12 with CNT 3 in the selection and named four times in the result trips
        // this on the fourth.
        if (++got[res.nbdet] > wanted.value(res.nbdet))
            refuse(QStringLiteral("деталей %1 больше, чем заказано").arg(res.nbdet));
        if (res.num == 0)
            continue;
        const auto known = rowOfSheet.constFind(res.num);
        if (known == rowOfSheet.constEnd()) {
            rowOfSheet.insert(res.num, res.nblst);
            const auto st = stockIndex.constFind(res.nblst);
            if (st == stockIndex.constEnd())
                refuse(QStringLiteral("лист %1 не найден на складе").arg(res.nblst));
            stock.moveTo(*st);
            // Counted once per new sheet number, so a stock row with CNT 2 refuses a third sheet
            // number taken from it.
            if (++sheetsOfRow[res.nblst] > stock.i("CNT"))
                refuse(QStringLiteral("листов %1 больше, чем есть на складе").arg(res.nblst));
        } else if (*known != res.nblst) {
            refuse(QStringLiteral("лист №%1 взят из двух строк склада").arg(res.num));
        }
    }

    int done = 0;
    const int total = int(results.size());
    for (const Result& res : results) {
        if (reporter && (++done % 200 == 0 || done == total)) {
            reporter->gauge2(done, total);
            reporter->processEvents();
        }
        // Sheet number 0 is unplaced; these are gathered after the loop.
        if (res.num == 0)
            continue;
        auto sheetIt = sheetByNum.find(res.num);
        if (sheetIt == sheetByNum.end()) {
            const auto st = stockIndex.constFind(res.nblst);
            if (st == stockIndex.constEnd())
                continue;
            stock.moveTo(*st);
            // On this path NUM comes straight from the result and Nlst is 0; sheetCounter is not
            // used.
            sheetIt = sheetByNum.insert(res.num, appendSheetRow(s, sheetWriter, stock, res.num, 0, res.nblst));
        }
        if (!partIndex.find(res.nbdet))
            continue;
        storePlacedPiece(s, pieceWriter, partIndex.row(), *sheetIt, res.x, res.y, res.turned);
    }

    std::vector<qint64> unplaced;
    for (const Result& res : results)
        if (res.num == 0)
            unplaced.push_back(res.nbdet);
    // Pieces the result does not name at all stay unplaced rather than drop
    // out of the variant.
    for (selection.first(); !selection.eof(); selection.next()) {
        const qint64 key = selection.i64("NBDET");
        // Raising got as pieces are added makes a second selection row with the same NBDET find
        // nothing missing, so the shortfall is added only once. Example: wanted 3, got 1 adds two
        // keys.
        for (qint64 missing = wanted.value(key) - got.value(key); missing > 0; --missing) {
            unplaced.push_back(key);
            got[key] += 1;
        }
    }
    storeUnplacedPieces(s, partIndex, pieceWriter, unplaced);
}

void StoreBlockParts(Section& s, qint64 blockNbdet, double blockG1, double blockG2, double blockG3,
                     qint64 nbvdet, double numlst, double numd)
{
    // The components are the parts whose NBBL names the block's NBDET, in NBDET order; a block
    // without any stores nothing.
    RecordSet comps = s.db.select(QStringLiteral("select * from RDET where NBBL = ? order by NBDET"), {blockNbdet});
    if (comps.isEmpty())
        return;
    RowWriter w(s.db, QStringLiteral("RVBDET"), rvbdetColumns());
    for (comps.first(); !comps.eof(); comps.next()) {
        RowValues r(w, rvbdetColumns());
        r.set("NUMPP", 0);
        // NUMLST is -1 for an unplaced block and the sheet number for a placed one; NUMD repeats
        // the block row's number.
        r.set("NUMLST", numlst);
        r.set("NUMD", numd);
        r.set("G1LST", blockG1);
        r.set("G2LST", blockG2);
        r.set("G3LST", blockG3);
        r.set("CNT", 1);
        r.set("NZ", comps.str("CUSTNUM"));
        r.set("G1DET", comps.d("G1"));
        r.set("G2DET", comps.d("G2"));
        for (const QString& c : copiedPartColumns())
            r.set(c, comps.value(c));
        for (const char* c : {"UPD", "NPD", "UROV", "RROV"})
            r.set(QString::fromLatin1(c), comps.i(QString::fromLatin1(c)));
        // The component's offsets within the block go in with DBY as XDET and DBX as YDET.
        r.set("XDET", comps.d("DBY"));
        r.set("YDET", comps.d("DBX"));
        r.set("ORN", comps.i("CUSTID"));
        // NBDET holds the block's key rather than the component's; NBVDET links the row to the
        // block's RVDET row.
        r.set("NBDET", blockNbdet);
        r.set("NBVDET", nbvdet);
        r.set("NBVR", s.nbvr);
        r.set("NBVRT", s.nbvrt);
        w.insert(r.values());
    }
}

void SectionStatistics(Section& s, int stockTotal)
{
    const double lkr = s.db.scalar(QStringLiteral("select Lkr from RCNF")).toDouble();
    const double lrez = s.db.scalar(QStringLiteral("select Lrez from RCNF")).toDouble();

    // Sums of the pieces of every sheet of the section, in one pass.
    struct Sums {
        double gross = 0, net = 0, perimeter = 0;
    };
    QHash<qint64, Sums> sums;
    RecordSet pieces = s.db.select(QStringLiteral("select NUMLST, G1DET, G2DET from RVDET where NBVRT = ?"), {s.nbvrt});
    for (pieces.first(); !pieces.eof(); pieces.next()) {
        const double a = pieces.d("G1DET"), b = pieces.d("G2DET");
        // Pieces are grouped by NUMLST scaled by 10000 and rounded; a sheet with NUM n looks up n
        // * 10000.
        Sums& x = sums[qRound64(pieces.d("NUMLST") * 10000)];
        // Example with lrez 4: a 600 x 400 piece adds 604 * 404 = 244016 gross and 240000 net, so
        // 4016 of kerf; its perimeter adds 2 * (0.6 + 0.4) = 2 m.
        x.gross += (a + lrez) * (b + lrez);
        x.net += a * b;
        x.perimeter += 2 * (a / 1000 + b / 1000);
    }

    RecordSet sheets = s.db.select(QStringLiteral("select * from RVLST where NBVRT = ? order by NUM"), {s.nbvrt});
    for (sheets.first(); !sheets.eof(); sheets.next()) {
        const double g1 = sheets.d("G1"), g2 = sheets.d("G2");
        const double area = g1 * g2;
        // A sheet with zero area is skipped, so its statistics stay at the values it was stored
        // with.
        if (area == 0)
            continue;
        // The edge trim band. Example: 2800 x 2070 with lkr 10 gives 56000 + 10 * 2 * 2050 =
        // 97000, so SKR = 100 * 97000 / 5796000 ≈ 1.67.
        const double trim = 2 * lkr * g1 + 2 * lkr * (g2 - 2 * lkr);
        const Sums x = sums.value(qint64(sheets.i("NUM")) * 10000);
        sheets.set("SDET", 100 * x.net / area);
        sheets.set("SREZ", 100 * (x.gross - x.net) / area);
        sheets.set("SKR", 100 * trim / area);
        // Net cancels out, so the remainder is area minus gross minus trim; the four percentages
        // add up to 100.
        sheets.set("SOST", 100 * (area - x.net - (x.gross - x.net) - trim) / area);
        sheets.set("PLDET", x.net / 1000000);
        sheets.set("PRDET", x.perimeter);
        // The 1000000 scale factors cancel, so KIM equals SDET.
        sheets.set("KIM", 100 * (x.net / 1000000) / (area / 1000000));
        sheets.post();
    }

    // ISPLST is the number of sheet rows of the section and OSTLST the selected stock pieces left
    // over.
    const int used = sheets.count();
    const double unplaced =
        s.db.scalar(QStringLiteral("select coalesce(sum(CNT), 0) from RVDET where NBVRT = ? and NUMLST = -1"), {s.nbvrt})
            .toDouble();
    s.db.exec(QStringLiteral("update RVRT set ISPLST = ?, OSTLST = ?, OSTDET = ? where NBVRT = ?"),
              {used, stockTotal - used, unplaced, s.nbvrt});
}

void FinishSection(Section& s, double lkr, double lrez, int method)
{
    const QDateTime now = QDateTime::currentDateTime();
    RecordSet rs = s.db.select(QStringLiteral("select * from RVRT where NBVRT = ?"), {s.nbvrt});
    // When the section row is missing, as when nbvrt is 0, nothing is written.
    if (rs.isEmpty())
        return;
    rs.set("RDATE", now.date());
    rs.set("RTIME", now.time());
    rs.set("LKR", lkr);
    rs.set("LREZ", lrez);
    rs.set("MTD", method);
    rs.post();
}

} // namespace sarnelo
