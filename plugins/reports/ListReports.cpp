/*
 * Builds the printed lists of the cutting data in two steps. Select functions read tables with
 * parameterised SQL into plain structs: stock, parts, sections with their sheets, unplaced pieces
 * and orders. Layout functions turn those structs into a Report through ListBuilder, adding a
 * framed group or header band, a table head, the rows, endTable and a gap. The source lists share
 * selectKinds and the same thickness match, and the variant documents share selectPieces and the
 * section readers. Variant-wide selections throw ReportMessage when no variant is chosen; section
 * ones return nullopt when the section is not found.
 */
#include "ListReports.h"

#include "common/Database.h"
#include "common/Format.h"
#include "common/Turning.h"

#include <QSet>

namespace sarnelo::reports {
namespace {

constexpr int kLeft = 0x0001 | 0x0080;
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;
const TextStyle kBold{11, true, false};

bool isAll(const QString& filter)
{
    // An empty or blank filter and the word Все both mean no narrowing.
    return filter.trimmed().isEmpty() || filter == allFilter();
}

bool sameThickness(double a, double b)
{
    // Thicknesses are compared as formatted text, so two values that print alike count as the same
    // thickness and float noise does not split a group.
    return fmt::thickness(a) == fmt::thickness(b);
}

// The material groups of the source lists: kinds in use or not (TIP >= 0),
// narrowed by the filters that are not "Все", in table order.
QVector<Kind> selectKinds(const Database& db, const SourceFilters& f)
{
    QString sql = QStringLiteral("select * from RGRP where (TIP >= 0)");
    QVariantList params;
    if (!isAll(f.tmat)) {
        sql += QStringLiteral(" and (TMAT = ?)");
        params << f.tmat;
    }
    if (!isAll(f.mat)) {
        sql += QStringLiteral(" and (MAT = ?)");
        params << f.mat;
    }
    double thickness = 0;
    const bool byThickness = !isAll(f.thickness);
    // The thickness filter never goes into the SQL. It is parsed here and matched row by row below
    // through sameThickness.
    if (byThickness && !fmt::parseNumber(f.thickness, &thickness))
        return {};   // a thickness that is no number matches no kind
    sql += QStringLiteral(" order by NBGRP");
    QVector<Kind> kinds;
    // Kinds keep RGRP order by NBGRP. Every row whose G3 prints like the filter thickness is kept,
    // and no duplicates are removed.
    RecordSet rs = db.select(sql, params);
    for (rs.first(); !rs.eof(); rs.next()) {
        Kind k{rs.str("TMAT"), rs.str("MAT"), rs.d("G3")};
        if (!byThickness || sameThickness(k.g3, thickness))
            kinds << k;
    }
    return kinds;
}

// A box with the material kind; a long name takes more lines, and the box grows.
Band groupBand(const Kind& k)
{
    const Item heading = flowText(6, 2, ListBuilder::pageWidth() - 12, k.heading(), TextStyle{12, true, false}, 18);
    // The box is at least 22 high; otherwise it grows to 2 below the bottom of the wrapped
    // heading.
    return textBand(qMax(22.0, heading.rect.bottom() + 2), {heading}, true);
}

Piece pieceFrom(const RecordSet& rs)
{
    Piece p;
    p.nbvdet = rs.i64("NBVDET");
    p.nbdet = rs.i64("NBDET");
    p.nbvrt = rs.i64("NBVRT");
    p.numd = rs.d("NUMD");
    p.np = rs.d("NP");
    p.numlst = rs.d("NUMLST");
    p.nz = rs.str("NZ");
    p.tmat = rs.str("TMAT");
    p.mat = rs.str("MAT");
    p.prim = rs.str("PRIM");
    p.utk = rs.str("UTK");
    p.kodak = rs.str("KODAK");
    p.g3lst = rs.d("G3LST");
    p.g1det = rs.d("G1DET");
    p.g2det = rs.d("G2DET");
    p.gp1 = rs.d("GP1");
    p.gp2 = rs.d("GP2");
    p.gpk1 = rs.d("GPK1");
    p.gpk2 = rs.d("GPK2");
    p.cnt = rs.i("CNT");
    p.orn = rs.i("ORN");
    p.block = rs.b("CHBL");
    p.nbbl = rs.i("NBBL");
    // Index k of each array is side k in the order B, C, D, E, which Piece::own and the labels
    // rely on. The groove array holds the four PA sides first, then the four PF sides.
    static const char* const thick[4] = {"KB", "KC", "KD", "KE"};
    static const char* const names[4] = {"KNB", "KNC", "KND", "KNE"};
    static const char* const grooves[8] = {"PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE"};
    for (int k = 0; k < 4; ++k) {
        p.edge[k] = rs.d(QString::fromLatin1(thick[k]));
        p.edgeName[k] = rs.str(QString::fromLatin1(names[k]));
    }
    for (int k = 0; k < 8; ++k)
        p.groove[k] = rs.str(QString::fromLatin1(grooves[k]));
    // The turned flag comes from liesTurned on the row, and own() uses it to restore the part's
    // own orientation.
    p.turned = liesTurned(rs);
    return p;
}

Section sectionFrom(const RecordSet& rs)
{
    Section s;
    s.nbvrt = rs.i64("NBVRT");
    s.nbvr = rs.i64("NBVR");
    s.vname = rs.str("VNAME");
    s.kind = Kind{rs.str("TMAT"), rs.str("MAT"), rs.d("G3")};
    s.rdate = rs.dt("RDATE");
    s.rtime = rs.dt("RTIME");
    s.isplst = rs.d("ISPLST");
    s.ostlst = rs.d("OSTLST");
    s.ostdet = rs.d("OSTDET");
    s.ov = rs.i("OV");
    return s;
}

SectionSheets sheetsOf(const Database& db, const Section& s)
{
    SectionSheets out;
    out.section = s;
    RecordSet rs = db.select(QStringLiteral("select * from RVLST where (NBVRT = ?) order by NBVLST"), {s.nbvrt});
    for (rs.first(); !rs.eof(); rs.next()) {
        SheetEntry e;
        e.num = rs.i("NUM");
        e.nls = rs.str("NLS");
        e.prim = rs.str("PRIM");
        e.g1 = rs.d("G1");
        e.g2 = rs.d("G2");
        e.sdet = rs.d("SDET");
        e.srez = rs.d("SREZ");
        e.skr = rs.d("SKR");
        e.sost = rs.d("SOST");
        e.pldet = rs.d("PLDET");
        e.prdet = rs.d("PRDET");
        // The storage cell of a sheet taken from the current stock.
        if (s.ov == 0) {
            const QVariant cell = db.scalar(QStringLiteral("select NUMCELL from RLST where NBLST = ?"), {rs.i64("NBLST")});
            if (cell.isValid())
                e.cell = cell.toString();
        }
        // The pieces placed on this sheet, matched by section and sheet number.
        e.pieces = selectPieces(db, QStringLiteral("(NBVRT = ?) and (NUMLST = ?)"), {s.nbvrt, e.num});
        out.sheets << e;
    }
    return out;
}

QVector<Section> sectionsOf(const Database& db, const QString& where, const QVariantList& params)
{
    QVector<Section> out;
    // where is joined into the SQL as given; callers pass fixed conditions with ? placeholders and
    // put the values in params.
    RecordSet rs = db.select(QStringLiteral("select * from RVRT where ") + where + QStringLiteral(" order by NBVRT"),
                             params);
    for (rs.first(); !rs.eof(); rs.next())
        out << sectionFrom(rs);
    return out;
}

SectionUnplaced unplacedOf(const Database& db, const Section& s)
{
    // Unplaced pieces are those with a negative NUMLST.
    return {s, selectPieces(db, QStringLiteral("(NBVRT = ?) and (NUMLST < 0)"), {s.nbvrt})};
}

} // namespace

QString allFilter()
{
    return QStringLiteral("Все");
}

QString chooseVariantMessage()
{
    return QStringLiteral("Для получения отчета необходимо выбрать  вариант !");
}

QString chooseVariantForOrdersMessage()
{
    return QStringLiteral("Выберите вариант для получения отчета !");
}

QString Kind::heading() const
{
    // Type, material and the thickness with one decimal, separated by three spaces and followed by
    // (мм.).
    return tmat + QStringLiteral("   ") + mat + QStringLiteral("   ") + oneDecimal(g3) + QStringLiteral(" (мм.)");
}

// ------------------------------------------------------------ source lists

StockList selectStock(const Database& db, const SourceFilters& f)
{
    StockList list;
    // List 1 is the additional list and any other value the main one; the same value selects rows
    // by OV below.
    list.title = f.list == 1 ? QStringLiteral("Дополнительный список исходных материалов      ")
                             : QStringLiteral("Основной список исходных материалов            ");
    // Only statuses 1 and 2 name themselves in the title; any other non-zero status still filters
    // by VID below.
    if (f.status == 1 || f.status == 2)
        list.title += QStringLiteral(" Статус [") +
                      (f.status == 1 ? QStringLiteral("Листы") : QStringLiteral("Остатки")) + QLatin1Char(']');
    for (const Kind& k : selectKinds(db, f)) {
        QString sql = QStringLiteral("select * from RLST where (OV = ?)");
        QVariantList params{f.list};
        if (f.status != 0) {
            sql += QStringLiteral(" and (VID = ?)");
            params << f.status;
        }
        sql += QStringLiteral(" and (TMAT = ?) and (MAT = ?) order by NBLST");
        params << k.tmat << k.mat;
        Group<StockRow> g{k, {}};
        RecordSet rs = db.select(sql, params);
        for (rs.first(); !rs.eof(); rs.next()) {
            // The query narrows by type and material only. The thickness is matched here, so rows
            // of other thicknesses are skipped.
            if (!sameThickness(rs.d("G3"), k.g3))
                continue;
            g.rows << StockRow{rs.str("LO"), rs.str("NLS"), rs.str("NUMCELL"), rs.str("PRIM"),
                               rs.d("G1"),   rs.d("G2"),   rs.i("CNT")};
        }
        // A kind with no matching rows gives no group, so the list never prints an empty box.
        if (!g.rows.isEmpty())
            list.groups << g;
    }
    return list;
}

PartsList selectParts(const Database& db, const SourceFilters& f)
{
    PartsList list;
    list.title = f.list == 1 ? QStringLiteral("Дополнительный список исходных деталей ")
                             : QStringLiteral("Основной список исходных деталей ");
    // An order filter names the order in the title and narrows the rows by CUSTNUM.
    if (!isAll(f.order))
        list.title += QStringLiteral(" по заказу № ") + f.order;
    for (const Kind& k : selectKinds(db, f)) {
        QString sql = QStringLiteral("select * from RDET where (OV = ?)");
        QVariantList params{f.list};
        if (!isAll(f.order)) {
            sql += QStringLiteral(" and (CUSTNUM = ?)");
            params << f.order;
        }
        sql += QStringLiteral(" and (TMAT = ?) and (MAT = ?) order by NBDET");
        params << k.tmat << k.mat;
        Group<PartRow> g{k, {}};
        RecordSet rs = db.select(sql, params);
        for (rs.first(); !rs.eof(); rs.next()) {
            if (!sameThickness(rs.d("G3"), k.g3))
                continue;
            g.rows << PartRow{rs.d("NP"), rs.str("CUSTNUM"), rs.str("PRIM"), rs.d("G1"), rs.d("G2"), rs.i("CNT")};
        }
        if (!g.rows.isEmpty())
            list.groups << g;
    }
    return list;
}

Report layoutStock(const StockList& list, const QDateTime& printed)
{
    // The six fixed columns take 480, and the note column takes whatever page width is left.
    const QVector<Column> cols = {{QStringLiteral("Статус"), 70, kCenter},
                                  {QStringLiteral("Артикул"), 80, kLeft},
                                  {QStringLiteral("№ ячейки"), 80, kLeft},
                                  {QStringLiteral("Длина (мм.)"), 85, kRight},
                                  {QStringLiteral("Ширина (мм.)"), 85, kRight},
                                  {QStringLiteral("Кол-во (шт.)"), 80, kRight},
                                  {QStringLiteral("Примечание"), ListBuilder::pageWidth() - 480, kLeft}};
    ListBuilder b(list.title, printed);
    for (const auto& g : list.groups) {
        // Each kind gets its box, a table head registered through addHead, its rows, then endTable
        // and a gap of 8.
        b.add(groupBand(g.kind), true);
        b.addHead(headBand(cols));
        for (const StockRow& r : g.rows)
            b.add(rowBand(cols, {r.lo, r.nls, r.numcell, oneDecimal(r.g1), oneDecimal(r.g2), QString::number(r.cnt),
                                 r.prim},
                          0, true));
        b.endTable();
        b.gap(8);
    }
    return b.finish();
}

Report layoutParts(const PartsList& list, const QDateTime& printed)
{
    // The five fixed widths sum to 455, and the note column gets the rest of the page width.
    const QVector<Column> cols = {{QStringLiteral("Деталь №"), 80, kRight},
                                  {QStringLiteral("Заказ №"), 110, kLeft},
                                  {QStringLiteral("Длина (мм.)"), 90, kRight},
                                  {QStringLiteral("Ширина (мм.)"), 90, kRight},
                                  {QStringLiteral("Кол-во (шт.)"), 85, kRight},
                                  {QStringLiteral("Примечание"), ListBuilder::pageWidth() - 455, kLeft}};
    ListBuilder b(list.title, printed);
    for (const auto& g : list.groups) {
        b.add(groupBand(g.kind), true);
        b.addHead(headBand(cols));
        for (const PartRow& r : g.rows)
            b.add(rowBand(cols, {upTo(r.np, 3), r.custnum, oneDecimal(r.g1), oneDecimal(r.g2), QString::number(r.cnt),
                                 r.prim}));
        b.endTable();
        b.gap(8);
    }
    return b.finish();
}

// ------------------------------------------------------------ variant documents

QVector<Piece> selectPieces(const Database& db, const QString& where, const QVariantList& params,
                            const QString& orderBy)
{
    QVector<Piece> out;
    // The caller's sort is followed by NBVDET to break ties; with no sort given, NBVDET alone is
    // used.
    RecordSet rs = db.select(QStringLiteral("select * from ") + piecesWithPartsSource() + QStringLiteral(" where ") +
                                 where + QStringLiteral(" order by ") +
                                 (orderBy.isEmpty() ? QStringLiteral("NBVDET") : orderBy + QStringLiteral(", NBVDET")),
                             params);
    for (rs.first(); !rs.eof(); rs.next())
        out << pieceFrom(rs);
    return out;
}

Piece Piece::own() const
{
    // A piece that is not turned is returned unchanged.
    if (!turned)
        return *this;
    // Turning swaps length with width, each together with its GP and GPK values, and swaps side B
    // with E and C with D. A turned piece 600 by 400 with an edge on B comes back 400 by 600 with
    // that edge on E.
    Piece p = *this;
    p.turned = false;
    std::swap(p.g1det, p.g2det);
    std::swap(p.gp1, p.gp2);
    std::swap(p.gpk1, p.gpk2);
    // Sides B, C, D, E: B with E, C with D, on both faces.
    const auto exchange = [](auto* sides) {
        std::swap(sides[0], sides[3]);
        std::swap(sides[1], sides[2]);
    };
    exchange(p.edge);
    exchange(p.edgeName);
    exchange(p.groove);
    // The grooves are exchanged as two sets of four, so a PA side stays among the PA sides and a
    // PF side among the PF sides.
    exchange(p.groove + 4);
    // UTK is rebuilt by turnedUtk from the laid value.
    p.utk = turnedUtk(utk);
    return p;
}

std::optional<Section> sectionById(const Database& db, qint64 nbvrt)
{
    const QVector<Section> found = sectionsOf(db, QStringLiteral("NBVRT = ?"), {nbvrt});
    // Zero rows or more than one give nullopt, so callers get no section instead of an arbitrary
    // one.
    if (found.size() != 1)
        return std::nullopt;
    return found.first();
}

std::optional<SheetsReport> selectSectionSheets(const Database& db, qint64 nbvrt)
{
    const std::optional<Section> s = sectionById(db, nbvrt);
    if (!s)
        return std::nullopt;
    SheetsReport r;
    r.title = QStringLiteral("Приложение № 1 к сарнелоной карте  по разделу варианта [ ") + s->vname +
              QStringLiteral(" ]");
    r.sections << sheetsOf(db, *s);
    return r;
}

SheetsReport selectVariantSheets(const Database& db, qint64 nbvr)
{
    // A variant number below 1 means none was chosen, and the caller gets ReportMessage with the
    // text to show.
    if (nbvr < 1)
        throw ReportMessage(chooseVariantMessage());
    SheetsReport r;
    // Only sections with ISPLST not 0 are listed, in NBVRT order. The title takes the first
    // section's VNAME, or nothing when there are none.
    const QVector<Section> sections = sectionsOf(db, QStringLiteral("(ISPLST <> 0) and (NBVR = ?)"), {nbvr});
    r.title = QStringLiteral("Приложение № 1 к сарнелоным картам по варианту ") +
              (sections.isEmpty() ? QString() : sections.first().vname);
    for (const Section& s : sections)
        r.sections << sheetsOf(db, s);
    return r;
}

std::optional<UnplacedReport> selectSectionUnplaced(const Database& db, qint64 nbvrt)
{
    const std::optional<Section> s = sectionById(db, nbvrt);
    if (!s)
        return std::nullopt;
    UnplacedReport r;
    r.title = QStringLiteral("Приложение № 2 неразмещенные детали  по разделу варианта ") + s->vname;
    const SectionUnplaced u = unplacedOf(db, *s);
    // A section with no unplaced pieces still yields a report, with its title and no sections.
    if (!u.pieces.isEmpty())
        r.sections << u;
    return r;
}

UnplacedReport selectVariantUnplaced(const Database& db, qint64 nbvr)
{
    if (nbvr < 1)
        throw ReportMessage(chooseVariantMessage());
    UnplacedReport r;
    // Unlike the sheets report, every section of the variant is read here, and only those with
    // unplaced pieces are kept.
    const QVector<Section> sections = sectionsOf(db, QStringLiteral("(NBVR = ?)"), {nbvr});
    r.title = QStringLiteral("Приложение № 2 неразмещенные детали по варианту ") +
              (sections.isEmpty() ? QString() : sections.first().vname);
    for (const Section& s : sections) {
        const SectionUnplaced u = unplacedOf(db, s);
        if (!u.pieces.isEmpty())
            r.sections << u;
    }
    return r;
}

OrdersReport selectOrders(const Database& db, qint64 nbvr)
{
    if (nbvr < 1)
        throw ReportMessage(chooseVariantForOrdersMessage());
    OrdersReport r;
    const QVariant vname = db.scalar(QStringLiteral("select VNAME from RVR where (NBVR = ?)"), {nbvr});
    r.title = QStringLiteral("Отчет о выполнении заказов  Вариант № ") + (vname.isValid() ? vname.toString() : QString());
    QSet<QString> inVariant;
    // The set holds every order number that has a piece in the variant; repeated numbers collapse
    // into one.
    RecordSet nz = db.select(QStringLiteral("select NZ from RVDET where (NBVR = ?)"), {nbvr});
    for (nz.first(); !nz.eof(); nz.next())
        inVariant.insert(nz.str("NZ"));
    // Both lists, table order; the in-use flags (CUSTID) are not touched.
    RecordSet cust = db.select(QStringLiteral("select CUSTNUM from RCUST order by NBCUST"));
    // Orders come in RCUST order by NBCUST, and only those found in the variant are kept. An order
    // number in RVDET but absent from RCUST is left out.
    for (cust.first(); !cust.eof(); cust.next()) {
        const QString number = cust.str("CUSTNUM");
        if (!inVariant.contains(number))
            continue;
        OrderEntry o;
        o.custnum = number;
        // The order's pieces within this variant, sorted by part number.
        o.pieces = selectPieces(db, QStringLiteral("(NBVR = ?) and (NZ = ?)"), {nbvr, number}, QStringLiteral("NP"));
        for (const Piece& p : o.pieces) {
            if (p.numlst == -1)
                continue;   // listed, not counted: the part was not cut
            // Sizes are in millimetres and the totals in metres. A 600 by 400 piece with CNT 2
            // adds (0.6 + 0.4) * 2 * 2 = 4 m of perimeter and 600 * 400 / 1000000 * 2 = 0.48
            // square metres of area.
            o.perimeter += (p.g1det / 1000 + p.g2det / 1000) * 2 * p.cnt;
            o.area += p.g1det * p.g2det / 1000000 * p.cnt;
        }
        r.orders << o;
    }
    return r;
}

Report layoutSheets(const SheetsReport& r, const QDateTime& printed)
{
    const double w = ListBuilder::pageWidth();
    ListBuilder b(r.title, printed);
    // The five fixed widths sum to 450, and the note column takes the rest.
    const QVector<Column> cols = {{QStringLiteral("№ в вар."), 70, kRight},
                                  {QStringLiteral("№"), 70, kRight},
                                  {QStringLiteral("в заказе №"), 130, kLeft},
                                  {QStringLiteral("Длина"), 90, kRight},
                                  {QStringLiteral("Ширина"), 90, kRight},
                                  {QStringLiteral("Примечание"), w - 450, kLeft}};
    for (const SectionSheets& ss : r.sections) {
        const Section& s = ss.section;
        // The kind across the whole box (a long material name wraps), the
        // calculation time and the three counts under it.
        QVector<Item> head;
        head << flowText(6, 4, w - 12, s.kind.heading(), TextStyle{12, true, false}, 18);
        // The counts start 4 below the wrapped heading, so a longer heading pushes them and the
        // band down.
        const double countsTop = bottomOf(head) + 4;
        head << text(6, countsTop + 12, w * 0.45, 20,
                     QStringLiteral("Раздел расчитан: ") + calcDate(s.rdate) + QStringLiteral(" в ") + calcTime(s.rtime));
        const QString heads[3] = {QStringLiteral("Использ. листов"), QStringLiteral("Остаток листов"),
                                  QStringLiteral("Не разм. детали")};
        const double values[3] = {s.isplst, s.ostlst, s.ostdet};
        for (int k = 0; k < 3; ++k) {
            // There are three cells, each 0.16 of the width, starting at 0.49, 0.66 and 0.83 of
            // the page width. Each has a caption 20 high over a value 22 high.
            const double x = w * 0.49 + k * (w * 0.17);
            head << frame(x, countsTop, w * 0.16, 20)
                 << text(x, countsTop, w * 0.16, 20, heads[k], TextStyle{9, true, false}, kCenter);
            head << frame(x, countsTop + 20, w * 0.16, 22)
                 << text(x, countsTop + 20, w * 0.16, 22, oneDecimal(values[k]), kBold, kCenter);
        }
        // The band ends 46 below countsTop: the 20 and 22 high cells plus 4.
        b.add(textBand(countsTop + 46, head, true));
        b.gap(6);
        for (const SheetEntry& e : ss.sheets) {
            QVector<Item> box;
            box << text(6, 2, 120, 20, QStringLiteral("ЛИСТ  № ") + QString::number(e.num), TextStyle{12, true, false});
            box << text(130, 2, 130, 20, QStringLiteral("Артикул: ") + e.nls);
            box << text(265, 2, w - 271, 20,
                        QStringLiteral("Размер - ") + oneDecimal(e.g1) + QStringLiteral(" x ") + oneDecimal(e.g2));
            // The note and the storage cell on a line of their own, each as
            // long as it is.
            double y = 22;
            // The line for the note and the cell appears only when one of them is set. y then
            // moves to 2 below the wrapped texts of that line; otherwise it stays at 22.
            if (!e.prim.isEmpty() || !e.cell.isEmpty()) {
                QVector<Item> line;
                if (!e.prim.isEmpty())
                    line << flowText(6, y, w * 0.48 - 6, e.prim, {}, 18);
                if (!e.cell.isEmpty())
                    line << flowText(w * 0.5, y, w * 0.5 - 6, QStringLiteral("Ячейка: ") + e.cell, {}, 18);
                box += line;
                y = bottomOf(line) + 2;
            }
            const QString stats[4] = {QStringLiteral("S деталей КИМ  (%)  ") + twoDecimals(e.sdet),
                                      QStringLiteral("S резов (%)  ") + twoDecimals(e.srez),
                                      QStringLiteral("S обрезки  (%)  ") + twoDecimals(e.skr),
                                      QStringLiteral("S остаток (%)  ") + twoDecimals(e.sost)};
            for (int k = 0; k < 4; ++k) {
                // Four equal cells share the inner width, each drawn 4 narrower than its share to
                // leave a gap between them.
                const double x = 6 + k * ((w - 12) / 4);
                box << frame(x, y, (w - 12) / 4 - 4, 18)
                    << text(x + 3, y, (w - 12) / 4 - 10, 18, stats[k], TextStyle{10}, kLeft);
            }
            y += 20;
            box << text(6, y, w / 2 - 6, 18,
                        QStringLiteral("Площадь деталей  = ") + twoDecimals(e.pldet) + QStringLiteral(" (кв.м.)"));
            box << text(w / 2, y, w / 2 - 6, 18,
                        QStringLiteral("Периметр деталей = ") + twoDecimals(e.prdet) + QStringLiteral(" (м.)"));
            // The box ends 20 below the line with the area and perimeter.
            b.add(textBand(y + 20, box, true), true);
            b.add(textBand(20,
                           {text(6, 0, w - 12, 20,
                                 QStringLiteral("Детали размещенные на листе № ") + QString::number(e.num), kBold)},
                           false),
                  true);
            // With no pieces, the table head is added as an ordinary band instead of through
            // addHead.
            if (e.pieces.isEmpty())
                b.add(headBand(cols));
            else
                b.addHead(headBand(cols));
            for (const Piece& p : e.pieces)
                b.add(rowBand(cols, {oneDecimal(p.numd), upTo(p.np, 3), p.nz, oneDecimal(p.g1det), oneDecimal(p.g2det),
                                     p.prim}));
            b.endTable();
        b.gap(8);
        }
        b.gap(6);
    }
    return b.finish();
}

Report layoutUnplaced(const UnplacedReport& r, const QDateTime& printed)
{
    // One box per section with unplaced pieces, headed by the section's kind; the fixed widths sum
    // to 450.
    const double w = ListBuilder::pageWidth();
    const QVector<Column> cols = {{QStringLiteral("Деталь №"), 80, kRight},
                                  {QStringLiteral("в заказе №"), 120, kLeft},
                                  {QStringLiteral("Длина (мм.)"), 90, kRight},
                                  {QStringLiteral("Ширина (мм.)"), 90, kRight},
                                  {QStringLiteral("Кол-во"), 70, kRight},
                                  {QStringLiteral("Примечание"), w - 450, kLeft}};
    ListBuilder b(r.title, printed);
    for (const SectionUnplaced& u : r.sections) {
        b.add(groupBand(u.section.kind), true);
        b.addHead(headBand(cols));
        for (const Piece& p : u.pieces)
            b.add(rowBand(cols, {upTo(p.np, 3), p.nz, oneDecimal(p.g1det), oneDecimal(p.g2det), QString::number(p.cnt),
                                 p.prim}));
        b.endTable();
        b.gap(8);
    }
    return b.finish();
}

Report layoutOrders(const OrdersReport& r, const QDateTime& printed)
{
    const double w = ListBuilder::pageWidth();
    // The six fixed widths sum to 535, and the note column gets the rest.
    const QVector<Column> cols = {{QStringLiteral("№ Д"), 60, kRight},
                                  {QStringLiteral("№ Л"), 50, kRight},
                                  {QStringLiteral("Длина мм."), 75, kRight},
                                  {QStringLiteral("Ширина мм."), 75, kRight},
                                  {QStringLiteral("Вид материала"), 220, kLeft},
                                  {QStringLiteral("Кол-во"), 55, kRight},
                                  {QStringLiteral("Примечание"), w - 535, kLeft}};
    ListBuilder b(r.title, printed);
    for (const OrderEntry& o : r.orders) {
        // A long order number wraps and the box grows with it.
        QVector<Item> head;
        head << flowText(6, 3, w * 0.36 - 6, QStringLiteral("Заказ № ") + o.custnum, TextStyle{12, true, false}, 18);
        // The box is at least 24 high and grows to 3 below the wrapped order number. The perimeter
        // and area texts take the box's full height.
        const double height = qMax(24.0, bottomOf(head) + 3);
        head << text(w * 0.37, 0, w * 0.31, height,
                     QStringLiteral("Периметр деталей ") + twoDecimals(o.perimeter) + QStringLiteral(" м."));
        head << text(w * 0.68, 0, w * 0.31, height,
                     QStringLiteral("Площадь деталей ") + twoDecimals(o.area) + QStringLiteral(" кв.м."));
        b.add(textBand(height, head, true), true);
        if (o.pieces.isEmpty())
            b.add(headBand(cols));
        else
            b.addHead(headBand(cols));
        // An order's parts by their own size, whichever way they were laid.
        for (const Piece& laid : o.pieces) {
            // Each row shows the part's own size and sides from own(); NUMLST fills the № Л column
            // with one decimal.
            const Piece p = laid.own();
            b.add(rowBand(cols, {upTo(p.np, 3), oneDecimal(p.numlst), oneDecimal(p.g1det), oneDecimal(p.g2det),
                                 p.tmat + QLatin1Char(' ') + p.mat + QLatin1Char(' ') + oneDecimal(p.g3lst),
                                 QString::number(p.cnt), p.prim}));
        }
        b.endTable();
        b.gap(8);
    }
    return b.finish();
}

} // namespace sarnelo::reports
