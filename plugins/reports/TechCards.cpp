/*
 * Builds the technology cards and the labels' sibling card sheets. The 8 x 3 cards go through the
 * card table RPR: fillCardTable reads each sheet's piece numbers, cardRows packs them three to a
 * row, and RPR is rewritten in one transaction. cards8Report then reads RPR back and looks each
 * number up among the pieces. card8 turns a piece into captions, values and operation lines, and
 * placeCard8 draws them. The 6 x 3 cards and the remnant cards are laid out straight from the
 * pieces. Positions are in millimetres, turned into report units by t, f and fill.
 */
#include "TechCards.h"

#include "common/Database.h"
#include "common/Format.h"
#include "database/Connection.h"

#include <cmath>

namespace sarnelo::reports {
namespace {

constexpr int kLeft = 0x0001 | 0x0080;
constexpr int kRight = 0x0002 | 0x0080;
constexpr int kCenter = 0x0004 | 0x0080;
// cardRows pads to a multiple of this, and layoutCards8 starts a page every 8 rows.
constexpr int kRowsPerPage = 8;

// The cards of a row: left edges and widths (mm) from the paper's edge.
constexpr double kCardLeft[3] = {2.6, 71.2, 140.5};
constexpr double kCardWidth[3] = {70.1, 69.6, 65.1};
// This is also the pitch between rows: 8 rows take 294.4 mm of the 297 mm paper, which is printed
// with zero margins.
constexpr double kCardHeight = 36.8;

// A card's boxes are small: a long value (an order, a material, edge names)
// wraps and shrinks further than on a list before it would spill.
constexpr int kCardMinSize = 4;
// All three card styles may shrink down to kCardMinSize.
const TextStyle kCard{8, false, false, pages::Fit::Shrink, kCardMinSize};
const TextStyle kCardBold{9, true, false, pages::Fit::Shrink, kCardMinSize};
const TextStyle kCardSmall{7, false, false, pages::Fit::Shrink, kCardMinSize};

int wholeNumber(double v)
{
    // Halves round away from zero: 2.5 gives 3.
    return int(std::lround(v));
}

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// A text item placed in millimetres.
Item t(double x, double y, double w, double h, const QString& s, TextStyle st = kCard, int align = kLeft)
{
    return text(mm(x), mm(y), mm(w), mm(h), s, st, align);
}

Item f(double x, double y, double w, double h)
{
    return frame(mm(x), mm(y), mm(w), mm(h));
}

// Made as a frame for its rectangle, then switched to Fill so the painter fills it black.
Item fill(double x, double y, double w, double h)
{
    Item i = frame(mm(x), mm(y), mm(w), mm(h));
    i.kind = Item::Fill;
    return i;
}

QString thicknessText(double v)
{
    // A zero thickness prints "Нет"; any other prints with two decimals.
    return v != 0 ? twoDecimals(v) : QStringLiteral("Нет");
}

void placeCard8(Page& page, const Card8& c, double x0, double y0, double w, const CardSettings& s)
{
    // Every item is made relative to the card's top left and then moved by x0, y0.
    auto add = [&](Item i) {
        i.rect.translate(mm(x0), mm(y0));
        page.items << i;
    };
    add(f(0, 0, w, kCardHeight));
    add(f(1, 0.8, 13, 4.6));
    add(t(1, 0.8, 13, 4.6, c.sheet, kCardBold, kCenter));
    add(t(w - 22, 0.8, 21, 4.6, c.date, kCardSmall, kRight));
    // With ckd three caption and value lines are drawn, otherwise two; the first value is bold.
    const int lines = s.ckd ? 3 : 2;
    for (int k = 0; k < lines; ++k) {
        add(t(1.5, 5.8 + k * 4, 14, 4, c.caption[k], kCardSmall));
        add(t(15.5, 5.8 + k * 4, w - 16.5, 4, c.value[k], k == 0 ? kCardBold : kCard));
    }
    add(t(1.5, 17.8, 14, 4, QStringLiteral("Размер:"), kCardSmall));
    add(t(15.5, 17.8, 26, 4, c.size, kCardBold));
    add(t(42, 17.8, w - 43, 4, c.sizeNote, kCardSmall));
    // The material is fitted first only to test fits. Its box is narrower when the technology box
    // (txp) is shown.
    const Item material = t(15.5, 21.8, s.txp ? 16.4 : 52.9, 4, c.material, kCard);
    if (!c.material.isEmpty() && !material.fits) {
        // Beside the technology box a long material takes its caption's
        // place too: the name itself says what it is.
        add(t(1.5, 21.8, s.txp ? 30.7 : w - 2.5, 4.4, c.material, kCard));
    } else {
        add(t(1.5, 21.8, 14, 4, QStringLiteral("Материал:"), kCardSmall));
        add(material);
    }
    if (s.krm) {
        add(f(1, 26.2, 30.4, 9.8));
        // Row 0 shows edge values 0 and 1, row 1 shows values 2 and 3.
        for (int row = 0; row < 2; ++row) {
            const double y = 26.6 + row * 4.7;
            add(t(1.6, y, 6.5, 4.4, c.edgeCaption[row], kCardSmall));
            add(t(8.4, y, 11.3, 4.4, c.edgeValue[row * 2], kCardSmall));
            add(t(19.9, y, 11.3, 4.4, c.edgeValue[row * 2 + 1], kCardSmall));
        }
    }
    if (s.txp) {
        // The box runs from 21.8 mm, 14.4 mm high, so it ends at 36.2 mm, inside the card's 36.8
        // mm.
        add(f(32.4, 26.2 - 4.4, w - 33.4, 14.4));
        add(t(33, 22.0, 10, 3.4, QStringLiteral("4"), kCardSmall, kCenter));
        add(t(33, 25.4, 10, 3.4, QStringLiteral("1 - 5 -3"), kCardSmall, kCenter));
        add(t(33, 28.8, 10, 3.4, QStringLiteral("2 "), kCardSmall, kCenter));
        add(fill(34, 32.8, 1.8, 1.8));
        // Four operation lines at a 3.5 mm pitch from 21.9 mm.
        for (int k = 0; k < 4; ++k)
            add(t(43.4, 21.9 + k * 3.5, w - 44.2, 3.5, c.operation[k], kCardSmall));
    }
}

// Lays out a card the same way as placeCard8, relative to x0, y0. A grid of two rows of three
// cells, 14, 10 and 10 mm wide, holds a size and two thicknesses per row; the five captioned lines
// to the right sit 5.5 mm apart from 15 mm, with the first two values bold.
void placeCard6(Page& page, const Card6& c, double x0, double y0, double w, double h)
{
    auto add = [&](Item i) {
        i.rect.translate(mm(x0), mm(y0));
        page.items << i;
    };
    add(f(0, 0, w, h));
    add(f(1.5, 1.5, 11, 6));
    add(t(1.5, 1.5, 11, 6, c.sheet, TextStyle{10, true, false}, kCenter));
    add(t(14, 1.5, 15, 6, QStringLiteral("Материал:"), kCardSmall));
    add(t(29, 1.5, w - 30, 6.5, c.material, kCardBold));
    add(t(1.5, 8.5, 13, 6, QStringLiteral("Кромка:"), kCardSmall));
    add(t(14.5, 8.5, w - 15.5, 6, c.edges, kCard));
    const QString cells[2][3] = {{c.size1, c.thick[0], c.thick[1]}, {c.size2, c.thick[2], c.thick[3]}};
    const double widths[3] = {14, 10, 10};
    for (int r = 0; r < 2; ++r) {
        double x = 1.5;
        for (int k = 0; k < 3; ++k) {
            add(f(x, 15 + r * 6, widths[k], 6));
            add(t(x, 15 + r * 6, widths[k], 6, cells[r][k], k == 0 ? kCardBold : kCard, kCenter));
            x += widths[k];
        }
    }
    add(t(1.5, 29, 34, 5, QStringLiteral("Наименование:"), kCardSmall));
    add(t(1.5, 34, 34, 6, c.prim, kCard));
    const QString captions[5] = {QStringLiteral("Заказ:"), QStringLiteral("Деталь:"), QStringLiteral("Чертеж:"),
                                 QStringLiteral("Паз:"), QStringLiteral("Сверловка:")};
    const QString values[5] = {c.order, c.part, c.drawing, c.groove, c.drilling};
    for (int k = 0; k < 5; ++k) {
        add(t(37, 15 + k * 5.5, 13, 5.5, captions[k], kCardSmall));
        add(t(50, 15 + k * 5.5, w - 51, 5.5, values[k], k < 2 ? kCardBold : kCard));
    }
}

} // namespace

CardSettings CardSettings::fromSettings(const RecordSet& cnf)
{
    CardSettings s;
    // ChUtkOst is read as a flag, the others as integers where any nonzero value means on.
    s.chUtkOst = cnf.b("ChUtkOst");
    s.ckd = cnf.i("Ckd") != 0;
    s.txp = cnf.i("Txp") != 0;
    s.krm = cnf.i("Krm") != 0;
    return s;
}

QVector<CardRow> cardRows(const QVector<SheetPieces>& sheets)
{
    QVector<CardRow> rows;
    for (const SheetPieces& sheet : sheets) {
        // Starting at 3 makes each sheet's first piece open a new row, so a row never mixes
        // sheets.
        int position = 3;   // the sheet starts a new row
        // A sheet with 5 pieces gives [a, b, c] and [d, e, 0]; a sheet with no pieces gives no
        // row.
        for (const double numd : sheet.numd) {
            if (position == 3) {
                rows << CardRow{sheet.nblst, sheet.num, {0, 0, 0}};
                position = 0;
            }
            rows.last().n[position++] = wholeNumber(numd);
        }
    }
    // Filled with empty rows to whole pages: 10 rows become 16, and no rows stay none.
    while (rows.size() % kRowsPerPage != 0)
        rows << CardRow{};
    return rows;
}

QVector<CardRow> fillCardTable(const Database& db, qint64 nbvrt, bool withRemnants)
{
    QVector<SheetPieces> sheets;
    // Sheets in NBVLST order; a sheet's NUM finds its pieces in RVDET.
    RecordSet rs = db.select(QStringLiteral("select NUM, NBLST from RVLST where (NBVRT = ?) order by NBVLST"), {nbvrt});
    for (rs.first(); !rs.eof(); rs.next()) {
        SheetPieces s{rs.i64("NBLST"), rs.i("NUM"), {}};
        // Without remnants only pieces with a nonzero NBDET count.
        const QString where = QStringLiteral("(NBVRT = ?) and (NUMLST = ?)") +
                              (withRemnants ? QString() : QStringLiteral(" and (NBDET <> 0)"));
        RecordSet pieces = db.select(QStringLiteral("select NUMD from RVDET where ") + where +
                                         QStringLiteral(" order by NUMD, NBVDET"),
                                     {nbvrt, s.num});
        for (pieces.first(); !pieces.eof(); pieces.next())
            s.numd << pieces.d("NUMD");
        sheets << s;
    }
    const QVector<CardRow> rows = cardRows(sheets);
    // RPR is cleared and refilled inside one transaction, committed only after every insert.
    Transaction tx(db);
    db.exec(QStringLiteral("delete from RPR"));
    for (const CardRow& r : rows)
        db.exec(QStringLiteral("insert into RPR (KDRX, NUMLST, N1, N2, N3) values (?, ?, ?, ?, ?)"),
                {r.kdrx, r.numlst, r.n[0], r.n[1], r.n[2]});
    tx.commit();
    return rows;
}

QVector<CardRow> readCardTable(const Database& db)
{
    QVector<CardRow> rows;
    // Values come back as doubles and are rounded to whole numbers.
    RecordSet rs = db.select(QStringLiteral("select * from RPR order by NBPR"));
    for (rs.first(); !rs.eof(); rs.next())
        rows << CardRow{qint64(std::llround(rs.d("KDRX"))), wholeNumber(rs.d("NUMLST")),
                        {wholeNumber(rs.d("N1")), wholeNumber(rs.d("N2")), wholeNumber(rs.d("N3"))}};
    return rows;
}

QString contourLine(const Piece& p)
{
    // Only a utk starting with '1' gives a contour line. The bracket appears when gp1 or gp2 is
    // nonzero and shows gpk1 x gpk2.
    if (!p.utk.startsWith(QLatin1Char('1')))
        return {};
    QString line = QStringLiteral("Контур ");
    if (p.gp1 != 0 || p.gp2 != 0)
        line += QStringLiteral(" (") + fmt::number(p.gpk1, QStringLiteral("0.#")) + QLatin1Char('x') +
                fmt::number(p.gpk2, QStringLiteral("0.#")) + QLatin1Char(')');
    return line;
}

QString grooveText(const Piece& p)
{
    // Slots 0-3 are one face and 4-7 the other, one slot per side.
    QString g[8];
    for (int k = 0; k < 8; ++k)
        g[k] = p.groove[k].trimmed();
    // t is the last non-empty slot. Any other non-empty slot that differs from it gives "см.
    // чертеж".
    QString t;
    for (const QString& s : g)
        if (!s.isEmpty())
            t = s;
    if (t.isEmpty())
        return {};
    const QString seeDrawing = QStringLiteral("см. чертеж");
    for (const QString& s : g)
        if (!s.isEmpty() && s != t)
            return seeDrawing;
    const bool faceA = !(g[0] + g[1] + g[2] + g[3]).isEmpty();
    const bool faceF = !(g[4] + g[5] + g[6] + g[7]).isEmpty();
    // When both faces carry a groove, each side must match across the faces.
    if (faceA && faceF)
        for (int side = 0; side < 4; ++side)
            if (g[side] != g[side + 4])
                return seeDrawing;
    auto either = [&](int side) { return !g[side].isEmpty() || !g[side + 4].isEmpty(); };
    // The code lists a digit per used side in a fixed order, then '-', then the faces. For
    // example, g[0] = g[4] = "X" with all else empty gives "X (3-56)".
    QString code;
    if (either(0))
        code += QLatin1Char('3');
    if (either(1))
        code += QLatin1Char('1');
    if (either(2))
        code += QLatin1Char('4');
    if (either(3))
        code += QLatin1Char('2');
    code += QLatin1Char('-');
    if (faceA)
        code += QLatin1Char('5');
    if (faceF)
        code += QLatin1Char('6');
    return t + QStringLiteral(" (") + code + QLatin1Char(')');
}

QString grooveLine(const Piece& p)
{
    const QString t = grooveText(p);
    return t.isEmpty() ? QString() : QStringLiteral("  Паз  ") + t;
}

std::pair<QString, QString> drillingLines(const QString& utk)
{
    QString drilling, fastening;
    // Text after the 7th character is the fastening.
    if (utk.size() > 7) {
        drilling = QStringLiteral("Сверловка");
        fastening = utk.mid(7).trimmed();
    }
    if (fastening != QStringLiteral("см.чертеж")) {
        // Position p tests character p - 1. For example, utk "0110000" sets positions 2 and 3 and
        // gives "Сверловка(13-)".
        auto on = [&](int position) { return utk.size() >= position && utk[position - 1] == QLatin1Char('1'); };
        QString code;
        if (on(3))
            code += QLatin1Char('1');
        if (on(5))
            code += QLatin1Char('2');
        if (on(2))
            code += QLatin1Char('3');
        if (on(4))
            code += QLatin1Char('4');
        code += QLatin1Char('-');
        if (on(6))
            code += QLatin1Char('5');
        if (on(7))
            code += QLatin1Char('6');
        // Only a code with at least one digit counts: "0000000" leaves the drilling text as it
        // was.
        if (code.size() > 1)
            drilling = QStringLiteral("Сверловка") + QLatin1Char('(') + code + QLatin1Char(')');
    }
    // These two exact values override whatever was built above.
    if (utk == QLatin1String("0000001") || utk == QLatin1String("0000010"))
        drilling = QStringLiteral("Сверловка_");
    return {drilling, fastening};
}

Card8 card8(const Piece* piece, const CardRow& row, int form, const QDate& today)
{
    Card8 c;
    // The captions are set before the null check, so an empty slot still shows its captions.
    if (form == 2) {
        c.caption[0] = QStringLiteral("Заказ:");
        c.caption[1] = QStringLiteral("Деталь:");
        c.caption[2] = QStringLiteral("Чертеж №:");
    } else {
        c.caption[0] = QStringLiteral("Деталь:");
        c.caption[1] = QStringLiteral("Габарит:");
        c.caption[2] = QStringLiteral("Маршрут:");
    }
    if (!piece)
        return c;
    // A card names the part by its own size and sides, not as it lay.
    const Piece p = piece->own();
    c.sheet = upTo(row.numlst, 0);
    c.size = fixedOne(p.g1det) + QLatin1Char('x') + fixedOne(p.g2det);
    if (form == 2) {
        c.value[0] = p.nz;
        c.value[1] = upTo(p.np, 0);
    } else {
        c.value[0] = p.block ? p.nz + QStringLiteral(".Б") + upTo(p.nbbl, 0) : p.nz + QLatin1Char('.') + upTo(p.np, 0);
        // Form 1 shows the size less gp and gpk on each axis, plus the two edges on that axis.
        c.value[1] = fixedOne(p.g1det - p.gp1 - p.gpk1 + p.edge[0] + p.edge[1]) + QLatin1Char('x') +
                     fixedOne(p.g2det - p.gp2 - p.gpk2 + p.edge[2] + p.edge[3]);
    }
    c.value[2] = p.kodak;
    c.material = p.mat;
    c.date = today.toString(QStringLiteral("dd.MM.yy"));
    // Sides E, D on the first row, C, B on the second.
    const int side[4] = {3, 2, 1, 0};
    const char* const digit[4] = {"2 ", "4 ", "1 ", "3 "};
    // Each edge value is its digit followed by the first 4 characters of the edge name; blank
    // names stay empty.
    for (int k = 0; k < 4; ++k)
        if (!blank(p.edgeName[side[k]]))
            c.edgeValue[k] = QString::fromLatin1(digit[k]) + p.edgeName[side[k]].left(4);
    if (p.orn == 1)
        std::swap(c.edgeCaption[0], c.edgeCaption[1]);
    c.operation[0] = contourLine(p);
    c.operation[1] = grooveLine(p);
    const auto [drilling, fastening] = drillingLines(p.utk);
    c.operation[2] = drilling;
    c.operation[3] = fastening;
    // A remnant replaces the first value and clears all four operation lines.
    if (p.isRemnant()) {
        c.value[0] = QStringLiteral("Ост-к");
        for (QString& op : c.operation)
            op.clear();
    }
    return c;
}

QString edgeNames(const Piece& p)
{
    QString out;
    // Each distinct trimmed name is added after a space, so the result starts with a space. The
    // check is on substrings: "ПВХ" after "ПВХ2" is dropped.
    for (const QString& name : p.edgeName) {
        const QString n = name.trimmed();
        if (!n.isEmpty() && !out.contains(n))
            out += QLatin1Char(' ') + n;
    }
    return out;
}

Card6 card6(const Piece& laid)
{
    const Piece p = laid.own();
    Card6 c;
    c.sheet = QString::number(wholeNumber(p.numlst));
    c.material = p.mat;
    c.edges = edgeNames(p);
    c.size1 = fmt::number(p.g1det, QStringLiteral("0.#"));
    c.size2 = fmt::number(p.g2det, QStringLiteral("0.#"));
    c.thick[0] = thicknessText(p.edge[2]);   // D
    c.thick[1] = thicknessText(p.edge[3]);   // E
    c.thick[2] = thicknessText(p.edge[0]);   // B
    c.thick[3] = thicknessText(p.edge[1]);   // C
    c.prim = p.prim;
    c.order = p.nz;
    c.part = fmt::number(p.np, QStringLiteral("0.##"));
    c.drawing = p.kodak;
    bool groove = false;
    for (const QString& g : p.groove)
        groove = groove || !blank(g);
    c.groove = groove ? QStringLiteral("Да") : QStringLiteral("Нет");
    bool drilled = false;
    // Characters 2 to 7 of utk are tested; any '1' means drilled.
    for (int k = 1; k < 7 && k < p.utk.size(); ++k)
        drilled = drilled || p.utk[k] == QLatin1Char('1');
    c.drilling = drilled ? QStringLiteral("Да") : QStringLiteral("Нет");
    return c;
}

Report layoutCards8(const QVector<CardRow>& rows, const QHash<int, Piece>& pieces, int form, const CardSettings& s,
                    const QDate& today)
{
    Report r;
    r.title = form == 2 ? QStringLiteral("Упрощенные технологические карты на детали   ( 8 x 3 )  Форма  2")
                        : QStringLiteral("Упрощенные технологические карты на детали   ( 8 x 3 )  Форма 1");
    r.layout = pages::a4Portrait(0);
    for (int i = 0; i < rows.size(); ++i) {
        if (i % kRowsPerPage == 0)
            r.pages << Page{};
        const CardRow& row = rows[i];
        const double y = (i % kRowsPerPage) * kCardHeight;
        for (int k = 0; k < 3; ++k) {
            // A zero number, or one missing from the hash, gives a card with captions only.
            const auto it = row.n[k] != 0 ? pieces.constFind(row.n[k]) : pieces.constEnd();
            const Card8 c = card8(it != pieces.constEnd() ? &it.value() : nullptr, row, form, today);
            placeCard8(r.pages.last(), c, kCardLeft[k], y, kCardWidth[k], s);
        }
    }
    return r;
}

Report layoutCards6(const QVector<Piece>& pieces)
{
    constexpr double w = 68.3, h = 47.4;
    constexpr int perPage = 18;
    // Centres a 3 x 6 grid on the paper: left = (210 - 204.9) / 2 = 2.55 mm, top = (297 - 284.4) /
    // 2 = 6.3 mm.
    const double left = (210 - 3 * w) / 2, top = (297 - 6 * h) / 2;
    Report r;
    r.title = QStringLiteral("Упрощенные технологические карты на детали   ( 6  x 3 )");
    r.layout = pages::a4Portrait(0);
    for (int i = 0; i < pieces.size(); ++i) {
        if (i % perPage == 0)
            r.pages << Page{};
        const int cell = i % perPage;
        placeCard6(r.pages.last(), card6(pieces[i]), left + (cell % 3) * w, top + (cell / 3) * h, w, h);
    }
    return r;
}

Report layoutRemnantCards(const QVector<Piece>& remnants, bool archived)
{
    constexpr double w = 70.6, h = 19.3;
    // int(277 / 19.3) = int(14.35) = 14 cards per page inside the 10 mm margins.
    const int perPage = int(277 / h);
    Report r;
    r.title = QStringLiteral("Упрощенные технологические карты на остатки");
    r.layout = pages::a4Portrait(10);
    for (int i = 0; i < remnants.size(); ++i) {
        if (i % perPage == 0)
            r.pages << Page{};
        const Piece& p = remnants[i];
        const double y = (i % perPage) * h;
        Page& page = r.pages.last();
        page.items << f(0, y, w, h);
        page.items << t(2, y + 0.8, w - 4, 5.5,
                        p.tmat + QLatin1Char(' ') + p.mat + QLatin1Char(' ') + oneDecimal(p.g3lst), kCard);
        page.items << t(2, y + 6.5, w - 4, 6.5,
                        fmt::number(p.g1det, QStringLiteral("0.#")) + QStringLiteral(" x ") +
                            fmt::number(p.g2det, QStringLiteral("0.#")),
                        TextStyle{12, true, false});
        page.items << t(2, y + 13, w - 4, 5.5, archived ? p.prim : QString(), kCard);
    }
    return r;
}

std::optional<Report> cards8Report(const Database& db, qint64 nbvrt, int form, const QDate& today)
{
    // A section id that matches no section gives nothing, before RPR is touched.
    if (!sectionById(db, nbvrt))
        return std::nullopt;
    const CardSettings s = CardSettings::fromSettings(openSettings(db));
    // chUtkOst decides whether remnants are included, both in RPR and in the lookup below.
    const QVector<CardRow> rows = fillCardTable(db, nbvrt, s.chUtkOst);
    QHash<int, Piece> lookup;
    const QString where = s.chUtkOst ? QStringLiteral("(NBVRT = ?)") : QStringLiteral("(NBDET <> 0) and (NBVRT = ?)");
    for (const Piece& p : selectPieces(db, where, {nbvrt}))
        if (!lookup.contains(wholeNumber(p.numd)))
            lookup.insert(wholeNumber(p.numd), p);
    // The cards come from RPR as read back, not from the rows just written.
    return layoutCards8(readCardTable(db), lookup, form, s, today);
}

Report cards6Report(const Database& db, qint64 nbvrt)
{
    // Parts only (NBDET <> 0), ordered by NUMLST.
    return layoutCards6(selectPieces(db, QStringLiteral("(NBVRT = ?) and (NBDET <> 0)"), {nbvrt}, QStringLiteral("NUMLST")));
}

Report remnantCardsReport(const Database& db, qint64 nbvrt)
{
    const std::optional<Section> s = sectionById(db, nbvrt);
    // A missing section still gives a report, just without the archived notes; those are shown
    // only when ov is 1.
    return layoutRemnantCards(selectPieces(db, QStringLiteral("(NBDET = 0) and (NBVRT = ?)"), {nbvrt}),
                              s && s->ov == 1);
}

} // namespace sarnelo::reports
