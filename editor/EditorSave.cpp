// Writing the working tables back over the section, and its statistics.

#include "EditorSession.h"

#include "EditorColumns.h"

#include <QHash>

#include <cmath>

namespace sarnelo::editor {

namespace {

// The values shared by one save's writePiece calls. blockNumber renumbers the blocks 1, 2, 3 in
// the order they are written, sheets first and then unplaced rows.
struct SaveContext {
    const Database& db;
    qint64 nbvr, nbvrt;
    QString tmat, mat;
    double g3;
    int blockNumber = 0;   // b
};

// Appends one RVDET row (and, for a block, its members) from a working row.
// `sheet` is null for an unplaced row.
qint64 writePiece(SaveContext& c, RecordSet& out, const RecordSet& z, const Sheet* sheet, int k, double numd)
{
    out.append();
    copyColumns(z, out, partColumns());
    // 12.6 is written as 13.
    for (const QString& col : roundedColumns())
        out.set(col, std::round(z.d(col)));
    out.set("TMAT", c.tmat);
    out.set("MAT", c.mat);
    out.set("G3LST", c.g3);
    out.set("CNT", 1);
    out.set("CHBL", z.b("CHBL"));
    out.set("NBBL", z.i("NBBL"));
    out.set("NBVR", c.nbvr);
    out.set("NBVRT", c.nbvrt);
    if (sheet) {
        // Placed rows carry the output sheet number k, not the working NUM, and take NUMD from the
        // caller's running count.
        out.set("NUMPP", k);
        out.set("NUMLST", k);
        out.set("G1LST", std::round(sheet->g1));
        out.set("G2LST", std::round(sheet->g2));
        out.set("NLS", sheet->nls);
        out.set("NUMD", numd);
    } else {
        out.set("NUMPP", 0);
        out.set("NUMLST", -1);
        out.set("G1LST", 0);
        out.set("G2LST", 0);
        out.set("NLS", QString());
        out.set("NUMD", 0);
        out.set("XDET", 0);
        out.set("YDET", 0);
        out.set("PRIM", withUnplacedMark(z.str("PRIM")));
    }
    const bool block = z.b("CHBL");
    if (block) {
        // The block's number and name replace the copied NBBL and PRIM, so the third block written
        // gets NBBL 3 and 3 in both places of its name.
        const int b = ++c.blockNumber;
        out.set("NBBL", b);
        const QString name = QStringLiteral("Б%1-Блок № %1").arg(b);
        out.set("PRIM", sheet ? name : withUnplacedMark(name));
    }
    out.post();
    const qint64 nbvdet = out.i64("NBVDET");
    if (block) {
        // Members keep the NUMPP, sheet and CNT values that finishBlock gave them, take NUMD from
        // the block's output row, and are linked by its new NBVDET.
        RecordSet members = c.db.select(QStringLiteral("select * from RZBDET where NBZDET = ? order by NBZBDET"),
                                        {z.i64("NBZDET")});
        RecordSet vb = c.db.select(QStringLiteral("select * from RVBDET where 0"));
        QStringList cols = {"NUMPP", "NUMLST", "G1LST", "G2LST", "G3LST", "CNT"};
        cols += partColumns();
        for (members.first(); !members.eof(); members.next()) {
            vb.append();
            copyColumns(members, vb, cols);
            vb.set("NUMD", out.d("NUMD"));
            vb.set("NBVDET", nbvdet);
            vb.set("NBVR", c.nbvr);
            vb.set("NBVRT", c.nbvrt);
            vb.post();
        }
    }
    return nbvdet;
}

} // namespace

void Session::save(const std::function<void(int, int)>& progress)
{
    // The old output of this NBVRT is deleted inside the same transaction, so a save replaces the
    // previous one.
    Transaction t(m_db);
    for (const char* table : {"RVDET", "RVBDET", "RVLST"})
        m_db.exec(QStringLiteral("delete from %1 where NBVRT = ?").arg(QLatin1String(table)), {m_nbvrt});

    SaveContext c{m_db, m_nbvr, m_nbvrt, m_tmat, m_mat, m_g3};
    RecordSet vlst = m_db.select(QStringLiteral("select * from RVLST where 0"));
    RecordSet vdet = m_db.select(QStringLiteral("select * from RVDET where 0"));
    const QVector<Sheet> all = sheets();
    int k = 0, instance = 0, done = 0;
    for (const Sheet& s : all) {
        // Progress counts every working sheet, skipped ones included, up to all.size().
        if (progress)
            progress(++done, all.size());
        if (s.num == kBlockField)
            continue;
        const QString sql = m_remnantView
                                ? QStringLiteral("select * from RZDET where NUMLST = ? order by NBZDET")
                                : QStringLiteral("select * from RZDET where NUMLST = ? and NBDET <> 0 order by NBZDET");
        RecordSet rows = m_db.select(sql, {s.num});
        // The scan stops at the first row with nonzero NBDET. A sheet holding only remnants takes
        // no number, so the output sheets run 1..k without gaps.
        bool any = false;
        for (rows.first(); !rows.eof() && !any; rows.next())
            any = rows.i64("NBDET") != 0;
        if (!any)
            continue;
        ++k;
        vlst.append();
        vlst.set("NUM", k);
        vlst.set("NLS", s.nls);
        vlst.set("G1", s.g1);
        vlst.set("G2", s.g2);
        vlst.set("MAT", m_mat);
        vlst.set("TMAT", m_tmat);
        vlst.set("G3", s.g3);
        vlst.set("CNT", 1);
        vlst.set("PRIM", QString());
        for (const QString z : {"SDET", "SREZ", "SKR", "SOST", "PLDET", "PRDET", "KIM"})
            vlst.set(z, 0);
        vlst.set("NBLST", s.nblst);
        vlst.set("NBVR", m_nbvr);
        vlst.set("NBVRT", m_nbvrt);
        vlst.post();
        // instance runs across all sheets, so NUMD numbers the placed rows 1, 2, 3 over the whole
        // save.
        for (rows.first(); !rows.eof(); rows.next())
            writePiece(c, vdet, rows, &s, k, ++instance);
    }

    // Unplaced rows: parts merged by kind, blanks and blocks one row each.
    // What lies in the block field or is hidden there counts as unplaced, so
    // that nothing of the section is lost when the editor closes mid-block.
    QHash<qint64, qint64> merged;   // NBDET -> RVDET key
    RecordSet rows = m_db.select(QStringLiteral("select * from RZDET where NUMLST in (-1, ?, ?) and NBDET <> 0 "
                                                "order by NBZDET"),
                                 {kBlockField, kHiddenBlock});
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint64 nbdet = rows.i64("NBDET");
        // A later row of a part already written only raises that row's CNT, so three rows of NBDET
        // 7 give one row with CNT 3. Blocks and rows with negative NBDET each get their own row.
        if (nbdet > 0 && !rows.b("CHBL") && merged.contains(nbdet)) {
            m_db.exec(QStringLiteral("update RVDET set CNT = CNT + 1 where NBVDET = ?"), {merged.value(nbdet)});
            continue;
        }
        const qint64 key = writePiece(c, vdet, rows, nullptr, 0, 0);
        if (nbdet > 0 && !rows.b("CHBL"))
            merged.insert(nbdet, key);
    }
    sectionStatistics();
    t.commit();
}

void Session::sectionStatistics()
{
    const double t = m_lkr, r = m_lrez;
    Transaction tr(m_db);
    RecordSet sheetsRs = m_db.select(QStringLiteral("select * from RVLST where NBVRT = ? order by NUM"), {m_nbvrt});
    for (sheetsRs.first(); !sheetsRs.eof(); sheetsRs.next()) {
        const double g1 = sheetsRs.d("G1"), g2 = sheetsRs.d("G2");
        const double area = g1 * g2;
        // Sheets of zero area keep the zeros that save wrote, and skipping them avoids a division
        // by zero.
        if (area == 0)
            continue;
        // The trim is two strips along G1 plus two along G2 - 2t: 2800 x 2070 with t 10 gives
        // 56000 + 41000 = 97000 mm².
        const double trimArea = g1 * 2 * t + (g2 - 2 * t) * 2 * t;
        double gross = 0, net = 0, perimeter = 0;
        // Only RVDET rows count, so a block counts once by its inner size, and its RVBDET members
        // are not added.
        RecordSet parts = m_db.select(
            QStringLiteral("select G1DET, G2DET from RVDET where NBDET <> 0 and NBVRT = ? and NUMLST = ?"),
            {m_nbvrt, sheetsRs.i("NUM")});
        for (parts.first(); !parts.eof(); parts.next()) {
            const double a = parts.d("G1DET"), b = parts.d("G2DET");
            // One kerf is added to each side: a 500 x 300 part with kerf 4 adds 504 * 304 - 150000
            // = 3216 mm². The perimeter is in metres.
            gross += (a + r) * (b + r);
            net += a * b;
            perimeter += 2 * (a / 1000 + b / 1000);
        }
        const double kerfArea = gross - net;
        const double rest = area - net - kerfArea - trimArea;
        sheetsRs.set("SDET", 100 * net / area);
        sheetsRs.set("SREZ", 100 * kerfArea / area);
        sheetsRs.set("SKR", 100 * trimArea / area);
        sheetsRs.set("SOST", 100 * rest / area);
        sheetsRs.set("PLDET", net / 1000000);
        sheetsRs.set("PRDET", perimeter);
        sheetsRs.set("KIM", 100 * (net / 1000000) / (area / 1000000));
        sheetsRs.post();
    }
    // The unused count is the working sheets other than the field, less those written. The
    // unplaced count sums CNT, so merged rows count every copy.
    const int used = sheetsRs.count();
    // The block field is a work area, not a sheet of stock.
    const int rows =
        m_db.scalar(QStringLiteral("select count(*) from RZLST where NUM <> ?"), {kBlockField}).toInt();
    const double unplaced =
        m_db.scalar(QStringLiteral("select coalesce(sum(CNT), 0) from RVDET where NBVRT = ? and NUMLST = -1"),
                    {m_nbvrt})
            .toDouble();
    m_db.exec(QStringLiteral("update RVRT set ISPLST = ?, OSTLST = ?, OSTDET = ? where NBVRT = ?"),
              {used, rows - used, unplaced, m_nbvrt});
    tr.commit();
}

} // namespace sarnelo::editor
