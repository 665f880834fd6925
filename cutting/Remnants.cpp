/*
 * Finds the free rectangles left on one sheet of a stored cutting variant and stores them as RVDET
 * rows with NBDET 0, replacing that sheet's earlier remnants inside one transaction. The pieces
 * are mapped into a scan frame set by the cut direction. Their edges, with and without the kerf,
 * split the sheet into strips, and the gaps between pieces along each strip become candidates.
 * Candidates below the configured minimum side or area are dropped, and the number stored is
 * returned.
 */
#include "Remnants.h"

#include "common/Database.h"
#include "common/Format.h"
#include "common/Schema.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sarnelo {

namespace {

double round2(double v) { return std::round(v * 100.0) / 100.0; }

struct Piece {
    double x, y, w, h;   // along the scan: position and size across and along the strips
};

struct Candidate {
    double w, h, x, y;   // in the sheet's frame
};

} // namespace

int ExtractRemnants(const Database& db, qint64 nbvrt, int sheetNum, RemnantCut cut)
{
    RecordSet section = db.select(QStringLiteral("select * from RVRT where NBVRT = ?"), {nbvrt});
    RecordSet sheet = db.select(QStringLiteral("select * from RVLST where NBVRT = ? and NUM = ?"), {nbvrt, sheetNum});
    // A missing section or sheet returns 0 before anything is deleted.
    if (section.isEmpty() || sheet.isEmpty())
        return 0;
    const double lkr = section.d("LKR");
    const double lrez = section.d("LREZ");
    RecordSet cnf = db.select(QStringLiteral("select MinSize, MinS from RCNF"));
    double minSide = cnf.d("MinSize");
    // A configured minimum side below 10 is replaced by 20.
    if (minSide < 10)
        minSide = 20;
    const double minArea = cnf.d("MinS");
    const double g1 = sheet.d("G1"), g2 = sheet.d("G2");
    const bool across = cut == RemnantCut::Across;

    Transaction t(db);
    // Old remnants are deleted first, so only the real pieces are read next and repeated calls do
    // not pile up remnants.
    db.exec(QStringLiteral("delete from RVDET where NBDET = 0 and NBVRT = ? and NUMLST = ?"), {nbvrt, sheetNum});

    // The pieces in the scan's frame: "a" across the strips, "b" along them.
    std::vector<Piece> pieces;
    RecordSet rows = db.select(QStringLiteral("select XDET, YDET, G1DET, G2DET from RVDET where NBVRT = ? and "
                                              "NUMLST = ? order by NBVDET"),
                               {nbvrt, sheetNum});
    for (rows.first(); !rows.eof(); rows.next()) {
        const double x = rows.d("XDET"), y = rows.d("YDET"), w = rows.d("G1DET"), h = rows.d("G2DET");
        // With RemnantCut::Across the sheet's frame is used as it is; otherwise the coordinates
        // and the sizes are swapped, and candidate swaps them back.
        pieces.push_back(across ? Piece{x, y, w, h} : Piece{y, x, h, w});
    }
    const double lenA = across ? g1 : g2;   // the sheet across the strips
    const double lenB = across ? g2 : g1;   // the sheet along each strip

    // Cut coordinates. A value is skipped when the list already holds it
    // rounded to two decimals, exactly as the stored coordinate list did.
    std::vector<double> coords{storage::roundMoney(lkr)};
    const auto add = [&](double v) {
        const double r = round2(v);
        if (std::find(coords.begin(), coords.end(), r) == coords.end())
            coords.push_back(storage::roundMoney(v));
    };
    // For example, with lkr 10 and lrez 4, a piece at 100 of width 500 adds 96, 100, 600 and 604,
    // and the sorted list 10, 96, 100, 600, 604 gives the strips 10–96, 96–100, 100–600 and
    // 600–604.
    for (const Piece& p : pieces) {
        add(p.x);
        add(p.x - lrez);
        add(p.x + p.w);
        add(p.x + p.w + lrez);
    }
    std::sort(coords.begin(), coords.end());
    const size_t n = coords.size();

    std::vector<Candidate> found;
    const auto candidate = [&](double w, double h, double x, double y) {
        found.push_back(across ? Candidate{w, h, x, y} : Candidate{h, w, y, x});
    };
    double previousR = 0;
    // Each adjacent pair of coordinates forms one strip. When there are two or more coordinates,
    // the last pass has L equal to R, so its zero width falls below minSide and it is skipped.
    for (size_t j = 0; j < n; ++j) {
        const double L = j + 1 < n ? coords[j] : previousR;
        const double R = j + 1 < n ? coords[j + 1] : coords[j];
        previousR = R;
        if (R - L < minSide)
            continue;
        // Pieces touching the strip; the bounds are compared as written with
        // two decimals.
        const double Lq = round2(L), Rq = round2(R);
        std::vector<const Piece*> touching;
        for (const Piece& p : pieces) {
            const double end = p.x + p.w;
            // A piece touches the strip when its start or end falls within it, or when it spans
            // it.
            if ((p.x >= Lq && p.x <= Rq) || (end >= Lq && end <= Rq) || (p.x <= Lq && end > Rq))
                touching.push_back(&p);
        }
        std::stable_sort(touching.begin(), touching.end(), [](const Piece* a, const Piece* b) {
            return a->y != b->y ? a->y < b->y : a->x < b->x;
        });
        // Walking from the trim, the stretch before each piece, less the kerf, becomes a candidate
        // when it and the strip are both wider than minSide. The stretch after the last piece is
        // always proposed and filtered later.
        double pos = lkr;
        for (const Piece* p : touching) {
            const double gap = p->y - pos - lrez;
            if (R - L > minSide && gap > minSide)
                candidate(R - L, gap, L, pos);
            pos = p->y + p->h + lrez;
        }
        candidate(R - L, lenB - pos - lkr, L, pos);
    }
    // Beyond the last coordinate the whole width of the sheet is free.
    candidate(lenA - coords[n - 1] - lkr, lenB - 2 * lkr, coords[n - 1], lkr);

    // Numbering continues from the highest NUMD in the whole variant, so a highest NUMD of 57
    // gives remnants 58, 59 and so on.
    double number = db.scalar(QStringLiteral("select NUMD from RVDET where NBVRT = ? order by NUMD desc limit 1"),
                              {nbvrt})
                        .toDouble();
    QStringList columns{"NUMPP", "NUMLST", "G1LST", "G2LST", "G3LST", "TMAT", "MAT", "NLS", "CNT", "NUMD",
                        "NZ", "NP", "G1DET", "G2DET", "XDET", "YDET", "PRIM", "UTK", "ORN", "NBDET", "NBVR", "NBVRT"};
    RowWriter w(db, QStringLiteral("RVDET"), columns);
    int kept = 0;
    for (const Candidate& c : found) {
        // The area is the product of the sides divided by 1,000,000 and is compared with MinS, so
        // 500 x 400 gives 0.2. Each side must also exceed minSide.
        if (c.w * c.h / 1000000.0 < minArea || c.w <= minSide || c.h <= minSide)
            continue;
        number += 1;
        w.insert({0, sheetNum, g1, g2, sheet.d("G3"), sheet.str("TMAT"), sheet.str("MAT"), sheet.str("NLS"), 1,
                  number, QStringLiteral("Остаток"), 0, c.w, c.h, c.x, c.y,
                  QStringLiteral("Остаток на листе № ") + fmt::thickness(sheetNum), QStringLiteral("000000000"), 0,
                  0, section.i64("NBVR"), nbvrt});
        ++kept;
    }
    t.commit();
    return kept;
}

} // namespace sarnelo
