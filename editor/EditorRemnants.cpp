// The remnants of a sheet in the editor and the strips of its panels.
//
// The editor finds remnants by its own size rules (the "Мин.остаток 10х10"
// switch, MinSize and MinS of the settings, the kerf given by the caller for
// the block field), which differ from the main program's extraction; the scan
// itself is the same idea: cut the sheet at every edge of a piece and scan each
// band for the free spans between the pieces that touch it.

#include "EditorSession.h"

#include "common/Format.h"

#include <algorithm>
#include <cmath>

namespace sarnelo::editor {

namespace {

double round2(double v) { return std::round(v * 100.0) / 100.0; }

struct Laid {
    double a, b, la, lb;   // position and length across the bands (a) and along them (b)
};

} // namespace

int Session::recomputeRemnants(int num, double kerf)
{
    const std::optional<Sheet> s = sheet(num);
    if (!s)
        return 0;
    const double r = kerf < 0 ? m_lrez : kerf;
    const double t = m_lkr;
    const bool cross = m_direction == Direction::Cross;

    Transaction tr(m_db);
    m_db.exec(QStringLiteral("delete from RZDET where NBDET = 0 and NUMLST = ?"), {num});
    m_db.exec(QStringLiteral("delete from RPR"));

    std::vector<Laid> laid;
    for (const Piece& p : pieces(num, false))
        laid.push_back(cross ? Laid{p.x, p.y, p.w, p.h} : Laid{p.y, p.x, p.h, p.w});

    // Cut coordinates, one per distinct "0.##" text.
    std::vector<double> coords;
    QStringList seen;
    const auto add = [&](double v) {
        const QString text = fmt::number(v, QStringLiteral("0.##"));
        if (seen.contains(text))
            return;
        seen << text;
        coords.push_back(v);
    };
    add(t);
    for (const Laid& p : laid) {
        add(p.a);
        add(p.a - r);
        add(p.a + p.la);
        add(p.a + p.la + r);
    }
    std::sort(coords.begin(), coords.end());
    for (double c : coords)
        m_db.exec(QStringLiteral("insert into RPR (KDRX) values (?)"), {c});

    const double m = m_min10 ? 10 : (m_minSize > 0 ? m_minSize : 10);
    const double lenA = cross ? s->g1 : s->g2;   // across the bands
    const double lenB = cross ? s->g2 : s->g1;   // along each band

    std::vector<RectMm> found;   // in the scan's frame: x across, y along
    for (size_t i = 0; i + 1 < coords.size(); ++i) {
        const double a = coords[i], b = coords[i + 1];
        if (b - a < m)
            continue;
        const double aq = round2(a), bq = round2(b);
        std::vector<const Laid*> touching;
        for (const Laid& p : laid) {
            const double end = p.a + p.la;
            if ((p.a >= aq && p.a <= bq) || (end >= aq && end <= bq) || (p.a <= aq && end > bq))
                touching.push_back(&p);
        }
        std::stable_sort(touching.begin(), touching.end(), [](const Laid* x, const Laid* y) {
            return x->b != y->b ? x->b < y->b : x->a < y->a;
        });
        double pos = t;
        for (const Laid* p : touching) {
            found.push_back({a, pos, b - a, p->b - pos - r});
            pos = p->b + p->lb + r;
        }
        found.push_back({a, pos, b - a, lenB - pos - t});
    }
    const double last = coords.back();
    found.push_back({last, t, lenA - last - t, lenB - 2 * t});

    double numd = m_db.scalar(QStringLiteral("select max(NUMD) from RZDET where NUMLST > 0")).toDouble();
    RecordSet rs = m_db.select(QStringLiteral("select * from RZDET where 0"));
    int kept = 0;
    for (const RectMm& f : found) {
        const RectMm c = cross ? f : RectMm{f.y, f.x, f.h, f.w};
        const bool keep = m_min10 ? (c.w > 10 && c.h > 10)
                                  : (c.w * c.h / 1000000.0 >= m_minS && c.w > m_minSize && c.h > m_minSize &&
                                     c.w > 0 && c.h > 0);
        if (!keep || kept >= 900)
            continue;
        rs.append();
        rs.set("NUMLST", num);
        rs.set("NUMD", ++numd);
        rs.set("NZ", QStringLiteral("Остаток"));
        rs.set("NP", 0);
        rs.set("G1DET", c.w);
        rs.set("G2DET", c.h);
        for (const QString z : {"GP1", "GP2", "GPK1", "GPK2", "KB", "KC", "KD", "KE", "ORN"})
            rs.set(z, 0);
        rs.set("XDET", c.x);
        rs.set("YDET", c.y);
        rs.set("PRIM", QStringLiteral("Остаток на листе № ") + fmt::thickness(num));
        rs.set("UTK", QStringLiteral("000000000"));
        rs.set("NBDET", 0);
        rs.post();
        ++kept;
    }
    tr.commit();
    return kept;
}

QVector<Strip> Session::rebuildStrips(int panel, int num)
{
    QVector<Strip> strips;
    const std::optional<Sheet> s = sheet(num);
    Transaction tr(m_db);
    m_db.exec(QStringLiteral("delete from RPRA where NUMPN = ?"), {panel});
    if (s) {
        QVector<StripRow> rows;
        for (const Piece& p : pieces(num, false))
            rows.append({p.x, p.y, p.w, p.h});
        const bool cross = m_direction == Direction::Cross;
        strips = buildStrips(rows, m_direction, cross ? s->g1 : s->g2, m_lkr, m_lrez);
        for (const Strip& st : strips)
            m_db.exec(QStringLiteral("insert into RPRA (KDRX, N1, N2, NUMPN) values (?, ?, ?, ?)"),
                      {st.start, st.width, st.number, panel});
    }
    tr.commit();
    return strips;
}

} // namespace sarnelo::editor
