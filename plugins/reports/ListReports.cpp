#include "ListReports.h"

#include "common/Database.h"
#include "common/Format.h"

#include <QSet>

namespace sarnelo::reports {
namespace {

constexpr int kLeft = 0x0001 | 0x0080;
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;
const TextStyle kBold{11, true, false};

bool isAll(const QString& filter)
{
    return filter.trimmed().isEmpty() || filter == allFilter();
}

bool sameThickness(double a, double b)
{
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
    if (byThickness && !fmt::parseNumber(f.thickness, &thickness))
        return {};   // a thickness that is no number matches no kind
    sql += QStringLiteral(" order by NBGRP");
    QVector<Kind> kinds;
    RecordSet rs = db.select(sql, params);
    for (rs.first(); !rs.eof(); rs.next()) {
        Kind k{rs.str("TMAT"), rs.str("MAT"), rs.d("G3")};
        if (!byThickness || sameThickness(k.g3, thickness))
            kinds << k;
    }
    return kinds;
}

Band groupBand(const Kind& k)
{
    return textBand(22, {text(6, 0, ListBuilder::pageWidth() - 12, 22, k.heading(), TextStyle{12, true, false})}, true);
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
    static const char* const thick[4] = {"KB", "KC", "KD", "KE"};
    static const char* const names[4] = {"KNB", "KNC", "KND", "KNE"};
    static const char* const grooves[8] = {"PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE"};
    for (int k = 0; k < 4; ++k) {
        p.edge[k] = rs.d(QString::fromLatin1(thick[k]));
        p.edgeName[k] = rs.str(QString::fromLatin1(names[k]));
    }
    for (int k = 0; k < 8; ++k)
        p.groove[k] = rs.str(QString::fromLatin1(grooves[k]));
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
        e.pieces = selectPieces(db, QStringLiteral("(NBVRT = ?) and (NUMLST = ?)"), {s.nbvrt, e.num});
        out.sheets << e;
    }
    return out;
}

QVector<Section> sectionsOf(const Database& db, const QString& where, const QVariantList& params)
{
    QVector<Section> out;
    RecordSet rs = db.select(QStringLiteral("select * from RVRT where ") + where + QStringLiteral(" order by NBVRT"),
                             params);
    for (rs.first(); !rs.eof(); rs.next())
        out << sectionFrom(rs);
    return out;
}

SectionUnplaced unplacedOf(const Database& db, const Section& s)
{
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
    return tmat + QStringLiteral("   ") + mat + QStringLiteral("   ") + oneDecimal(g3) + QStringLiteral(" (мм.)");
}

// ------------------------------------------------------------ source lists

StockList selectStock(const Database& db, const SourceFilters& f)
{
    StockList list;
    list.title = f.list == 1 ? QStringLiteral("Дополнительный список исходных материалов      ")
                             : QStringLiteral("Основной список исходных материалов            ");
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
            if (!sameThickness(rs.d("G3"), k.g3))
                continue;
            g.rows << StockRow{rs.str("LO"), rs.str("NLS"), rs.str("NUMCELL"), rs.str("PRIM"),
                               rs.d("G1"),   rs.d("G2"),   rs.i("CNT")};
        }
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
    const QVector<Column> cols = {{QStringLiteral("Статус"), 70, kCenter},
                                  {QStringLiteral("Артикул"), 80, kLeft},
                                  {QStringLiteral("№ ячейки"), 80, kLeft},
                                  {QStringLiteral("Длина (мм.)"), 85, kRight},
                                  {QStringLiteral("Ширина (мм.)"), 85, kRight},
                                  {QStringLiteral("Кол-во (шт.)"), 80, kRight},
                                  {QStringLiteral("Примечание"), ListBuilder::pageWidth() - 480, kLeft}};
    ListBuilder b(list.title, printed);
    for (const auto& g : list.groups) {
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
    RecordSet rs = db.select(QStringLiteral("select * from RVDET where ") + where + QStringLiteral(" order by ") +
                                 (orderBy.isEmpty() ? QStringLiteral("NBVDET") : orderBy + QStringLiteral(", NBVDET")),
                             params);
    for (rs.first(); !rs.eof(); rs.next())
        out << pieceFrom(rs);
    return out;
}

std::optional<Section> sectionById(const Database& db, qint64 nbvrt)
{
    const QVector<Section> found = sectionsOf(db, QStringLiteral("NBVRT = ?"), {nbvrt});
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
    if (nbvr < 1)
        throw ReportMessage(chooseVariantMessage());
    SheetsReport r;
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
    if (!u.pieces.isEmpty())
        r.sections << u;
    return r;
}

UnplacedReport selectVariantUnplaced(const Database& db, qint64 nbvr)
{
    if (nbvr < 1)
        throw ReportMessage(chooseVariantMessage());
    UnplacedReport r;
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
    RecordSet nz = db.select(QStringLiteral("select NZ from RVDET where (NBVR = ?)"), {nbvr});
    for (nz.first(); !nz.eof(); nz.next())
        inVariant.insert(nz.str("NZ"));
    // Both lists, table order; the in-use flags (CUSTID) are not touched.
    RecordSet cust = db.select(QStringLiteral("select CUSTNUM from RCUST order by NBCUST"));
    for (cust.first(); !cust.eof(); cust.next()) {
        const QString number = cust.str("CUSTNUM");
        if (!inVariant.contains(number))
            continue;
        OrderEntry o;
        o.custnum = number;
        o.pieces = selectPieces(db, QStringLiteral("(NBVR = ?) and (NZ = ?)"), {nbvr, number}, QStringLiteral("NP"));
        for (const Piece& p : o.pieces) {
            if (p.numlst == -1)
                continue;   // listed, not counted: the part was not cut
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
    const QVector<Column> cols = {{QStringLiteral("№ в вар."), 70, kRight},
                                  {QStringLiteral("№"), 70, kRight},
                                  {QStringLiteral("в заказе №"), 130, kLeft},
                                  {QStringLiteral("Длина"), 90, kRight},
                                  {QStringLiteral("Ширина"), 90, kRight},
                                  {QStringLiteral("Примечание"), w - 450, kLeft}};
    for (const SectionSheets& ss : r.sections) {
        const Section& s = ss.section;
        QVector<Item> head;
        head << text(6, 4, w * 0.55, 20, s.kind.heading(), TextStyle{12, true, false});
        head << text(6, 28, w * 0.55, 20,
                     QStringLiteral("Раздел расчитан: ") + calcDate(s.rdate) + QStringLiteral(" в ") + calcTime(s.rtime));
        const QString heads[3] = {QStringLiteral("Использ. листов"), QStringLiteral("Остаток листов"),
                                  QStringLiteral("Не разм. детали")};
        const double values[3] = {s.isplst, s.ostlst, s.ostdet};
        for (int k = 0; k < 3; ++k) {
            const double x = w * 0.58 + k * (w * 0.14);
            head << frame(x, 4, w * 0.13, 20) << text(x, 4, w * 0.13, 20, heads[k], TextStyle{9, true, false}, kCenter);
            head << frame(x, 24, w * 0.13, 22) << text(x, 24, w * 0.13, 22, oneDecimal(values[k]), kBold, kCenter);
        }
        b.add(textBand(52, head, true));
        b.gap(6);
        for (const SheetEntry& e : ss.sheets) {
            QVector<Item> box;
            box << text(6, 2, 120, 20, QStringLiteral("ЛИСТ  № ") + QString::number(e.num), TextStyle{12, true, false});
            box << text(130, 2, 130, 20, QStringLiteral("Артикул: ") + e.nls);
            box << text(265, 2, 200, 20,
                        QStringLiteral("Размер - ") + oneDecimal(e.g1) + QStringLiteral(" x ") + oneDecimal(e.g2));
            box << text(470, 2, 140, 20, e.prim);
            if (!e.cell.isEmpty())
                box << text(615, 2, w - 620, 20, QStringLiteral("Ячейка: ") + e.cell);
            const QString stats[4] = {QStringLiteral("S деталей КИМ  (%)  ") + twoDecimals(e.sdet),
                                      QStringLiteral("S резов (%)  ") + twoDecimals(e.srez),
                                      QStringLiteral("S обрезки  (%)  ") + twoDecimals(e.skr),
                                      QStringLiteral("S остаток (%)  ") + twoDecimals(e.sost)};
            for (int k = 0; k < 4; ++k) {
                const double x = 6 + k * ((w - 12) / 4);
                box << frame(x, 24, (w - 12) / 4 - 4, 18)
                    << text(x + 3, 24, (w - 12) / 4 - 10, 18, stats[k], TextStyle{10}, kLeft);
            }
            box << text(6, 44, w / 2 - 6, 18,
                        QStringLiteral("Площадь деталей  = ") + twoDecimals(e.pldet) + QStringLiteral(" (кв.м.)"));
            box << text(w / 2, 44, w / 2 - 6, 18,
                        QStringLiteral("Периметр деталей = ") + twoDecimals(e.prdet) + QStringLiteral(" (м.)"));
            b.add(textBand(64, box, true), true);
            b.add(textBand(20,
                           {text(6, 0, w - 12, 20,
                                 QStringLiteral("Детали размещенные на листе № ") + QString::number(e.num), kBold)},
                           false),
                  true);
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
    const QVector<Column> cols = {{QStringLiteral("№ Д"), 60, kRight},
                                  {QStringLiteral("№ Л"), 50, kRight},
                                  {QStringLiteral("Длина мм."), 75, kRight},
                                  {QStringLiteral("Ширина мм."), 75, kRight},
                                  {QStringLiteral("Вид материала"), 220, kLeft},
                                  {QStringLiteral("Кол-во"), 55, kRight},
                                  {QStringLiteral("Примечание"), w - 535, kLeft}};
    ListBuilder b(r.title, printed);
    for (const OrderEntry& o : r.orders) {
        QVector<Item> head;
        head << text(6, 0, w * 0.3, 24, QStringLiteral("Заказ № ") + o.custnum, TextStyle{12, true, false});
        head << text(w * 0.32, 0, w * 0.33, 24,
                     QStringLiteral("Периметр деталей ") + twoDecimals(o.perimeter) + QStringLiteral(" м."));
        head << text(w * 0.66, 0, w * 0.33, 24,
                     QStringLiteral("Площадь деталей ") + twoDecimals(o.area) + QStringLiteral(" кв.м."));
        b.add(textBand(24, head, true), true);
        if (o.pieces.isEmpty())
            b.add(headBand(cols));
        else
            b.addHead(headBand(cols));
        for (const Piece& p : o.pieces)
            b.add(rowBand(cols, {upTo(p.np, 3), oneDecimal(p.numlst), oneDecimal(p.g1det), oneDecimal(p.g2det),
                                 p.tmat + QLatin1Char(' ') + p.mat + QLatin1Char(' ') + oneDecimal(p.g3lst),
                                 QString::number(p.cnt), p.prim}));
        b.endTable();
        b.gap(8);
    }
    return b.finish();
}

} // namespace sarnelo::reports
