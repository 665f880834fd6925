/*
 * Builds the cutting-map pages from database rows, without painting. loadMapDocument reads the
 * section or variant, then its sheets or blocks with their pieces, and passes each sheet to
 * buildSheetPage or each block to buildBlockPage. A page builder scales the sheet into the band
 * with mapScale and turns every placed piece into a DrawnPiece: its rectangle, colours, labels
 * from labelFor and marks from marksFor. It also feeds each piece's label form to a
 * SideListBuilder, so pieces labelled only by number are listed beside the map. placeTexts runs
 * last on each page, once pieces, lists and orders are set, and continuationPages then carries any
 * leftover orders.
 */
#include "MapPages.h"

#include "common/Database.h"
#include "common/Format.h"
#include "cutting/SectionLayouts.h"
#include "database/Connection.h"

#include <QSet>

#include <cmath>

namespace sarnelo::maps {
namespace {

// The fit test counts 8 units per character and needs 8 x 2 + 2 units of height.
constexpr int kCharWidth = 8;
constexpr int kMinHeight = 18;
// Marks are drawn only on pieces larger than this in one direction.
constexpr int kMarkThreshold = 100;
// The numbered printouts label the width only from this size on (millimetres).
constexpr double kMinLabelledWidth = 120;

// Side letters in the index order of PieceRow's edge, edgeName and groove arrays and of
// Mark::side; fromRecord builds column names from them, e.g. side 0 reads KB, KNB and PAB.
const char* const kSides[4] = {"B", "C", "D", "E"};

QString num(double v)
{
    return fmt::shortest(v);
}

// Header values: at most one decimal, no trailing zeros.
QString headerSize(double v)
{
    return fmt::number(v, QStringLiteral("0.#"));
}

// Always two decimals; the statistics line also uses it for the area in square metres and the
// perimeter in metres, not only for percentages.
QString percent(double v)
{
    return fmt::number(v, QStringLiteral("0.00"));
}

// The cut size G1DETxG2DET, allowances included: 600 and 400 give "600x400".
QString sizeText(const PieceRow& row)
{
    return num(row.g1det) + QLatin1Char('x') + num(row.g2det);
}

// The label text T of a sectional printout.
QString sectionalText(Printout p, const PieceRow& row)
{
    // Kr2 shows "NUMD-NP" (a remnant NUMD alone); Kr1 and Kr3 show "NZ/NP-NUMD", e.g. order
    // "К-101", NP 3, NUMD 12 give "К-101/3-12", and a remnant gives "NZ NUMD".
    if (p == Printout::Kr2)
        return row.isRemnant() ? num(row.numd) : num(row.numd) + QLatin1Char('-') + num(row.np);
    if (row.isRemnant())
        return row.nz + QLatin1Char(' ') + num(row.numd);
    return row.nz + QLatin1Char('/') + num(row.np) + QLatin1Char('-') + num(row.numd);
}

// The label text T of a numbered printout.
QString numberedText(const PieceRow& row)
{
    // A remnant is "R"; a part with NP 7 is "№7".
    return row.isRemnant() ? QStringLiteral("R") : QStringLiteral("№") + num(row.np);
}

bool whiteText(const PieceRow& row, const MapSettings& s)
{
    // The three conditions are ORed, and a block row is also either a part or a remnant, so a
    // block gets white text when either FntBlk or its part/remnant setting is positive.
    return (!row.isRemnant() && s.fntDet > 0) || (row.isRemnant() && s.fntOst > 0) || (row.block && s.fntBlk > 0);
}

QColor fillOf(const PieceRow& row, const MapSettings& s)
{
    // The block colour takes precedence over the remnant and part colours.
    if (row.block)
        return colourFromValue(s.clrBlk);
    return colourFromValue(row.isRemnant() ? s.clrOst : s.clrDet);
}

bool isRemnantOrder(const QString& nz)
{
    // The whole trimmed name is compared, so an order merely containing one of these words is
    // still listed.
    const QString t = nz.trimmed();
    return t == QStringLiteral("Остаток") || t == QStringLiteral("Остатки");
}

DrawnPiece drawPiece(Printout p, const PieceRow& row, const MapSettings& s, int width)
{
    DrawnPiece d;
    d.rect = pieceRect(row, width);
    // The block printout paints every part inside a block in the part colour and text setting,
    // whatever its remnant or block flag.
    if (p == Printout::Kr3) {
        d.fill = colourFromValue(s.clrDet);
        d.text = s.fntDet > 0 ? QColor(Qt::white) : QColor(Qt::black);
    } else {
        d.fill = fillOf(row, s);
        d.text = whiteText(row, s) ? QColor(Qt::white) : QColor(Qt::black);
    }
    d.background = d.fill;
    const LabelResult l = labelFor(p, row, d.rect);
    d.form = l.form;
    d.labels = l.labels;
    d.marks = marksFor(p, row, d.rect, s);
    // The finished size under a full label, when allowances make it differ
    // from the size the part is cut to and the piece has room for the line
    // above its side marks (and, numbered, beside the rotated width).
    const double finished1 = row.g1det - row.gp1 - row.gpk1;
    const double finished2 = row.g2det - row.gp2 - row.gpk2;
    if (l.form == LabelForm::Full && !row.isRemnant() && (finished1 != row.g1det || finished2 != row.g2det)) {
        const QString text = QStringLiteral("чист. ") + num(finished1) + QLatin1Char('x') + num(finished2);
        const Label& first = d.labels.first();
        const QPoint at(isNumbered(p) ? d.rect.x() + 30 : first.at.x(), first.at.y() + 14);
        // Needs 60 units of height and 8 units per character to the right edge: "чист. 600x400"
        // has 13 characters, so 104 units.
        if (d.rect.height() >= 60 && d.rect.right() + 1 - at.x() >= kCharWidth * text.size())
            d.labels << Label{text, at, isNumbered(p) ? FontRole::Numbered : FontRole::Caption};
    }
    // Texture is drawn only for parts with a fixed direction (ORN 0 or 1); ORN 2 and every remnant
    // get none.
    d.grain = !row.isRemnant() && (row.orn == 0 || row.orn == 1);
    // Runs after the finished-size line is added, so that line is shrunk along with the others.
    fitLabelsToPiece(d);
    return d;
}

// The sheet outline sits at the band's left edge with its bottom on the band's bottom (607).
QRect outlineRect(double g1, double g2, int width)
{
    const double s = mapScale(g1, g2, width);
    if (s <= 0)
        return {};
    // Example: a 2800 x 2070 sheet at width 900 gets s = 607/2070 ≈ 0.2932, giving w =
    // round(821.06) = 821 and h = 607, so the rect is (0, 0, 821, 607).
    const int w = roundEven(g1 * s);
    const int h = roundEven(g2 * s);
    return QRect(0, kBandHeight - h, w, h);
}

} // namespace

const char* entryName(Printout p)
{
    switch (p) {
    case Printout::Kr1: return "ShowFmPrintKr1";
    case Printout::Kr2: return "ShowFmPrintKr2";
    case Printout::Kr3: return "ShowFmPrintKr3";
    case Printout::Kr5: return "ShowFmPrintKr5";
    case Printout::Kr7: return "ShowFmPrintKr7";
    }
    // Reached only for a value outside the enum's five members.
    return "ShowFmPrintKr1";
}

Printout printoutForRasCol(int rasCol)
{
    // RasCol 1, 2 and 3 give Kr2, Kr5 and Kr7; 0 and every other value give Kr1. Kr3 never comes
    // from this setting.
    switch (rasCol) {
    case 1: return Printout::Kr2;
    case 2: return Printout::Kr5;
    case 3: return Printout::Kr7;
    default: return Printout::Kr1;
    }
}

int mapWidth(Printout p)
{
    // The narrower 830 leaves room for the side lists that start at 820 (Kr2) or 845 (Kr5, Kr7);
    // the Kr1/Kr3 list starts at 909.
    return p == Printout::Kr1 || p == Printout::Kr3 ? 900 : 830;
}

bool isNumbered(Printout p)
{
    return p == Printout::Kr5 || p == Printout::Kr7;
}

int roundEven(double v)
{
    // std::nearbyint under the default rounding mode rounds halves to even: 2.5 gives 2, 3.5 gives
    // 4.
    return int(std::nearbyint(v));
}

double mapScale(double g1, double g2, int w, int h)
{
    // Written as negated comparisons so NaN sizes also give 0.
    if (!(g1 > 0) || !(g2 > 0) || w <= 0 || h <= 0)
        return 0;
    // Example: a 1000 x 1000 sheet in 830 x 607 first gets s = 0.83; 1000 x 0.83 = 830 exceeds
    // 607, so s becomes 0.607.
    double s = w / g1;
    if (h < g2 * s)
        s = h / g2;
    return s;
}

QColor colourFromValue(int value)
{
    // Low byte is red, then green, then blue: 0x0000FF is pure red, 0xFF0000 pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

MapSettings MapSettings::fromSettings(const RecordSet& cnf)
{
    MapSettings s;
    s.clrDet = cnf.i("ClrDet");
    s.clrOst = cnf.i("ClrOst");
    s.clrBlk = cnf.i("ClrBlk");
    s.fntDet = cnf.i("FntDet");
    s.fntOst = cnf.i("FntOst");
    s.fntBlk = cnf.i("FntBlk");
    // The mark switches are on only at exactly 1; any other value turns them off.
    s.kr1 = cnf.i("Kr1") == 1;
    s.pr1 = cnf.i("Pr1") == 1;
    return s;
}

PieceRow PieceRow::fromRecord(const RecordSet& rs)
{
    PieceRow r;
    r.numd = rs.d("NUMD");
    r.np = rs.d("NP");
    r.nz = rs.str("NZ");
    r.numlst = rs.d("NUMLST");
    r.g1lst = rs.d("G1LST");
    r.g2lst = rs.d("G2LST");
    r.g3lst = rs.d("G3LST");
    r.g1det = rs.d("G1DET");
    r.g2det = rs.d("G2DET");
    r.xdet = rs.d("XDET");
    r.ydet = rs.d("YDET");
    r.gp1 = rs.d("GP1");
    r.gp2 = rs.d("GP2");
    r.gpk1 = rs.d("GPK1");
    r.gpk2 = rs.d("GPK2");
    r.nbdet = rs.i64("NBDET");
    // A record set without a CHBL column yields a non-block row instead of reading a missing
    // column.
    r.block = rs.hasColumn(QStringLiteral("CHBL")) && rs.b("CHBL");
    r.orn = rs.i("ORN");
    for (int i = 0; i < 4; ++i) {
        const QString side = QLatin1String(kSides[i]);
        r.edge[i] = rs.d(QStringLiteral("K") + side);
        r.edgeName[i] = rs.str(QStringLiteral("KN") + side);
        r.groove[i] = rs.str(QStringLiteral("PA") + side);
    }
    return r;
}

SheetRow SheetRow::fromRecord(const RecordSet& rs)
{
    SheetRow s;
    s.num = rs.i("NUM");
    s.nbvrt = rs.i64("NBVRT");
    s.nblst = rs.i64("NBLST");
    s.tmat = rs.str("TMAT");
    s.mat = rs.str("MAT");
    s.prim = rs.str("PRIM");
    s.g1 = rs.d("G1");
    s.g2 = rs.d("G2");
    s.g3 = rs.d("G3");
    s.sdet = rs.d("SDET");
    s.srez = rs.d("SREZ");
    s.skr = rs.d("SKR");
    s.sost = rs.d("SOST");
    s.pldet = rs.d("PLDET");
    s.prdet = rs.d("PRDET");
    return s;
}

QRect pieceRect(const PieceRow& row, int width)
{
    // The scale comes from the row's own G1LST x G2LST, by the formula outlineRect applies to the
    // sheet's G1 x G2.
    const double s = mapScale(row.g1lst, row.g2lst, width);
    if (s <= 0)
        return {};
    const int x = roundEven(row.xdet * s);
    // YDET counts up from the sheet's lower edge while band y counts down, hence the subtraction.
    // With s 0.2932, YDET 0 and G2DET 400, the piece is 117 high with its bottom at 607 and top at
    // 490.
    const int yb = kBandHeight - roundEven(row.ydet * s);
    const int w = roundEven(row.g1det * s);
    const int h = roundEven(row.g2det * s);
    return QRect(x, yb - h, w, h);
}

LabelResult labelFor(Printout p, const PieceRow& row, const QRect& r)
{
    LabelResult out;
    const int x = r.x();
    const int top = r.y();
    const int w = r.width();
    const int h = r.height();
    // Sectional fit: caption width at 8 units per character plus 18 units of height. "К-101/3-12
    // [600x400]" has 20 characters and needs 160 units; otherwise NUMD alone is drawn at the small
    // serif size.
    if (!isNumbered(p)) {
        const QString caption = sectionalText(p, row) + QStringLiteral(" [") + sizeText(row) + QLatin1Char(']');
        const bool fits = w >= kCharWidth * caption.size() && h >= kMinHeight;
        out.form = fits ? LabelForm::Full : LabelForm::NumberOnly;
        if (fits)
            out.labels << Label{caption, QPoint(x + 5, top + 2), FontRole::Caption};
        else
            out.labels << Label{num(row.numd), QPoint(x + 5, top + 2), FontRole::Number};
        return out;
    }
    const QString t = numberedText(row);
    const QString full = t + QStringLiteral("  ") + num(row.g1det);
    // Numbered pieces also need a cut width (G2DET) of at least 120 mm, since that width is
    // printed rotated. "№7  600" has 7 characters and needs 56 units.
    const bool fits = w >= kCharWidth * full.size() && h >= kMinHeight && row.g2det >= kMinLabelledWidth;
    out.form = fits ? LabelForm::Full : LabelForm::NumberOnly;
    out.labels << Label{fits ? full : t, QPoint(x + 7, top + 4), FontRole::Numbered};
    if (fits)
        out.labels << Label{num(row.g2det), QPoint(x + 5, top + 2 + roundEven(h / 2.0 - 5)), FontRole::Numbered, true};
    return out;
}

QVector<Mark> marksFor(Printout p, const PieceRow& row, const QRect& r, const MapSettings& s)
{
    QVector<Mark> marks;
    if (p == Printout::Kr3)
        return marks;
    const int x = r.x();
    const int top = r.y();
    const int w = r.width();
    const int h = r.height();
    const int yb = top + h;
    // Marks need more than 100 units in at least one direction: a piece 120 x 30 gets them, one
    // 100 x 100 does not.
    if (w <= kMarkThreshold && h <= kMarkThreshold)
        return marks;
    const int midY = top + roundEven(h / 2.0);
    const int midX = x + roundEven(w / 2.0);
    if (s.kr1) {
        static const char* const texts[4] = {">", "<", "^", "v"};
        // Positions for right, left, top and bottom. A side is marked when its edge thickness is
        // nonzero or its edge name is not blank.
        const QPoint at[4] = {QPoint(x + w - 18, midY), QPoint(x + (isNumbered(p) ? 17 : 2), midY),
                              QPoint(midX, top + 2), QPoint(midX, yb - 17)};
        for (int i = 0; i < 4; ++i)
            if (row.edge[i] != 0 || !row.edgeName[i].trimmed().isEmpty())
                marks << Mark{Mark::Edge, i, QString::fromLatin1(texts[i]), at[i]};
    }
    // Groove marks appear only in Kr1 and Kr2, and only when Pr1 is on.
    if (s.pr1 && (p == Printout::Kr1 || p == Printout::Kr2)) {
        const QPoint at[4] = {QPoint(x + w - 20, midY + 12), QPoint(x + 3, midY + 12), QPoint(midX + 12, top + 1),
                              QPoint(midX + 12, yb - 17)};
        // A groove text of blanks describes no groove.
        for (int i = 0; i < 4; ++i)
            if (!row.groove[i].trimmed().isEmpty())
                marks << Mark{Mark::Groove, i, QStringLiteral("*"), at[i]};
    }
    return marks;
}

// ------------------------------------------------------------- side lists

SideListBuilder::SideListBuilder(Printout p) : m_printout(p)
{
    // Kr1 and Kr3 have no separate heading: their two heading lines are the first entries of the
    // first column, so they share its space.
    switch (p) {
    case Printout::Kr1:
    case Printout::Kr3:
        m_list.first << QStringLiteral("Неподписан. детали") << QStringLiteral("================");
        m_list.firstLeft = 909;
        m_list.firstWidth = 137;
        break;
    case Printout::Kr2:
        m_list.heading = QStringLiteral("Неподписанные детали");
        m_list.firstLeft = 820;
        m_list.firstWidth = 110;
        m_list.secondLeft = 933;
        m_list.secondWidth = 110;
        m_list.rightAligned = true;
        break;
    case Printout::Kr5:
    case Printout::Kr7:
        m_list.heading = QStringLiteral("Неподписанные детали");
        m_list.firstLeft = 845;
        m_list.firstWidth = 123;
        m_list.secondLeft = 973;
        m_list.secondWidth = 70;
        break;
    }
}

void SideListBuilder::add(const PieceRow& row, LabelForm form)
{
    // Only pieces drawn with the number alone are listed; fully labelled ones need no entry.
    if (form != LabelForm::NumberOnly)
        return;
    const QString z = sizeText(row);
    switch (m_printout) {
    case Printout::Kr1:
    case Printout::Kr3: {
        ++m_count;
        // Kr1/Kr3 list the first 42 unlabelled pieces; the 43rd adds the pointer to the appendix,
        // and later ones are counted but not listed.
        if (m_count <= 42) {
            const QString who = row.isRemnant() ? row.nz : row.nz + QLatin1Char('/') + num(row.np);
            m_list.first << num(row.numd) + QStringLiteral("- ") + who + QStringLiteral(" [") + z + QLatin1Char(']');
        } else if (m_count == 43) {
            m_list.first << QStringLiteral("... см. Приложение № 1");
        }
        break;
    }
    case Printout::Kr2: {
        // Kr2 skips remnants; 48 lines fill the first column, the 49th to 95th the second, and the
        // 96th adds the pointer once.
        if (row.isRemnant())
            return;
        ++m_count;
        const QString line = num(row.numd) + QStringLiteral("- ") + num(row.np) + QLatin1Char('_') + z;
        if (m_count <= 48)
            m_list.first << line;
        else if (m_count <= 95)
            m_list.second << line;
        else if (!m_overflowShown) {
            m_list.second << QStringLiteral("см. Прил. №1");
            m_overflowShown = true;
        }
        break;
    }
    case Printout::Kr5:
    case Printout::Kr7: {
        // Once the pointer has been added, even pieces that match an earlier line no longer raise
        // its count.
        if (m_overflowShown)
            return;
        // Equal pieces share a line with their count. A line is matched by
        // its whole text, so that part 5 never counts into the line of part
        // 50, nor a part into the line of another part of the same number
        // and a different size.
        const QString text = numberedText(row) + QStringLiteral("  ") + z;
        // lastIndexOf on a QStringList matches whole entries, not substrings. The two columns grow
        // together, so the same index finds the count.
        const int at = int(m_list.first.lastIndexOf(text));
        if (at >= 0) {
            // The count is read back from its text: "2 шт." gives 2 and is rewritten "3 шт.";
            // unreadable text restarts at 0.
            QString countText = m_list.second.value(at);
            const int cut = int(countText.indexOf(QStringLiteral("шт.")));
            if (cut >= 0)
                countText = countText.left(cut);
            bool ok = false;
            int n = countText.trimmed().toInt(&ok);
            if (!ok)
                n = 0;
            m_list.second[at] = QString::number(n + 1) + QStringLiteral(" шт.");
        } else if (m_count < 48) {
            ++m_count;
            m_list.first << text;
            m_list.second << QStringLiteral("1 шт.");
        } else {
            m_list.first << QStringLiteral("см. Производ");
            m_list.second << QStringLiteral("Задание");
            m_overflowShown = true;
        }
        break;
    }
    }
}

QStringList ordersOf(const QVector<PieceRow>& rows)
{
    QStringList orders;
    QSet<QString> seen;
    for (const PieceRow& row : rows) {
        // Orders are told apart as whole names: "1" is not taken for a part of "К-101".
        if (isRemnantOrder(row.nz) || row.nz.trimmed().isEmpty() || seen.contains(row.nz))
            continue;
        seen.insert(row.nz);
        orders << row.nz;
    }
    return orders;
}

QString ordersLine(const QVector<PieceRow>& rows)
{
    // Orders "К-101" and "К-102" give "Заказы № :К-101;К-102;".
    QString line = QStringLiteral("Заказы № :");
    for (const QString& order : ordersOf(rows))
        line += order + QLatin1Char(';');
    return line;
}

// ------------------------------------------------------------------ pages

MapPage buildSheetPage(Printout p, const QString& title, const SheetRow& sheet, const QVector<PieceRow>& rows,
                       const MapSettings& s, int pageNumber, int pageTotal, bool archived, const QString& cell,
                       const QString& book)
{
    MapPage page;
    page.printout = p;
    page.title = title;
    page.numberCaption = QStringLiteral("Лист-");
    // Kr7 spans several sections, so its pages carry the running page number; the others carry the
    // sheet's NUM.
    page.number = p == Printout::Kr7 ? QString::number(pageNumber) : QString::number(sheet.num);
    page.book = book;
    page.tmat = sheet.tmat;
    page.mat = sheet.mat;
    page.size = headerSize(sheet.g1) + QLatin1Char('x') + headerSize(sheet.g2) + QLatin1Char('x') +
                headerSize(sheet.g3);
    page.archived = archived;
    // Only Kr1 and Kr2 print the storage cell.
    if (p == Printout::Kr1 || p == Printout::Kr2)
        page.cell = cell;
    page.pageText = QStringLiteral("Страница %1 из %2").arg(pageNumber).arg(pageTotal);
    if (isNumbered(p)) {
        page.statistics = QStringLiteral(" S деталей КИМ  (%) = ") + percent(sheet.sdet) +
                          QStringLiteral("    S резов (%) = ") + percent(sheet.srez) +
                          QStringLiteral("    S обрезки  (%) = ") + percent(sheet.skr) +
                          QStringLiteral("    S остаток (%) = ") + percent(sheet.sost) +
                          QStringLiteral("    Площадь деталей  (кв.м.) = ") + percent(sheet.pldet) +
                          QStringLiteral("    Периметр деталей  (м.)= ") + percent(sheet.prdet);
    }
    page.mapWidth = mapWidth(p);
    page.outline = outlineRect(sheet.g1, sheet.g2, page.mapWidth);
    // Without rows, or when the sheet size gives a zero scale, the outline and its size texts are
    // left out.
    page.hasOutline = !rows.isEmpty() && !page.outline.isEmpty();
    if (page.hasOutline) {
        page.lengthText = headerSize(sheet.g1);
        page.widthText = headerSize(sheet.g2);
    }
    SideListBuilder list(p);
    for (const PieceRow& row : rows) {
        // Pieces not placed, and pieces of a sheet without a size, have no place on the map.
        if (row.numlst < 0 || !(row.g1lst > 0 && row.g2lst > 0))
            continue;
        const DrawnPiece d = drawPiece(p, row, s, page.mapWidth);
        page.pieces << d;
        list.add(row, d.form);
    }
    page.list = list.result();
    if (p == Printout::Kr2 || isNumbered(p)) {
        page.orders = ordersOf(rows);
        page.ordersLine = ordersLine(rows);
    }
    // Must come last: it fits the header, side list and orders set above.
    placeTexts(page);
    return page;
}

MapPage buildBlockPage(const QString& title, const PieceRow& block, const QVector<PieceRow>& parts,
                       const MapSettings& s)
{
    // Block pages always use the Kr3 style, whatever printout asked for them.
    const Printout p = Printout::Kr3;
    MapPage page;
    page.printout = p;
    page.title = title;
    page.numberCaption = QStringLiteral("Блок-");
    page.number = num(block.numd);
    page.size = headerSize(block.g1det) + QLatin1Char('x') + headerSize(block.g2det) + QLatin1Char('x') +
                headerSize(block.g3lst);
    page.mapWidth = mapWidth(p);
    // The outline uses the block's own G1DET x G2DET and is filled with the block colour.
    page.outline = outlineRect(block.g1det, block.g2det, page.mapWidth);
    page.outlineFill = colourFromValue(s.clrBlk);
    page.hasOutline = !parts.isEmpty() && !page.outline.isEmpty();
    if (page.hasOutline) {
        page.lengthText = headerSize(block.g1det);
        page.widthText = headerSize(block.g2det);
    }
    SideListBuilder list(p);
    for (const PieceRow& row : parts) {
        // Parts inside blocks are skipped by a negative NUMD, not NUMLST.
        if (row.numd < 0 || !(row.g1lst > 0 && row.g2lst > 0))
            continue;
        const DrawnPiece d = drawPiece(p, row, s, page.mapWidth);
        page.pieces << d;
        list.add(row, d.form);
    }
    page.list = list.result();
    placeTexts(page);
    return page;
}

// ------------------------------------------------------ from the database

namespace {

QVector<PieceRow> pieces(const Database& db, const QString& sql, const QVariantList& params)
{
    QVector<PieceRow> rows;
    // Every row of the query is read, in the query's order.
    RecordSet rs = db.select(sql, params);
    for (rs.first(); !rs.eof(); rs.next())
        rows << PieceRow::fromRecord(rs);
    return rows;
}

QString storageCell(const Database& db, const SheetRow& sheet, bool archived)
{
    // An archived variant prints the sheet's PRIM note instead of the cell looked up in RLST by
    // NBLST.
    if (archived)
        return sheet.prim;
    return db.scalar(QStringLiteral("select NUMCELL from RLST where NBLST = ?"), {sheet.nblst}).toString();
}

} // namespace

QString printoutTitle(Printout p, const QString& vname)
{
    return p == Printout::Kr3 ? QStringLiteral("Карта раскроя блоков  - вариант ") + vname
                              : QStringLiteral("Карта раскроя вариант № ") + vname;
}

QString unplacedQuestion()
{
    return QStringLiteral(
        "Внимание! В варианте раскроя присутствуют неразмещенные детали. Продолжить печать карт раскроя?");
}

// Kr7 uses nbvr and ignores nbvrt; all other printouts use nbvrt and ignore nbvr.
MapDocument loadMapDocument(const Database& db, Printout p, qint64 nbvr, qint64 nbvrt,
                            const QVector<qint64>& sections)
{
    MapDocument doc;
    doc.printout = p;
    const MapSettings s = MapSettings::fromSettings(openSettings(db));

    // The sections printed, in order, with their archive flag.
    struct Section {
        qint64 nbvrt;
        bool archived;
    };
    QVector<Section> chosen;
    QString vname;
    if (p == Printout::Kr7) {
        RecordSet variant = db.select(QStringLiteral("select VNAME from RVR where NBVR = ?"), {nbvr});
        // A missing variant or section throws MapError, which the plug-in entry shows as a
        // message.
        if (variant.isEmpty())
            throw MapError(QStringLiteral("Нет варианта раскроя с кодом %1").arg(nbvr));
        vname = variant.str("VNAME");
        // Any section of the variant with a nonzero OSTDET sets the flag that makes Kr7 ask before
        // printing.
        doc.unplacedParts =
            db.scalar(QStringLiteral("select count(*) from RVRT where OSTDET <> 0 and NBVR = ?"), {nbvr}).toInt() > 0;
        RecordSet rs =
            db.select(QStringLiteral("select * from RVRT where ISPLST <> 0 and NBVR = ? order by NBVRT"), {nbvr});
        bool first = true;
        for (rs.first(); !rs.eof(); rs.next()) {
            // Sections outside a non-empty filter are skipped; the first section kept supplies
            // VNAME, replacing the variant's own.
            if (!sections.isEmpty() && !sections.contains(rs.i64("NBVRT")))
                continue;
            if (first)
                vname = rs.str("VNAME");
            first = false;
            // A section counts as archived only when OV is exactly 1.
            chosen << Section{rs.i64("NBVRT"), rs.i("OV") == 1};
        }
    } else {
        RecordSet rs = db.select(QStringLiteral("select * from RVRT where NBVRT = ?"), {nbvrt});
        if (rs.isEmpty())
            throw MapError(QStringLiteral("Нет раздела варианта с кодом %1").arg(nbvrt));
        vname = rs.str("VNAME");
        chosen << Section{nbvrt, rs.i("OV") == 1};
    }
    doc.title = printoutTitle(p, vname);

    if (p == Printout::Kr3) {
        // Each block row of the section (CHBL ≠ 0) gives one page, holding the RVBDET parts with
        // the same NUMD.
        const QVector<PieceRow> blocks =
            pieces(db, QStringLiteral("select * from RVDET where CHBL <> 0 and NBVRT = ? order by NUMD"), {nbvrt});
        for (const PieceRow& block : blocks) {
            const QVector<PieceRow> parts =
                pieces(db, QStringLiteral("select * from RVBDET where NBVRT = ? and NUMD = ? order by NBVBDET"),
                       {nbvrt, block.numd});
            doc.pages << buildBlockPage(doc.title, block, parts, s);
        }
    } else {
        // Every sheet is collected first so the page total is known before the first page is
        // built.
        QVector<std::pair<SheetRow, bool>> sheets;
        for (const Section& section : chosen) {
            RecordSet rs = db.select(QStringLiteral("select * from RVLST where NBVRT = ? order by NUM"),
                                     {section.nbvrt});
            for (rs.first(); !rs.eof(); rs.next())
                sheets.append({SheetRow::fromRecord(rs), section.archived});
        }
        // Sheets of one layout are cut as one book: the first of them says how many.
        QHash<qint64, SectionLayouts> layouts;
        for (const Section& section : chosen)
            layouts.insert(section.nbvrt, countSectionLayouts(db, section.nbvrt));
        int number = 0;
        for (const auto& [sheet, archived] : sheets) {
            const QVector<PieceRow> rows =
                pieces(db, QStringLiteral("select * from RVDET where NBVRT = ? and NUMLST = ? order by NUMD"),
                       {sheet.nbvrt, sheet.num});
            const QString cell =
                p == Printout::Kr1 || p == Printout::Kr2 ? storageCell(db, sheet, archived) : QString();
            // The page total counts sheets only, so continuation pages are not included in
            // "Страница N из M".
            doc.pages << buildSheetPage(p, doc.title, sheet, rows, s, ++number, int(sheets.size()), archived, cell,
                                        layouts.value(sheet.nbvrt).mark(sheet.num));
            // Continuation pages follow directly after the page whose orders they carry.
            doc.pages += continuationPages(doc.pages.last());
        }
    }
    if (doc.pages.isEmpty()) {
        // A printout is made even when it has nothing to show: the title alone.
        MapPage empty;
        empty.printout = p;
        empty.title = doc.title;
        empty.mapWidth = mapWidth(p);
        // Even the title-only page goes through placeTexts, so its header is placed like any
        // other.
        placeTexts(empty);
        doc.pages << empty;
    }
    return doc;
}

} // namespace sarnelo::maps
